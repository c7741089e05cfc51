// The shared steps of the live row writers, the sheet of each model's
// measuring modes, and the writers whose rows are plain texts: RQ 779, RQ 776
// and the new-protocol RQ 984, RQ 987, RQ 986 and RQ 981.
#include "families/ktxyz/KTXYZLiveRows.h"

#include "core/Globals.h"
#include "core/Temperature.h"
#include "core/ModelGroups.h"
#include "views/FamilyLink.h"
#include "families/ktxyz/KTXYZLink.h"
#include "core/link/BenchGlobals.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "families/ktxyz/KTXYZLiveRowsCore.h"
#include "workbook/KTXYZFormats.h"
#include "workbook/RQ56XYZCells.h"
#include "glp/GlpRecord.h"
#include "platform/basic/Basic.h"
#include "platform/book/Workbook.h"
#include "platform/ui/Prompts.h"
#include "workbook/LoggedRows.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <cmath>

namespace KTXYZCode {

namespace liverows {

namespace {

// The row counter is a 16-bit number.
constexpr int32_t kLastRow = 32767;

// Checking first matters because the conversion raises a runtime error on a text that is no date.
QString dateText(const QString& text, const QString& mask)
{
    // A text that is no date or time stays as the sample gave it.
    if (!basic::IsDate(text))
        return text;
    return basic::FormatDate(basic::CDate(text), mask);
}

// Fills columns 1 and 2 in the form the writer chose. Formatted and Stored write plain texts,
// Entered passes the sample's own texts as cell entries, and Value sets a number format on each
// cell and then enters the converted date and time.
void writeDateTime(Workbook& book, int row, DateForm form, const QString& date, const QString& time)
{
    switch (form) {
    case DateForm::Formatted:
        book.SetTextRC(row, 1, dateText(date, QStringLiteral("mm/dd/yyyy")));
        book.SetTextRC(row, 2, dateText(time, QStringLiteral("hh:mm:ss")));
        break;
    case DateForm::Stored:
        book.SetTextRC(row, 1, date);
        book.SetTextRC(row, 2, time);
        break;
    case DateForm::Entered:
        book.SetEntryRC(row, 1, date);
        book.SetEntryRC(row, 2, time);
        break;
    case DateForm::Value:
        RQ56XYZ::SetCellNumberFormat(book, 1, row, 1, QStringLiteral("yyyy/mm/dd"));
        // Unlike dateText, this form has no fallback: a text that is no date raises an error,
        // which RunWriter reports.
        book.SetEntryRC(row, 1, basic::FormatDate(basic::CDate(date), QString()));
        RQ56XYZ::SetCellNumberFormat(book, 2, row, 2, QStringLiteral("hh:mm:ss"));
        book.SetEntryRC(row, 2, basic::FormatDate(basic::CDate(time), QString()));
        break;
    }
}

// Makes the finished row visible, gives it the program's font and stops autolog once the sheet has
// reached its limit.
void finishRow(LiveRowWindow& w, Workbook& book, const Globals::SheetInfo& info, int row)
{
    book.SetActiveCell(row, 1);
    book.ShowActiveCell();
    // SetFont works on the selection, so the whole row is selected for it. The selection is
    // narrowed to column 1 again afterwards.
    book.SetSelStartRow(row);
    book.SetSelStartCol(1);
    book.SetSelEndRow(row);
    book.SetSelEndCol(book.MaxCol());
    const QFont& f = Globals::AppFont;
    // Rounds half to even: 8.5 points become 8 and 9.5 become 10.
    const double size = basic::RoundHalfEven(f.pointSizeF() > 0 ? f.pointSizeF() : f.pointSize());
    book.SetFont(f.family(), size, f.bold(), f.italic(), false, false, 0, false, false);
    book.SetSelStartRow(row);
    book.SetSelStartCol(1);
    book.SetSelEndRow(row);
    book.SetSelEndCol(1);
    if (info.CurRow >= info.MaxRows) {
        // Read before the stop, so the message depends on whether a log was running when the row
        // was written. A single reading that fills the sheet brings no message.
        const bool running = Globals::AutologOn;
        w.autologStop();
        if (running)
            workbook::TellSheetFull(info.MaxRows);
    }
}

} // namespace

void Row::text(int col, const QString& t) const { book.SetTextRC(row, col, t); }
QString Row::text(int col) const { return book.TextRC(row, col); }
void Row::entry(int col, const QString& t) const { book.SetEntryRC(row, col, t); }
QString Row::entry(int col) const { return book.EntryRC(row, col); }
void Row::format(int col, const QString& mask) const { RQ56XYZ::SetCellNumberFormat(book, 3, row, col, mask); }

// A reply fails when it is a lone CAN (24) or NAK (21) character, or when it begins with "ERR" in
// any case, as "Err7" does. Because three characters are compared, a control character followed by
// more text does not match, and an empty reply counts as good.
bool ReplyIsGood(const QString& reply)
{
    const QString head = reply.left(3).toUpper();
    return head != QString(QChar(24)) && head != QString(QChar(21)) && head != QLatin1String("ERR");
}

// Upper case, because rangedText and conductivityRow compare with "R", "O" and "U" exactly.
QString RangeOf(const QString& range)
{
    return range.toUpper();
}

// Reads a number written with the decimal separator in force. For a separator other than comma or
// point, it is turned into a point first, since Val knows only the point.
double ReadNumber(const QString& text)
{
    const QString sep = basic::Trim(Globals::DecimalSep);
    if (sep == QLatin1String(",") || sep == QLatin1String("."))
        return TextToNumberBySeparator(text);
    QString s = text;
    if (!sep.isEmpty())
        s.replace(sep, QStringLiteral("."));
    return basic::Val(s);
}

QString NumberText(double v)
{
    return basic::CStr(v);
}

// With a comma in force, "7.01" is tried a second time as "7,01" and so passes. Callers may then
// give the unchanged text to Val, which reads the point.
bool Numeric(const QString& text)
{
    if (basic::IsNumeric(text))
        return true;
    // The meter writes its values with a point, whatever separator is in
    // force.
    const QString sep = basic::Trim(Globals::DecimalSep);
    return !sep.isEmpty() && sep != QLatin1String(".") && text.contains(u'.')
           && basic::IsNumeric(QString(text).replace(u'.', sep));
}

// The mask carries the separator in force: with a point, Decimals(2) gives "###0.00". With n = 0
// the mask ends in the separator.
QString Decimals(int n)
{
    return QStringLiteral("###0") + Globals::DecimalSep + QString(n, QLatin1Char('0'));
}

// Unit 0 is Fahrenheit; every other value keeps Celsius, rounded to one decimal.
QString TemperatureText(const QString& celsius)
{
    return Globals::TemperatureUnit == 0 ? Globals::CelsiusTextToFahrenheit(celsius)
                                         : Globals::RoundToOneDecimalText(celsius);
}

// The frame around every live row: prepare the layout, let pick choose a sheet for the mode, count
// the row, write date and time, have the branch write its cells, then finish. Runtime errors from
// any of these steps end here and do not reach the caller.
void RunWriter(LiveRowWindow& w, const WriterState& state, const std::function<Branch(int16_t)>& pick)
{
    try {
        state.liveLayout();
        const Branch b = pick(state.mode);
        // Sheet 0 means that the mode logs nothing. The workbook is then not touched, though it is
        // still marked as modified below.
        if (b.sheet > 0) {
            Workbook& book = w.book();
            book.SetSheet(b.sheet);
            Globals::SheetInfo& info = (*state.rows)[size_t(b.sheet)];
            // Tested before counting up: row 32767 can still be written, and the call after it
            // raises an overflow that is shown to the user.
            if (info.CurRow >= kLastRow)
                basic::raise(basic::Err::Overflow);
            // A reference into the sheet table, so the new count stays there. It goes up before
            // the cells are written; a failure in between leaves the row counted, and the next
            // reading takes the row below.
            const int row = ++info.CurRow;
            writeDateTime(book, row, b.dates, state.date, state.time);
            const Row r{w, book, b.sheet, row, state.good};
            b.cells(r);
            finishRow(w, book, info, row);
        }
        Globals::DataModified = true;
    } catch (const basic::RuntimeError& e) {
        // A failure can come after some cells are written, so the workbook counts as modified here
        // as well.
        Globals::DataModified = true;
        Globals::LastError = {e.number(), e.description(), state.source};
        // A cancelled dialog is the user's own choice. It is recorded in LastError but brings no
        // message.
        if (e.number() == basic::Err::DialogCancelled)
            return;
        platform::ui::MsgBox(QString::number(e.number()) + QStringLiteral("   ") + Globals::LastError.Source
                                 + QStringLiteral(" - ") + e.description(),
                             platform::ui::Mb::OKOnly);
    }
}

// Fills the state from the current reading in the globals and hands over to the general form
// above.
void RunWriter(LiveRowWindow& w, const std::function<Branch(int16_t)>& pick)
{
    WriterState state;
    state.liveLayout = [] {
        // The mode is set first and the layout updated after it, and RunWriter does both before a
        // sheet is picked.
        Globals::SheetMode = 1;
        UpdateSheetLayoutForLogType();
    };
    state.rows = &Globals::SheetTable;
    state.mode = Globals::ReadingMode;
    state.date = Globals::LastSample.SampleDate;
    state.time = Globals::LastSample.SampleTime;
    // Judged once for the whole row; the cell writers see the result as r.good and write dashes
    // when it is false.
    state.good = ReplyIsGood(Globals::LastReadingReply);
    state.source = QStringLiteral("KTXYZCode");
    RunWriter(w, state, pick);
}

} // namespace liverows

using namespace liverows;

// ---- sheets -----------------------------------------------------------------

int LiveRowSheet(const QString& model, int16_t mode, bool newProtocol)
{
    // Gives the sheet, counted from 1, on which a model logs a mode, or 0 when it logs none. The
    // models share mode numbers but not sheets: mode 5 is sheet 4 for RQ 776, sheet 3 for RQ 797
    // and nothing for KT 734.
    const QString m = model.trimmed();
    const bool ph3 = mode >= 0 && mode <= 2;   // pH to 0.001, 0.01, 0.1
    const bool ph2 = mode == 0 || mode == 1;   // pH to 0.001, 0.01
    // RQ 779 does not depend on newProtocol, whereas RQ 984 gets a sheet only with it.
    if (m == QLatin1String("RQ 779") || (m == QLatin1String("RQ 984") && newProtocol))
        return ph3 ? 1 : 0;
    if (m == QLatin1String("RQ 776") || (newProtocol && bench::IsOneOf(m, {"RQ 987", "RQ 986", "RQ 981"}))) {
        if (ph3)
            return 1;
        // Modes 3, 4 and 5 become sheets 2, 3 and 4.
        return mode >= 3 && mode <= 5 ? mode - 1 : 0;   // mV, Rel mV, conductivity or ISE
    }
    if (bench::IsOneOf(m, {"RQ 794", "RQ 799"})) {
        if (ph2)
            return 1;
        return mode >= 3 && mode <= 5 ? mode - 1 : 0;   // mV, Rel mV, ISE
    }
    if (bench::IsOneOf(m, {"RQ 797", "KT 704"})) {
        if (ph2)
            return 1;
        // mV and Rel mV share sheet 2 here, so mode 5 moves up to sheet 3.
        return mode == 3 || mode == 4 ? 2 : mode == 5 ? 3 : 0;
    }
    if (m == QLatin1String("KT 734")) {
        if (ph2)
            return 1;
        // Modes 6, 7 and 8 become sheets 3, 4 and 5, after the pH sheet and the shared mV sheet.
        return mode == 3 || mode == 4 ? 2 : mode >= 6 && mode <= 8 ? mode - 3 : 0;   // EC, TDS, NaCl
    }
    // With no pH or mV sheet in front, modes 6 to 8 start at sheet 1.
    if (m == QLatin1String("KT 724"))
        return mode >= 6 && mode <= 8 ? mode - 5 : 0;
    if (m == QLatin1String("KT 754"))
        return mode == 10 ? 1 : mode == 9 ? 2 : 0;   // ppm, %
    return 0;
}

// ---- rows written as texts ----------------------------------------------------

namespace {

// What the mode 5 readings of a model are.
enum class FifthMode { None, Conductivity, Ise };
// How the Rel mV remarks are made.
enum class RelMvRemarks {
    ValueInRemark,   // the formatted value and the unit caption; offset in column 6, remarks in 7
    FixedTexts,      // fixed limit texts with their unit; remarks in column 6
};

// What differs between models whose rows are plain texts. The numbers depend on each other: phRow
// puts the buffers behind the slope and the remark comes right after the last possible buffer.
// With the mV column and 5 buffers, the buffers take columns 9 to 13 and the remark 14; without it
// and with 3 buffers, they take 8 to 10 and the remark 11.
struct TextModel {
    bool mv = true;          // the pH rows carry the mV value in column 4
    int phRemark = 14;       // remark column of the pH rows
    int bufferCap = 5;       // calibration buffers written
    // Last column of the "----" run of a failed pH reading, per mode 0 to 2.
    std::array<int, 3> phFailedLast{5, 5, 5};
    RelMvRemarks rel = RelMvRemarks::ValueInRemark;
    FifthMode fifth = FifthMode::None;
};

// A failed reading in mode 0 gets dashes in columns 3 and 4, in modes 1 and 2 also in column 5.
const TextModel kRQ779{false, 13, 5, {4, 5, 5}};
const TextModel kRQ984{false, 11, 3, {4, 4, 4}};
const TextModel kRQ987{true, 14, 5, {5, 5, 5}, RelMvRemarks::ValueInRemark, FifthMode::Conductivity};
const TextModel kRQ986{true, 12, 3, {5, 5, 5}, RelMvRemarks::FixedTexts, FifthMode::Ise};

// These three tables are indexed by the mode, 0 to 2, and have to keep the same order, so that
// mask and limits show equally many decimals.
const char* const kPhMask[] = {"###0.000", "###0.00", "###0.0"};
const char* const kPhHigh[] = {"16.000", "16.00", "16.0"};
const char* const kPhLow[] = {"-2.000", "-2.00", "-2.0"};

QString dashes()
{
    return QStringLiteral("----");
}

// The mV rule: whole millivolts from 700 up (absolute), else one decimal.
QString mvText(const QString& raw)
{
    if (!Numeric(raw))
        return dashes();
    // The unrounded value decides: 699.9 keeps its decimal, while -701.2 is shown as -701.
    const double v = basic::Val(raw);
    return basic::Format(v, std::fabs(v) >= 700 ? QStringLiteral("####0") : QStringLiteral("####0.0"));
}

// The tenths rule of the temperatures.
QString tenthsText(const QString& raw)
{
    if (!Numeric(raw))
        return dashes();
    // These values arrive as whole tenths, so "253" becomes 25.3.
    return basic::Format(basic::Val(raw) / 10, QStringLiteral("##0.0"));
}

// Marks the value columns from 3 up to last. Date and time in columns 1 and 2 stay, so the row
// still shows when the reading failed.
void failed(const Row& r, int last)
{
    for (int c = 3; c <= last; ++c)
        r.text(c, dashes());
}

// The separator of a remark cell that may already hold a remark.
QString separatorOf(const Row& r, int col)
{
    return r.text(col).isEmpty() ? QString() : QStringLiteral("; ");
}

// A value cell by the range character of its reading: the value in range
// ("R"); "----" over ("O") or under ("U"), with the limit word and the
// limit's text in the remark column (after a remark already there, if
// `append`). Any other character writes nothing.
void rangedText(const Row& r, const QString& range, int col, const QString& value, int remark, const QString& overLimit,
                const QString& underLimit, bool append)
{
    const bool over = range == QLatin1String("O");
    if (range == QLatin1String("R")) {
        r.text(col, value);
        return;
    }
    if (!over && range != QLatin1String("U"))
        return;
    r.text(col, dashes());
    const QString limit = over ? D(228) + overLimit : D(219) + underLimit;
    // Without append, an earlier remark is overwritten. A row with two ranged values therefore
    // writes the first without append and the second with it, which gives "first limit; second
    // limit" when both are out of range.
    r.text(remark, append ? r.text(remark) + separatorOf(r, remark) + limit : limit);
}

// The status text of a row: the dictionary entry listed for the reading's
// flag ("0" the first, "1" the second, ...); a flag not listed keeps the
// status text as it is.
void chooseStatus(std::initializer_list<int> entryOfFlag)
{
    // The list position is the flag's number. RowStatusText is global, so an unlisted flag makes
    // the row repeat the status of an earlier one.
    int flag = 0;
    for (int n : entryOfFlag) {
        if (Globals::ReadingFlagText == QString::number(flag++)) {
            Globals::RowStatusText = D(n);
            return;
        }
    }
}

// Writes pH, mV where the model has it, temperature, status, offset, slope and buffers from left
// to right. Needs a mode from 0 to 2, which textWriter makes sure of.
void phRow(const TextModel& m, int mode, const Row& r)
{
    if (!r.good) {
        failed(r, m.phFailedLast[size_t(mode)]);
        return;
    }
    const QString& raw1 = Globals::ReadingRaw1;
    const QString ph = Numeric(raw1) ? basic::Format(basic::Val(raw1), QString::fromLatin1(kPhMask[mode])) : dashes();
    rangedText(r, RangeOf(Globals::ReadingRange1), 3, ph, m.phRemark,
               u' ' + QString::fromLatin1(kPhHigh[mode]) + u' ' + r.caption(0),
               u' ' + QString::fromLatin1(kPhLow[mode]) + u' ' + r.caption(0), false);
    // Column of the temperature; all later columns count from it. The mV value, when there is one,
    // takes column 4 and moves the rest one to the right.
    int col = 4;
    if (m.mv) {
        rangedText(r, RangeOf(Globals::ReadingRange2), 4, mvText(Globals::ReadingRaw2), m.phRemark,
                   QStringLiteral(" 2000 ") + r.caption(1), QStringLiteral(" -2000 ") + r.caption(1), true);
        col = 5;
    }
    // Where the second raw value is the mV reading, the temperature has its own field; otherwise
    // the second raw value is the temperature.
    r.text(col, tenthsText(m.mv ? Globals::ReadingRawTemp : Globals::ReadingRaw2));
    chooseStatus({295, 294});
    r.text(col + 1, Globals::RowStatusText);
    const GlpRecord& g = Globals::GlpData;
    r.text(col + 2, g.PhOffset);
    r.text(col + 3, g.PhSlope);
    // Buffers count from 1. Only those present are written: with a BufferCount of 2, columns col +
    // 4 and col + 5 are filled and the rest are left alone.
    for (int k = 1; k <= m.bufferCap; ++k)
        if (g.BufferCount > k - 1)
            r.text(col + 3 + k, g.Buffers[size_t(k)].Value);
}

// Has a single ranged value, so its remark in column 5 is never appended to another.
void mvRow(const Row& r)
{
    if (!r.good) {
        failed(r, 4);
        return;
    }
    rangedText(r, RangeOf(Globals::ReadingRange1), 3, mvText(Globals::ReadingRaw1), 5,
               QStringLiteral(" 2000 ") + r.caption(0), QStringLiteral(" -2000 ") + r.caption(0), false);
    r.text(4, tenthsText(Globals::ReadingRaw2));
}

// Puts Rel mV in column 3, mV in column 4 and the temperature in column 5. What follows depends on
// the remark style, because the offset takes column 6 only in the style that has its remarks in
// column 7.
void relMvRow(const TextModel& m, const Row& r)
{
    if (!r.good) {
        failed(r, 5);
        return;
    }
    const bool fixed = m.rel == RelMvRemarks::FixedTexts;
    const int remark = fixed ? 6 : 7;
    // The fixed texts name the limit; the others repeat the value shown.
    const QString rel = mvText(Globals::ReadingRaw1);
    // An out-of-range cell shows only dashes, so in this style the remark is where the measured
    // value can still be read.
    const QString relShown = u' ' + rel + u' ' + r.caption(0);
    rangedText(r, RangeOf(Globals::ReadingRange1), 3, rel, remark,
               fixed ? QStringLiteral(" 2000 Rel mV") : relShown, fixed ? QStringLiteral(" -2000 Rel mV") : relShown,
               false);
    const QString mv = mvText(Globals::ReadingRaw2);
    const QString mvShown = u' ' + mv + u' ' + r.caption(1);
    rangedText(r, RangeOf(Globals::ReadingRange2), 4, mv, remark, fixed ? QStringLiteral(" 2000 mV") : mvShown,
               fixed ? QStringLiteral(" -2000 mV") : mvShown, true);
    r.text(5, tenthsText(Globals::ReadingRawTemp));
    if (!fixed)
        r.text(6, Globals::GlpData.RelMvOffset);
}

// Works without rangedText, because its remark in column 9 repeats the measured value and the
// temperature has limits of its own.
void conductivityRow(const Row& r)
{
    if (!r.good) {
        failed(r, 4);
        return;
    }
    const QString& raw1 = Globals::ReadingRaw1;
    // The place of the point tells the resolution: "12.34" has it third from the end and keeps two
    // decimals, "123.4" second from the end and keeps one, "1234" is shown whole.
    const bool twoDecimals = raw1.right(3).left(1) == QLatin1String(".");
    const bool oneDecimal = raw1.right(2).left(1) == QLatin1String(".");
    const bool numeric = Numeric(raw1);
    const QString ec = !numeric ? dashes()
                                : basic::Format(basic::Val(raw1), twoDecimals ? QStringLiteral("####0.00")
                                                                  : oneDecimal ? QStringLiteral("####0.0")
                                                                               : QStringLiteral("####0"));
    const QString range1 = RangeOf(Globals::ReadingRange1);
    if (range1 == QLatin1String("R")) {
        r.text(3, ec);
    } else if (range1 == QLatin1String("O") || range1 == QLatin1String("U")) {
        r.text(3, dashes());
        QString value = ec;
        if (numeric && twoDecimals)
            value = basic::Format(basic::Val(raw1), QStringLiteral("#0.00"));
        else if (numeric && oneDecimal)
            value = basic::Format(basic::Val(raw1), QStringLiteral("#0.0"));
        r.text(9, D(range1 == QLatin1String("O") ? 228 : 219) + u' ' + value + QStringLiteral(" µS"));
    }
    // Taken after the conductivity remark and before any temperature remark, so it is "; " exactly
    // when column 9 already holds text.
    const QString sep = separatorOf(r, 9);
    const QString& raw2 = Globals::ReadingRaw2;
    const QString& flag = Globals::ReadingFlagText;
    const bool remarked = flag == QLatin1String("1") || flag == QLatin1String("2");
    if (!Numeric(raw2)) {
        r.text(4, dashes());
    } else {
        // This temperature arrives in degrees, not in tenths as in the other rows, so it is not
        // divided by 10.
        const double t = basic::Val(raw2);
        const QString shown = basic::Format(t, QStringLiteral("###0.0"));
        if (t < -10) {
            r.text(4, dashes());
            if (flag == QLatin1String("1"))
                r.text(9, r.text(9) + sep + D(329));
            else if (flag == QLatin1String("2"))
                r.text(9, D(219) + QStringLiteral(" -10.0 ") + D(181));
        } else if (t < 0) {
            // From -10 up to but not including 0, the value is written with the 0.0 limit as
            // remark, and only for flags "1" and "2". At -5 with flag "1", column 4 shows -5.0.
            if (remarked) {
                r.text(4, shown);
                r.text(9, r.text(9) + sep + D(219) + QStringLiteral(" 0.0 ") + D(181));
            }
        } else if (t > 60) {
            // Exactly 60 still counts as in range; 60.1 takes this branch.
            if (remarked) {
                r.text(4, shown);
                r.text(9, r.text(9) + sep + D(228) + QStringLiteral(" 60.0 ") + D(181));
            }
        } else {
            r.text(4, shown);
        }
    }
    chooseStatus({296, 294, 295});
    r.text(5, Globals::RowStatusText);
    const GlpRecord& g = Globals::GlpData;
    r.text(6, g.EcCalStandard);
    r.text(7, g.EcText2);
    r.text(8, g.EcCellConstant);
}

// Writes the concentration, mV, temperature, status, electrode slope and the two standards in
// columns 3 to 9, with remarks in column 10.
void iseRow(const Row& r)
{
    if (!r.good) {
        failed(r, 4);
        return;
    }
    // Raw1 serves only as the test here, while the text written is ReadingText1. A raw value that
    // is no number leaves column 3 untouched instead of giving dashes.
    if (Numeric(Globals::ReadingRaw1))
        rangedText(r, RangeOf(Globals::ReadingRange1), 3, Globals::ReadingText1, 10, QStringLiteral(" 19999 ppm"),
                   QStringLiteral(" 0.000 ppm"), false);
    rangedText(r, RangeOf(Globals::ReadingRange2), 4, mvText(Globals::ReadingRaw2), 10,
               QStringLiteral(" 2000 ") + r.caption(1), QStringLiteral(" -2000 ") + r.caption(1), true);
    r.text(5, tenthsText(Globals::ReadingRawTemp));
    chooseStatus({296, 294, 295});
    r.text(6, Globals::RowStatusText);
    const GlpRecord& g = Globals::GlpData;
    r.text(7, g.IseSlope);
    r.text(8, g.IseStandard1Value);
    r.text(9, g.IseStandard2Value);
}

// Connects a model's sheet choice with its row writers. Model and description are captured by
// reference, which holds because RunWriter calls everything before it returns.
void textWriter(LiveRowWindow& w, const QString& model, const TextModel& m)
{
    RunWriter(w, [&](int16_t mode) -> Branch {
        // All models that come through here are logged by the new-protocol rules; for RQ 779 the
        // argument makes no difference.
        const int sheet = LiveRowSheet(model, mode, true);
        if (sheet == 0)
            return {};
        // A negative mode has already left with sheet 0, so the mode is 0 to 2 here. It is
        // captured by value because RunWriter calls the cell writer after this function has
        // returned.
        if (mode <= 2)
            return {sheet, DateForm::Formatted, [&m, mode](const Row& r) { phRow(m, mode, r); }};
        if (mode == 3)
            return {sheet, DateForm::Stored, mvRow};
        if (mode == 4)
            return {sheet, DateForm::Stored, [&m](const Row& r) { relMvRow(m, r); }};
        // Mode 5 remains: the model's description decides between conductivity and ISE readings.
        if (m.fifth == FifthMode::Conductivity)
            return {sheet, DateForm::Stored, conductivityRow};
        if (m.fifth == FifthMode::Ise)
            return {sheet, DateForm::Stored, iseRow};
        return {};
    });
}

// The bench window of the attached bench link.
class ViewWindow final : public LiveRowWindow {
public:
    // Keeps only a reference, so the object must not outlive the bench view; onAttachedLink uses
    // it for a single call.
    explicit ViewWindow(benchlink::BenchView& v) : m_view(v) {}
    Workbook& book() override { return m_view.F1Book1(); }
    QString unitCaption(int i) const override { return m_view.um(i); }
    void autologStop() override { m_view.autolog_stop(); }

private:
    benchlink::BenchView& m_view;
};

// Runs a writer on the attached link's window. Without a link nothing is written and nobody is
// told.
template <class Writer>
void onAttachedLink(Writer writer)
{
    if (benchlink::Link* link = AttachedLink()) {
        ViewWindow w(link->view());
        writer(w);
    }
}

} // namespace

void AppendReadingRQ779(LiveRowWindow& w) { textWriter(w, QStringLiteral("RQ 779"), kRQ779); }
void AppendReadingRQ984New(LiveRowWindow& w) { textWriter(w, QStringLiteral("RQ 984"), kRQ984); }
void AppendReadingRQ987New(LiveRowWindow& w) { textWriter(w, QStringLiteral("RQ 987"), kRQ987); }
// Can share the RQ 987 writer whole, because LiveRowSheet gives both models the same sheets for
// every mode.
void AppendReadingRQ776(LiveRowWindow& w) { AppendReadingRQ987New(w); }
void AppendReadingRQ986New(LiveRowWindow& w) { textWriter(w, QStringLiteral("RQ 986"), kRQ986); }
// The RQ 981 logs its rows as the RQ 987 does, its conductivity readings
// included (on the layout's conductivity sheet).
void AppendReadingRQ981New(LiveRowWindow& w) { textWriter(w, QStringLiteral("RQ 981"), kRQ987); }

// The forms without an argument log to the bench window of the attached link; the forms above take
// any LiveRowWindow.
void AppendReadingRQ779() { onAttachedLink([](LiveRowWindow& w) { AppendReadingRQ779(w); }); }
void AppendReadingRQ776() { onAttachedLink([](LiveRowWindow& w) { AppendReadingRQ776(w); }); }
void AppendReadingRQ79X() { onAttachedLink([](LiveRowWindow& w) { AppendReadingRQ79X(w); }); }
void AppendReadingKT754() { onAttachedLink([](LiveRowWindow& w) { AppendReadingKT754(w); }); }
void AppendReadingKT724() { onAttachedLink([](LiveRowWindow& w) { AppendReadingKT724(w); }); }
void AppendReadingRQ984New() { onAttachedLink([](LiveRowWindow& w) { AppendReadingRQ984New(w); }); }
void AppendReadingRQ987New() { onAttachedLink([](LiveRowWindow& w) { AppendReadingRQ987New(w); }); }
void AppendReadingRQ986New() { onAttachedLink([](LiveRowWindow& w) { AppendReadingRQ986New(w); }); }
void AppendReadingRQ981New() { onAttachedLink([](LiveRowWindow& w) { AppendReadingRQ981New(w); }); }

} // namespace KTXYZCode
