// The bench window's own log downloads: the RQ 997, RQ 999 and RQ 996 (both
// record layouts), the RQ 984, RQ 987, RQ 986 and RQ 981 with old firmware,
// and the RQ 988. Each asks "NSL", then "LOD" with every record number through the
// bench window's command transaction, decodes the records into LogSamples
// (the old RQ 99X firmware straight into rows), and has the rows written.
#include "logs/LogDownload.h"
#include "logs/LogDecoders.h"
#include "logs/LogParsers.h"
#include "logs/LogSamples.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/Trace.h"
#include "core/link/BenchGlobals.h"
#include "views/FamilyLink.h"
#include "views/BenchView.h"
#include "platform/basic/Basic.h"
#include "platform/book/Workbook.h"
#include "platform/clock/Clock.h"
#include "platform/clock/Waits.h"
#include "platform/comm/MSComm.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"
#include "workbook/BenchWindow.h"
#include "workbook/Family.h"
#include "workbook/KTXYZLayouts.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace logs {

namespace {

using Globals::BenchLogSample;
using benchlink::Control;
using app::D;

// A record that cannot be decoded: the download ends through its failure
// exit (Unreadable), or the record is asked for again (year unreadable).
struct Unreadable {};
// Thrown by dateOf alone. In a download decodeOnce catches it and run asks for the same record
// again; in the single-record decoders it becomes Decoded::AskAgain.
struct AskAgain {};

// What a bench-window download holds from its opening to its end: the
// progress bar, the bench clock, the LOG Download button and the screen
// pointer, all put back on every way out (the clock to its former state
// only while the meter is still connected).
class Session {
public:
    // Takes hold of the link, the progress bar and the bench window as they are now. Each of them
    // may be absent, and the methods below test for that, so a download without a progress bar
    // needs no separate path.
    Session(bool progressBar) : m_link(workbook::family::KtxyzAttachedLink())
    {
        if (progressBar && (m_panel = CurrentProgressPanel()))
            m_panel->begin();
        if ((m_window = workbook::benchWindow())) {
            m_clock = m_window->timerEnabled();
            m_window->enable_timer(false);
        }
        const QString marker = QStringLiteral("--- Log Download ---");
        Util::TraceSent(marker);
        Util::TraceReceived(marker);
        if (m_link)
            m_link->view().setEnabled(Control::b_LOG_Download, false);
        // Cleared so that run can tell at the end whether this download recorded a communication
        // error of its own.
        Globals::CommErrorState = 0;
    }
    ~Session() { close(); }

    // One exchange; the reply, or nullopt when the meter did not answer.
    std::optional<QString> exchange(const QString& command)
    {
        // A missing link counts as a meter that did not answer. After a successful transaction the
        // reply is read from Readings[2], so it has to be taken before the next exchange.
        if (!m_link || !m_link->GetCalStatus(command))
            return std::nullopt;
        return m_link->Readings[2];
    }
    void setPercent(int percent, bool focus = false)
    {
        if (m_panel) {
            m_panel->setPercent(std::clamp(percent, 0, 100));
            if (focus)
                m_panel->takeFocus();
        }
    }
    void hourglass() { m_hourglass.emplace(); }
    // Back to normal; the progress bar before the rows are written.
    void endProgress()
    {
        if (m_panel)
            m_panel->end();
        // Forgetting the panel makes a second call harmless: run ends the progress before the rows
        // are written, and close calls this again.
        m_panel = nullptr;
    }
    // run calls this before it shows a message, so that the pointer and the button are back by
    // then; the destructor calls it again for other ways out, and m_closed lets the second call do
    // nothing.
    void close()
    {
        if (m_closed)
            return;
        m_closed = true;
        endProgress();
        m_hourglass.reset();
        // The window may have been closed or replaced during the download, so the clock is touched
        // only if the window is still the one that was stopped.
        if (m_window && workbook::benchWindow() == m_window) {
            const bool connected = m_link && m_link->view().MSComm1().PortOpen();
            // A clock that ran before is started again only with the port open; one that was off
            // is set to off in either case.
            if (connected || !m_clock)
                m_window->enable_timer(m_clock);
        }
        if (m_link)
            m_link->view().setEnabled(Control::b_LOG_Download, true);
    }

private:
    benchlink::Link* m_link;
    ProgressPanel* m_panel = nullptr;
    workbook::BenchWindow* m_window = nullptr;
    bool m_clock = false;
    bool m_closed = false;
    std::optional<platform::ui::HourglassGuard> m_hourglass;
};

// The save prompt of the bench window: false when the user cancelled or the
// save did not succeed.
bool clearBeforeDownload()
{
    workbook::BenchWindow* w = workbook::benchWindow();
    // Without a bench window there is nowhere to put the log, which ends the download like a
    // cancelled prompt.
    if (!w)
        return false;
    const int16_t r = workbook::ClearSheetBeforeLogDownload(*w, true);
    return r != workbook::ClearResult::Cancelled && r != workbook::ClearResult::SaveCancelled;
}

// Columns count from 1, as in the record layouts: column 1 is the first character.
QString part(const QString& record, int column, int width)
{
    return basic::Mid(record, column, width);
}

// A value field read without a test: a field that is not a number ends the
// download.
double number(const QString& record, int column, int width)
{
    const QString field = part(record, column, width);
    // Val would turn an unreadable field into 0, which could pass for a measured value, so the
    // text is tested first.
    if (!basic::IsNumeric(field))
        throw Unreadable{};
    return basic::Val(field);
}

// A character other than "-", or a column past the end of the record, counts as plus.
double sign(const QString& record, int column)
{
    return part(record, column, 1) == QLatin1String("-") ? -1.0 : 1.0;
}

// Reads three pairs of digits, the year first. Only an unreadable year can lead to another
// request, and only where yearAskAgain is set; a fault in the two pairs after it ends the
// download.
QString dateOf(const QString& record, int column, bool yearAskAgain)
{
    if (!basic::IsNumeric(part(record, column, 2)))
    {
        if (yearAskAgain)
            throw AskAgain{};
        throw Unreadable{};
    }
    const auto date = LogDateText(part(record, column, 2), part(record, column + 2, 2), part(record, column + 4, 2));
    if (!date)
        throw Unreadable{};
    return *date;
}

QString timeOf(const QString& record, int column)
{
    const auto time = LogTimeText(part(record, column, 2), part(record, column + 2, 2), nullptr);
    if (!time)
        throw Unreadable{};
    return *time;
}

// The mV text of the RQ 98X records (tenths cut above 700 mV) with its
// range remark appended.
QString milliVolts(double mv, QString& remarks)
{
    if (mv <= -2000) {
        remarks += D(219) + QStringLiteral(" -2000 mV; ");
        return QStringLiteral("----");
    }
    if (mv >= 2000) {
        remarks += D(228) + QStringLiteral(" 2000 mV; ");
        return QStringLiteral("----");
    }
    // Four whole digits and one decimal give the text a fixed tail, so dropping two characters
    // removes the point and the tenths. 712.9 becomes "0712.9", then "0712" and "712": the tenths
    // are cut, not rounded. 699.9 keeps its decimal.
    const QString padded = basic::Format(mv, QStringLiteral("#0000.0"));
    if (mv >= 700 || mv <= -700)
        return basic::Format(padded.left(padded.size() - 2), QStringLiteral("####0"));
    return basic::Format(padded, QStringLiteral("####0.0##"));
}

// ---- the download loop ----------------------------------------------------

// The message of a meter lost part-way through its records (dictionary 25):
// how many records the download kept and how many it left out.
void showLinkLost(int kept, int leftOut)
{
    platform::ui::MsgBox(D(25) + RecordCountLines(kept, leftOut),
                         platform::ui::Mb::OKOnly + platform::ui::Mb::Critical);
}

// The year decoder's wish to see a record again.
template <class F>
bool decodeOnce(F&& f)
{
    // Only AskAgain is caught; Unreadable and RuntimeError pass on to run, where they end the
    // download.
    try {
        f();
        return true;
    } catch (const AskAgain&) {
        return false;
    }
}


void seconds(int16_t& count)
{
    SetSecondsTimeStamp(count);
}

// ---- RQ 997, RQ 999, RQ 996 ----------------------------------------------------

QString percentText(const QString& code, int entry)
{
    if (code == QLatin1String("-01"))
        return D(entry) + QStringLiteral("  < 10 %");
    if (code.size() == 3 && code[0] == QLatin1Char('+')) {
        bool ok = false;
        const int n = code.mid(1).toInt(&ok);
        // "+07" gives 70 %. The digit tests turn away codes such as "++5" or "+ 5", which toInt
        // would accept; these, "+00" and "+11" give an empty text and so no remark.
        if (ok && n >= 1 && n <= 10 && code[1].isDigit() && code[2].isDigit())
            return D(entry) + QStringLiteral("  ") + QString::number(n * 10) + QStringLiteral(" %");
    }
    return {};
}

// Decodes one record of fixed columns. The date and time come first because they are the parts
// that can throw for a bad field; after them the state and the remaining fields are set from Val,
// which reads an unreadable field as 0.
void decodeRQ99X(RQ99XDecodeState& st, BenchLogSample& s, const QString& r)
{
    // The third character from the end chooses how many decimals the reading shows; a record too
    // short for it, or a character that is not a digit, keeps two.
    const QString resolution = r.size() >= 3 ? r.mid(r.size() - 3, 1) : QString();
    QString mask = QStringLiteral("#0.00");
    if (resolution == QLatin1String("1"))
        mask = QStringLiteral("#0.000");
    else if (resolution.size() == 1 && resolution[0].isDigit() && resolution != QLatin1String("0"))
        mask = QStringLiteral("#0.0##");
    s.LogDate = dateOf(r, 1, true);
    s.LogTime = timeOf(r, 7);
    s.Remarks.clear();
    const double v = sign(r, 11) * basic::Val(part(r, 12, 5)) / 1000;
    // The text is compared without its sign, since certain digit groups stand for a condition and
    // not for a value. "07010" is an ordinary reading of 7.01; "02010" and "16010" give dashes
    // with a remark, "29999" dashes and no calibration fields.
    const QString digits = part(r, 12, 5).trimmed();
    // This branch leaves st.calibration as the record before it set it; the others set it anew.
    if (v >= 32) {
        s.Reading = QStringLiteral("----");
    } else if (digits == QLatin1String("02010")) {
        s.Reading = QStringLiteral("----");
        s.Remarks = D(219) + QStringLiteral("  ");
        st.calibration = true;
    } else if (digits == QLatin1String("16010")) {
        s.Reading = QStringLiteral("----");
        s.Remarks = D(228) + QStringLiteral("  ");
        st.calibration = true;
    } else if (digits == QLatin1String("29999")) {
        s.Reading = QStringLiteral("----");
        st.calibration = false;
    } else {
        s.Reading = basic::Format(v, mask);
        st.calibration = true;
    }
    const double mv = sign(r, 17) * basic::Val(part(r, 18, 5)) / 10;
    // Tested on the absolute value, so both signs share the limits. From st.mvLimit on, the format
    // drops the tenths by rounding: 712.9 reads "713" here, while milliVolts gives "712".
    if (std::fabs(mv) >= 2000)
        s.MilliVolts = QStringLiteral("----");
    else if (std::fabs(mv) >= st.mvLimit)
        s.MilliVolts = basic::Format(mv, QStringLiteral("####0"));
    else
        s.MilliVolts = basic::Format(mv, QStringLiteral("####0.0##"));
    s.Temperature = basic::Format(sign(r, 23) * basic::Val(part(r, 24, 4)) / 10, QStringLiteral("##0.0"));
    // The columns from 28 on are used only while the calibration counts as valid; otherwise the
    // four fields show dashes and the remarks get no percentages.
    if (st.calibration) {
        s.Offset = basic::Format(sign(r, 28) * basic::Val(part(r, 29, 4)) / 10, QStringLiteral("#0.0#"));
        s.Slope = basic::Format(basic::Val(part(r, 34, 5)) / 100, QStringLiteral("#0.00"));
        const double c1 = basic::Val(part(r, 40, 4)) / 100;
        const double c2 = basic::Val(part(r, 45, 4)) / 100;
        // A calibration value of 0 is shown as a blank, not as "0.00".
        s.CalValue1 = c1 == 0 ? QStringLiteral(" ") : basic::Format(c1, QStringLiteral("#0.00"));
        s.CalValue2 = c2 == 0 ? QStringLiteral(" ") : basic::Format(c2, QStringLiteral("#0.00"));
        const QString first = percentText(part(r, 49, 3), 225);
        if (!first.isEmpty())
            s.Remarks += first + QStringLiteral("  ");
        s.Remarks += percentText(part(r, 52, 3), 226);
    } else {
        s.Offset = s.Slope = s.CalValue1 = s.CalValue2 = QStringLiteral("----");
    }
}

// The old RQ 99X record: each negative number has its "-" in front, which
// moves the fields after it one column on.
struct OldRQ99XRecord {
    double reading = 0;
    double mv = 0;
    double temperature = 0;
};

// Without a minus the reading takes columns 11 to 15, the mV 16 to 20 and the temperature 21 to
// 24. With a "-" at column 16 the mV digits are 17 to 21 and the temperature 22 to 25. The lambda
// moves the shared position on, so the three calls have to stay in record order.
OldRQ99XRecord oldRQ99XValues(const QString& r)
{
    OldRQ99XRecord v;
    int at = 11;
    auto next = [&](int width, double divisor) {
        double s = 1;
        if (part(r, at, 1) == QLatin1String("-")) {
            s = -1;
            ++at;
        }
        const double value = s * basic::Val(part(r, at, width)) / divisor;
        at += width;
        return value;
    };
    v.reading = next(5, 1000);
    v.mv = next(5, 10);
    v.temperature = next(4, 10);
    return v;
}

void decodeOldRQ99XRow(const QString& r)
{
    workbook::BenchWindow* w = workbook::benchWindow();
    if (!w)
        throw Unreadable{};
    // Date and time are decoded before SheetRow is advanced: a record that has to be asked for
    // again must not use up a row.
    const QString date = dateOf(r, 1, true);
    const QString time = timeOf(r, 7);
    platform::book::Workbook& book = w->F1Book1();
    const int row = ++Globals::SheetRow;
    const OldRQ99XRecord v = oldRQ99XValues(r);
    basic::PassOver([&] { book.SetEntryRC(row, 1, date); });
    basic::PassOver([&] { book.SetEntryRC(row, 2, time); });
    // The value passes through its formatted text before it is stored, so the cell holds the
    // number as rounded by the mask. The mV cell below does the same.
    basic::PassOver([&] {
        if (v.reading >= 32)
            book.SetTextRC(row, 3, QStringLiteral("----"));
        else
            book.SetNumberRC(row, 3, basic::CDbl(basic::Format(v.reading, QStringLiteral("#0.000"))));
    });
    basic::PassOver([&] {
        if (v.mv >= 3200)
            book.SetTextRC(row, 4, QStringLiteral("----"));
        else
            book.SetNumberRC(row, 4, basic::CDbl(basic::Format(v.mv, QStringLiteral("#0.0##"))));
    });
    basic::PassOver([&] { book.SetTextRC(row, 5, basic::Format(v.temperature, QStringLiteral("##0.0"))); });
    FinishLogRow(book, row);
}

// ---- RQ 98X with old firmware --------------------------------------------------

using OldModel = OldRQ98XModel;
using OldState = OldRQ98XDecodeState;

// Decodes one record for the three layouts. The first character chooses the number format and, for
// the RQ 986, the divisor and the ppm mode; a code outside the tested values leaves st as the
// record before set it, so one state has to serve a whole download.
void decodeOld98X(OldModel model, OldState& st, BenchLogSample& s, const QString& r)
{
    const double code = number(r, 1, 1);
    const int c = int(code);
    if (model == OldModel::RQ986) {
        if (c >= 1 && c <= 3) {
            st.mask = QStringList{QStringLiteral("#0.0"), QStringLiteral("#0.00"), QStringLiteral("#0.000")}[c - 1];
            st.divisor = std::pow(10.0, c);
            st.ppm = false;
        } else if (c == 4) {
            st.mask = QStringLiteral("#0.0");
            st.divisor = 10;
            st.ppm = true;
        }
    } else if (c >= 1 && c <= 3) {
        st.mask = QStringList{QStringLiteral("#0.0"), QStringLiteral("#0.00"), QStringLiteral("#0.000")}[c - 1];
    }
    QString statusDigit = part(r, 2, 1);
    const int statusByte = Util::HexPairToByte(statusDigit);
    // The two low bits are the status, the next two the ppm range: a byte of 9 gives status 1 and
    // range 2.
    const int status = statusByte & 3;
    s.LogDate = dateOf(r, 3, model != OldModel::RQ986);
    s.LogTime = timeOf(r, 9);
    const double sg = sign(r, 13);
    bool calibration = status != 3;
    if (model == OldModel::RQ986 && st.ppm) {
        static const double divisors[4] = {1, 10, 100, 1000};
        static const char* masks[4] = {"######0", "####0.0##", "####0.00", "####0.000"};
        const int range = (statusByte & 12) / 4;
        // The digits 12345 give 12345 in range 0 and 123.45 in range 2. The ppm value goes to
        // SecondReading; Reading is not set on this path.
        s.SecondReading = basic::Format(number(r, 14, 5) / divisors[range], QLatin1String(masks[range]));
        calibration = true;
    } else {
        switch (status) {
        case 0: {
            double value;
            if (model == OldModel::RQ986 && st.divisor > 1) {
                // The field has two whole digits and as many decimals as the code says, so its
                // used width changes: with divisor 100 the four digits 0701 give 7.01. The
                // character after them is not read.
                const int digits = st.divisor == 10 ? 3 : st.divisor == 100 ? 4 : 5;
                value = sg * number(r, 14, digits) / st.divisor;
            } else {
                value = sg * number(r, 14, 5) / 1000;
            }
            s.Reading = basic::Format(value, st.mask);
            break;
        }
        case 1:
            s.Reading = QStringLiteral("----");
            // Assigned here, while milliVolts further down appends; the status therefore has to be
            // handled before the mV field, or its remark would be lost.
            s.Remarks = D(219) + QLatin1Char(' ') + basic::Format(-2.0, st.mask) + QStringLiteral(" pH; ");
            break;
        case 2:
            s.Reading = QStringLiteral("----");
            s.Remarks = D(228) + QLatin1Char(' ') + basic::Format(16.0, st.mask) + QStringLiteral(" pH; ");
            break;
        default:
            s.Reading = QStringLiteral("----");
            break;
        }
    }
    // This layout has no mV field: the temperature starts at column 19, where the others have the
    // mV sign, and the fields after it lie six columns earlier.
    if (model == OldModel::RQ984) {
        s.Temperature = basic::Format(sign(r, 19) * number(r, 20, 4) / 10, QStringLiteral("##0.0"));
        if (calibration) {
            s.Offset = basic::Format(sign(r, 24) * number(r, 25, 5) / 10, QStringLiteral("####0.0#"));
            s.Slope = basic::Format(number(r, 31, 5) / 100, QStringLiteral("####0.0"));
        }
        return;
    }
    s.MilliVolts = milliVolts(sign(r, 19) * number(r, 20, 5) / 10, s.Remarks);
    s.Temperature = basic::Format(sign(r, 25) * number(r, 26, 4) / 10, QStringLiteral("##0.0"));
    if (calibration) {
        s.Offset = basic::Format(sign(r, 30) * number(r, 31, 5) / 10, QStringLiteral("####0.0#"));
        // For the RQ 986 this field is signed and in tenths; for the others it is read without a
        // sign and in hundredths, so 09950 gives 995 in one case and 99.5 in the other.
        if (model == OldModel::RQ986)
            s.Slope = basic::Format(sign(r, 36) * number(r, 37, 5) / 10, QStringLiteral("####0.0#"));
        else
            s.Slope = basic::Format(number(r, 37, 5) / 100, QStringLiteral("####0.0#"));
    }
}

void oldDownload(OldModel model, void (*loader)(int16_t&))
{
    // Shared by pointer because the plan keeps decode as a copyable function; copies of it must go
    // on using the same state from record to record.
    auto state = std::make_shared<OldState>();
    Plan plan;
    plan.progress = model == OldModel::RQ986 ? Progress::TruncatedWithFocus : Progress::Rounded;
    plan.pauseBeforeRecord = model == OldModel::RQ986 ? Globals::BenchCommands.dlycmd2set : 0;
    plan.decode = [model, state](int i, const QString& r) {
        // Works on a copy, so a record that throws part-way leaves LogSamples[i] as it was.
        BenchLogSample s = Globals::LogSamples[i];
        decodeOld98X(model, *state, s, r);
        Globals::LogSamples[i] = s;
    };
    plan.finish = [loader](int16_t& count) {
        seconds(count);
        loader(count);
    };
    plan.clear = [] {
        if (!clearBeforeDownload())
            return false;
        // The clear leaves the sheet without a name: the log sheet is named
        // as the model's log layout names it.
        if (const auto* layout = KTXYZCode::LogLayoutOf(Globals::CurrentModel, KTXYZCode::UsesNewProtocolLayout())) {
            platform::book::Workbook& book = workbook::benchWindow()->F1Book1();
            // The smaller of the two counts keeps the loop inside both the workbook and the
            // layout.
            const int n = std::min(book.NumSheets(), int(layout->sheets.size()));
            for (int k = 1; k <= n; ++k)
                book.SetSheetName(k, layout->sheets[size_t(k - 1)].name);
        }
        return true;
    };
    run(plan);
}

} // namespace

// Runs a whole download: clear the sheet, ask for the count, fetch and decode the records, finish.
// The plan supplies what differs between models. Failures are collected and reported only after
// the session has closed. Errors raised by finish are caught here too and count as Unreadable.
void run(const Plan& plan)
{
    if (!(plan.clear ? plan.clear() : clearBeforeDownload()))
        return;
    std::optional<Failure> failure;
    int leftOut = 0;
    int16_t kept = 0;
    bool ended = false;
    // The meter's count, and the records read whole before a lost meter.
    std::optional<int16_t> counted;
    int received = 0;
    {
        Session session(plan.progressBar);
        auto exchange = [&](const QString& command) {
            return plan.exchange ? plan.exchange(command) : session.exchange(command);
        };
        try {
            const auto reply = exchange(QStringLiteral("NSL"));
            std::optional<int16_t> count;
            if (!reply)
                failure = Failure::Link;
            else if (!(count = RecordCount(*reply)))
                failure = Failure::Unreadable;
            if (!failure) {
                counted = count;
                session.hourglass();
                // With a capacity of 1000 and a count of 1200 this keeps 1000 and leaves out 200;
                // a negative count gives 0 and the loop does not run.
                kept = int16_t(std::clamp<int>(*count, 0, plan.capacity));
                leftOut = std::max(0, *count - plan.capacity);
                for (int i = 1; i <= kept && !failure; ++i) {
                    int asked = 0;
                    for (;;) {
                        if (plan.pauseBeforeRecord > 0)
                            ArkiFunz::Delay(plan.pauseBeforeRecord);
                        const auto record = exchange(RecordCommand(QStringLiteral("LOD "), i));
                        // A wait ended by the user also gives no reply, so this test has to come
                        // before the one for a lost link. With no failure set, finish still writes
                        // the i - 1 records read.
                        if (!record && platform::WaitCancelled()) {
                            // Ended by the user: the records read so far are the log.
                            kept = int16_t(i - 1);
                            leftOut = 0;
                            ended = true;
                            break;
                        }
                        if (!record) {
                            failure = Failure::Link;
                            break;
                        }
                        if (decodeOnce([&] { plan.decode(i, *record); }))
                            break;
                        // The first request is not counted: a record is asked for at most
                        // YearRetries + 1 times.
                        if (++asked > YearRetries) {
                            failure = Failure::Unreadable;
                            break;
                        }
                    }
                    if (failure || ended)
                        break;
                    received = i;
                    // Measured against the meter's count, not against kept, so a log larger than
                    // the capacity stops short of 100 %.
                    if (plan.progress == Progress::Rounded)
                        session.setPercent(RoundedPercent(i, *count));
                    else if (plan.progress == Progress::TruncatedWithFocus)
                        session.setPercent(TruncatedPercent(i, *count), true);
                }
            }
            // After a failure finish is not called, so samples already decoded are not loaded into
            // the sheet.
            if (!failure) {
                session.endProgress();
                // finish takes kept by reference, and the message at the end uses the value it
                // leaves.
                if (plan.finish)
                    plan.finish(kept);
            }
        } catch (const Unreadable&) {
            failure = Failure::Unreadable;
        } catch (const basic::RuntimeError&) {
            failure = Failure::Unreadable;
        }
        session.close();
    }
    const bool shown = plan.failureShown && plan.failureShown();
    // This message needs a known count: with 100 records and the link lost at record 41 it gets 40
    // and 60. A loss during "NSL", a recorded communication error or a message already shown goes
    // to ShowDownloadFailure. A download the user ended gets no message here.
    if (failure == Failure::Link && counted && Globals::CommErrorState == 0 && !shown)
        showLinkLost(received, std::max(0, *counted - received));
    else if (failure)
        ShowDownloadFailure(Globals::CommErrorState, *failure, shown);
    else if (!ended)
        ShowRecordsLeftOut(leftOut, kept);
}

namespace {

// Turns the exceptions of the decoders into a result for callers outside a download; RuntimeError
// counts as Unreadable, as it does in run.
template <class F>
Decoded decoded(F&& f)
{
    try {
        f();
        return Decoded::Complete;
    } catch (const AskAgain&) {
        return Decoded::AskAgain;
    } catch (const Unreadable&) {
        return Decoded::Unreadable;
    } catch (const basic::RuntimeError&) {
        return Decoded::Unreadable;
    }
}

} // namespace

// The sample changes only on Complete. The state is passed without a copy: dateOf and timeOf throw
// before decodeRQ99X touches it.
Decoded DecodeRQ99XRecord(RQ99XDecodeState& state, BenchLogSample& sample, const QString& record)
{
    BenchLogSample s = sample;
    const Decoded d = decoded([&] { decodeRQ99X(state, s, record); });
    if (d == Decoded::Complete)
        sample = s;
    return d;
}

Decoded DecodeOldRQ98XRecord(OldRQ98XModel model, OldRQ98XDecodeState& state, BenchLogSample& sample,
                             const QString& record)
{
    BenchLogSample s = sample;
    // Copied as well, since decodeOld98X sets the format from the first character before it reads
    // the date; a record rejected there must not change the caller's state.
    OldRQ98XDecodeState st = state;
    const Decoded d = decoded([&] { decodeOld98X(model, st, s, record); });
    if (d == Decoded::Complete) {
        sample = s;
        state = st;
    }
    return d;
}

void GetLogRQ99X()
{
    const QString model = Globals::CurrentModel.trimmed();
    // Tested before run, which would begin by clearing the sheet.
    if (model != QLatin1String("RQ 997") && model != QLatin1String("RQ 999") && model != QLatin1String("RQ 996")) {
        ShowDownloadFailure(0, Failure::Unsupported, false);
        return;
    }
    auto state = std::make_shared<RQ99XDecodeState>();
    state->mvLimit = model == QLatin1String("RQ 996") ? 1000 : 700;
    Plan plan;
    plan.decode = [state](int i, const QString& r) {
        BenchLogSample s = Globals::LogSamples[i];
        decodeRQ99X(*state, s, r);
        Globals::LogSamples[i] = s;
    };
    plan.finish = [](int16_t& count) {
        seconds(count);
        LoadLogDataIntoF1Book(count);
    };
    run(plan);
}

void GetLogRQ99XOld()
{
    const QString model = Globals::CurrentModel.trimmed();
    if (model != QLatin1String("RQ 997") && model != QLatin1String("RQ 996")) {
        // The RQ 999 with this firmware has no log download the program can
        // read: say so before anything is cleared.
        ShowDownloadFailure(0, Failure::Unsupported, false);
        return;
    }
    Plan plan;
    plan.progressBar = false;
    plan.progress = Progress::None;
    // These records go straight to rows and not into LogSamples, so the limit is what the int16_t
    // count can hold. With no finish in the plan, the rows are complete once decoded.
    plan.capacity = INT16_MAX;
    plan.decode = [](int, const QString& r) { decodeOldRQ99XRow(r); };
    run(plan);
}

void GetLogRQ987Old()
{
    oldDownload(OldModel::RQ987, &RQ981_LoadLogDataIntoF1Book);
}

void GetLogRQ981Old()
{
    // Uses the record layout and the loader of the RQ 987.
    oldDownload(OldModel::RQ987, &RQ981_LoadLogDataIntoF1Book);
}

void GetLogRQ984Old()
{
    oldDownload(OldModel::RQ984, &RQ984_LoadLogDataIntoF1Book);
}

void GetLogRQ986Old()
{
    oldDownload(OldModel::RQ986, &RQ986_LoadLogDataIntoF1Book);
}

void GetLogRQ986Superseded()
{
    auto state = std::make_shared<OldState>();
    Plan plan;   // rounded progress, no pause before a record
    plan.decode = [state](int i, const QString& r) {
        // The sign at character 36 is not read: the second further value
        // counts as positive.
        QString record = r;
        // Index 35 is column 36 of the layout, where decodeOld98X looks for the sign. A shorter
        // record has no such character, and a missing sign counts as plus anyway.
        if (record.size() >= 36)
            record[35] = QLatin1Char('+');
        BenchLogSample s = Globals::LogSamples[i];
        decodeOld98X(OldModel::RQ986, *state, s, record);
        Globals::LogSamples[i] = s;
    };
    plan.finish = [](int16_t& count) {
        seconds(count);
        RQ986_LoadLogDataIntoF1Book(count);
    };
    run(plan);
}

} // namespace logs
