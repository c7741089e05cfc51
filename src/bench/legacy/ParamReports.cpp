/*
 * Asks the meter for its parameters and last calibration and turns the fixed-position replies into
 * a text report. A run sends "PAR" and "GLP", for the RQ 986 after "MDR" to check the model,
 * decodes the fields into the view's numbered texts and a working record, then builds the lines
 * from both and shows them. The order matters, because the lines read back what the decoding
 * stored. A table of four properties per member covers old and new protocol alike. Malformed
 * fields raise a runtime error, which the two entry points catch and report as failure by
 * returning true.
 */
#include "bench/legacy/ParamReports.h"

#include "core/Firmware.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/link/BenchGlobals.h"
#include "bench/legacy/ReportView.h"
#include "bench/link/BenchLink.h"
#include "core/link/LinkGlobals.h"
#include "glp/GlpFields.h"
#include "glp/GlpRecord.h"
#include "platform/basic/Basic.h"
#include "platform/ui/Prompts.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"

#include <array>
#include <optional>

namespace benchlegacy {

namespace {

using app::D;
using benchlink::Control;

// What sets the members apart.
struct Row {
    bool newProtocol;   // 18-character blocks, signed slope, value rule, resolution digit
    bool identify;      // "MDR" first, the model checked (RQ 986)
    bool sections;      // first GLP character: bit 1 pH, bit 2 ISE (RQ 986); else the calibration flag
    int blocks;         // buffer blocks
};

// The new layouts differ from the old ones in block width and sign handling, while the number of
// blocks depends on the model: five for the RQ 981, three for the others.
Row rowOf(ReportMember m)
{
    switch (m) {
    case ReportMember::RQ986Old: return {false, true, true, 3};
    case ReportMember::RQ986New: return {true, true, true, 3};
    case ReportMember::RQ987Old: return {false, false, false, 3};
    case ReportMember::RQ981Old: return {false, false, false, 5};
    case ReportMember::RQ987New: return {true, false, false, 3};
    case ReportMember::RQ981New: return {true, false, false, 5};
    }
    return {};
}

// Date and time stay empty for a block whose status is neither "O" nor "N".
struct Buffer {
    QString date, time, status, value;
};

// What one run decodes besides the text boxes.
struct Decoded {
    int16_t checkDays = 0;
    int16_t flag = 0;
    int16_t expiry = 0;
    int16_t buffers = 0;
    // Slot 0 is unused, so a block's number is its index.
    std::array<Buffer, 6> buffer;   // 1 to 5
    QString resolution;
    // The old RQ 986's two working values: pH buffers 1 and 2, then ISE
    // standards 1 and 2.
    std::array<float, 2> working{};
    int16_t standards = 0;
};

// Positions count from 1, as in the layouts below.
QString at(const QString& reply, int position, int width)
{
    return basic::Mid(reply, position, width);
}

// A field of digits (a point and a sign allowed) as the meter sends it;
// anything else is a type mismatch.
double number(const QString& field)
{
    // The whole field must be a number, apart from blanks round it. An empty or damaged field
    // raises an error and ends the run instead of passing for zero.
    bool ok = false;
    const double v = field.trimmed().toDouble(&ok);
    if (!ok)
        basic::raise(basic::Err::TypeMismatch);
    return v;
}

// Anything but "-" counts as plus, a blank included.
double sign(const QString& field)
{
    return field == QLatin1String("-") ? -1.0 : 1.0;
}

int16_t pair(const QString& reply, int position)
{
    return glpfields::strictInt(at(reply, position, 2));
}

// Six digits in the order year, month, day, two each.
QString dateAt(const QString& reply, int position)
{
    const int yy = pair(reply, position);
    const int mm = pair(reply, position + 2);
    const int dd = pair(reply, position + 4);
    return glpfields::dateText(glpfields::calendarDate(yy, mm, dd));
}

// Four digits, hours then minutes; the seconds are taken as 0.
QString timeAt(const QString& reply, int position)
{
    const int hh = pair(reply, position);
    const int mi = pair(reply, position + 2);
    return basic::FormatDate(glpfields::timeOfDay(hh, mi, 0), QStringLiteral("hh:mm"));
}

// A value computed in double precision and held in single precision.
QString settingText(double value)
{
    return glpfields::masked(double(float(value)), QStringLiteral("###0.0##"));
}

QString singleText(float value)
{
    return basic::CStrSingle(value);
}

// Marks a block that is in use. Other status characters mean its date and time are not to be read.
bool dated(const QString& status)
{
    return status == QLatin1String("O") || status == QLatin1String("N");
}

// Digit 0 gives 0.1 and 2 gives 0.001; 1 and any other digit give 0.01.
QString resolutionText(int16_t digit)
{
    return digit == 0 ? QStringLiteral("0.1") : digit == 2 ? QStringLiteral("0.001") : QStringLiteral("0.01");
}

// Layout of the reply: date at 2 to 7, time at 8 to 11, offset sign at 12 with five digits in
// tenths, slope sign at 18 with five digits in hundredths, buffer blocks from 24 on. Offset
// "-00125" therefore reads as -12.5 and slope "+09850" as 98.5.
void phSection(const Row& row, const QString& g, ReportView& v, Decoded& d, const QDate& today)
{
    const int yy = pair(g, 2);
    const int mm = pair(g, 4);
    const int dd = pair(g, 6);
    v.setText(1, glpfields::dateText(glpfields::calendarDate(yy, mm, dd)));
    GlpRecord expiry;
    // Works out from the calibration date, the check period in days and today whether the
    // calibration has run out. Two of the states are passed on to the report; otherwise d.expiry
    // stays 0 and no line is printed for it.
    glpfields::expiryStep(expiry, QString::number(d.checkDays), yy, mm, dd, today, true);
    if (expiry.ExpiryState == GlpExpiry::NoPeriod || expiry.ExpiryState == GlpExpiry::Expired)
        d.expiry = expiry.ExpiryState;
    v.setText(2, timeAt(g, 8));
    v.setText(3, settingText(sign(at(g, 12, 1)) * number(at(g, 13, 5)) / 10));
    // The old protocol has no slope sign: position 18 is not read and the slope counts as
    // positive.
    const double slopeSign = row.newProtocol ? sign(at(g, 18, 1)) : 1.0;
    v.setText(4, settingText(slopeSign * number(at(g, 19, 5)) / 100));

    const int width = row.newProtocol ? 18 : 15;
    for (int i = 1; i <= row.blocks; ++i) {
        // Block 2 starts at 24 + 18 = 42 in the new protocol and at 24 + 15 = 39 in the old one.
        const int b = 24 + width * (i - 1);
        Buffer& buffer = d.buffer[size_t(i)];
        buffer.status = at(g, b, 1);
        if (row.newProtocol) {
            // An unused new block is skipped before its value is looked at, so its filler cannot
            // make the run fail.
            if (!dated(buffer.status))
                continue;
            ++d.buffers;
            const QString sent = at(g, b + 1, 7);
            // Called for its check alone: a value that is no number raises here, before the text
            // is looked up.
            number(sent);
            buffer.value = NewBufferValueText(sent, row.blocks);
            // After status and seven value characters come six of date and four of time: 1 + 7 + 6
            // + 4 = 18, the block width. In the old layout the value has four: 1 + 4 + 6 + 4 = 15.
            buffer.date = dateAt(g, b + 8);
            buffer.time = timeAt(g, b + 14);
            continue;
        }
        if (dated(buffer.status)) {
            ++d.buffers;
            buffer.date = dateAt(g, b + 5);
            buffer.time = timeAt(g, b + 11);
        }
        // Every old block's value must be a number, used or not.
        const float value = float(number(at(g, b + 1, 4)) / 100);
        // The old value comes in hundredths without a point: "0701" is 7.01.
        buffer.value = singleText(value);
        // The ISE section reads these two later, when a standard's code names no concentration of
        // its own.
        if (i <= 2)
            d.working[size_t(i - 1)] = value;
    }
    // The digit follows the last block: position 78 after three blocks, 114 after five.
    const int resolutionAt = 24 + width * row.blocks;
    // With five blocks the buffer count is stored before the digit is decoded, with three after
    // it. This decides whether text 9 already holds the new count if decoding the digit raises an
    // error.
    const bool countFirst = row.blocks == 5;
    if (row.newProtocol && !countFirst)
        d.resolution = resolutionText(glpfields::digit(at(g, resolutionAt, 1)));
    v.setText(9, QString::number(d.buffers));
    if (row.newProtocol && countFirst)
        d.resolution = resolutionText(glpfields::digit(at(g, resolutionAt, 1)));
}

// The concentration of an ISE standard code; the old protocol's codes 7 to
// 9 leave the working value as it was.
float standard(const Row& row, int16_t code, float working)
{
    const QString text = glpfields::standardConcentration(code);
    if (!text.isEmpty())
        return float(glpfields::value(text));
    return row.newProtocol ? 0.0f : working;
}

// Fields counted from s: six characters of date, four of time, offset sign and five digits in
// tenths, then the slope, and the codes of two standards at s + 22 and s + 23. The new slope has a
// sign at s + 16 and five digits in hundredths; the old one has no sign and four digits in tenths,
// so "0985" reads as 98.5.
void iseSection(const Row& row, const QString& g, int s, ReportView& v, Decoded& d)
{
    v.setText(11, dateAt(g, s));
    v.setText(12, timeAt(g, s + 6));
    v.setText(13, settingText(sign(at(g, s + 10, 1)) * number(at(g, s + 11, 5)) / 10));
    if (row.newProtocol)
        v.setText(14, settingText(sign(at(g, s + 16, 1)) * number(at(g, s + 17, 5)) / 100));
    else
        v.setText(14, settingText(number(at(g, s + 17, 4)) / 10));
    for (int k = 0; k < 2; ++k) {
        const float c = standard(row, glpfields::digit(at(g, s + 22 + k, 1)), d.working[size_t(k)]);
        // Zero means the standard was not used. It is not counted, but its text is still written.
        d.working[size_t(k)] = c;
        if (c != 0)
            ++d.standards;
        v.setText(15 + k, singleText(c));
    }
    v.setText(17, QString::number(d.standards));
}

// ---- report lines ------------------------------------------------------------

class Lines {
public:
    // Keeps references to the view and the decoded data, so both must outlive this object, and
    // both must be filled before lines are added.
    Lines(const ReportView& v, const Decoded& d, const QString& model, int blocks)
        : m_v(v), m_d(d), m_model(model), m_blocks(blocks)
    {
    }

    void add(const QString& line) { m_lines << line; }
    void blank() { add(QString()); }
    void value(int label, const QString& text) { add(D(label) + QStringLiteral(":  ") + text); }
    void box(int label, int n) { value(label, m_v.text(n)); }

    void header()
    {
        value(110, m_model);
        add(D(67) + QStringLiteral(" ID") + QStringLiteral(":  ") + m_v.text(8));
        blank();
    }
    void calibrated() { value(82, D(46)); }
    void notCalibrated() { value(82, D(47)); }
    void phHeading() { add(D(131) + QStringLiteral(" - pH ")); }
    void iseHeading() { add(D(131) + QStringLiteral(" - ISE ")); }

    // The pH calibration under its heading line.
    void phBlock(const QString& heading, bool resolution)
    {
        add(heading);
        blank();
        calibrated();
        // The remark stands directly below the line that says calibrated. With d.expiry left at 0
        // neither branch adds one.
        if (m_d.expiry == GlpExpiry::Expired)
            add(D(227) + QStringLiteral(" "));
        else if (m_d.expiry == GlpExpiry::NoPeriod)
            add(D(130) + QStringLiteral(" "));
        box(44, 9);
        box(86, 3);
        box(45, 4);
        // Dictionary numbers by block number; entry 0 is a filler because blocks count from 1.
        static const int labels[] = {0, 85, 87, 89, 213, 214};
        for (int i = 1; i <= m_blocks; ++i) {
            const Buffer& b = m_d.buffer[size_t(i)];
            if (!dated(b.status))
                continue;
            QString first = D(labels[i]) + QStringLiteral(":  ") + b.value;
            // Status "O" adds a remark to the value; "N" is printed without one.
            if (b.status == QLatin1String("O"))
                first += QStringLiteral("   - ") + D(212);
            add(first);
            add(QStringLiteral("   ") + D(84) + QStringLiteral(":  ") + b.date);
            add(QStringLiteral("   ") + D(83) + QStringLiteral(":  ") + b.time);
        }
        if (resolution)
            add(D(330) + QStringLiteral(":  ") + m_d.resolution);
    }

    // The first standard is printed in any case, the second if the caller asks for it.
    void iseBlock(bool secondStandard)
    {
        iseHeading();
        blank();
        calibrated();
        box(84, 11);
        box(83, 12);
        box(44, 17);
        box(86, 13);
        box(45, 14);
        box(85, 15);
        if (secondStandard)
            box(87, 16);
    }

    const QStringList& lines() const { return m_lines; }

private:
    const ReportView& m_v;
    const Decoded& m_d;
    QString m_model;
    int m_blocks;
    QStringList m_lines;
};

QStringList reportLines(const Row& row, const ReportView& v, const Decoded& d, const QString& model)
{
    Lines l(v, d, model, row.blocks);
    l.header();
    const QString plain = D(131);
    // Without sections the flag is a plain yes or no: 1 prints the calibration, any other value
    // the line for not calibrated.
    if (!row.sections) {
        if (d.flag == 1) {
            l.phBlock(plain, row.newProtocol);
        } else {
            l.add(plain);
            l.blank();
            l.notCalibrated();
        }
        return l.lines();
    }
    const QString ph = D(131) + QStringLiteral(" - pH ");
    // The old RQ 986 report names just the sections that were calibrated, and with neither it
    // prints one plain heading.
    if (!row.newProtocol) {
        switch (d.flag) {
        case 1: l.phBlock(ph, false); break;
        case 2: l.iseBlock(d.standards == 2); break;
        // With both sections present the second standard's line is printed without looking at the
        // count.
        case 3:
            l.phBlock(ph, false);
            l.blank();
            l.iseBlock(true);
            break;
        default:
            l.add(plain);
            l.blank();
            l.notCalibrated();
            break;
        }
        return l.lines();
    }
    // The new protocol names both sections in each case and marks the one that was not calibrated.
    switch (d.flag) {
    case 1:
        l.phBlock(ph, true);
        l.blank();
        l.iseHeading();
        l.notCalibrated();
        break;
    case 2:
        l.phHeading();
        l.notCalibrated();
        l.blank();
        l.iseBlock(d.standards > 1);
        break;
    case 3:
        l.phBlock(ph, true);
        l.blank();
        l.iseBlock(true);
        break;
    default:
        l.add(plain);
        l.blank();
        l.phHeading();
        l.notCalibrated();
        l.blank();
        l.iseHeading();
        l.notCalibrated();
        break;
    }
    return l.lines();
}

void writeReport(ReportView& v, const QStringList& lines)
{
    const QRect panel = v.lcdPanelTwips();
    // Puts the box 40 twips to the right of the display panel, level with its top: a panel at 120
    // with width 3000 places it at 3160.
    v.moveReportBox(panel.left() + panel.width() + 40, panel.top());
    v.setVisible(Control::b_LOG_Download, true);
    v.setVisible(Control::fraInstInfo, false);
    v.setVisible(Control::txtInstInfo, true);
    // The box is emptied first, since the loop reads back its text and appends to it; an older
    // report would otherwise stay on top.
    v.setReportText(QString());
    for (const QString& line : lines)
        v.setReportText(v.reportText() + line + QStringLiteral("\r\n"));
}

// The identify exchange: the model text, or nullopt when the exchange failed.
std::optional<QString> identify(benchlink::Link& link)
{
    // GetCalStatus returns true on success and leaves the reply in Readings[2].
    if (!link.GetCalStatus(QStringLiteral("MDR")))
        return std::nullopt;
    return ModelTextOf(link.Readings[2]);
}

bool selected(const QString& model)
{
    // Six characters are the length of a model text such as "RQ 986", so any suffix in
    // CurrentModel is ignored.
    return Globals::CurrentModel.left(6) == model;
}

void wrongModel()
{
    platform::ui::MsgBox(D(126), platform::ui::Mb::OKOnly);
}

} // namespace

// Takes characters 2 and 3, a blank, then 4 to 6. A reply with RQ986 from its second character on
// gives "RQ 986".
QString ModelTextOf(const QString& reply)
{
    return basic::Mid(reply, 2, 2) + QLatin1Char(' ') + basic::Mid(reply, 4, 3);
}

QString NewBufferValueText(const QString& sent, int blocks)
{
    static const char* const nominal[][2] = {{"1.6", "1.68"}, {"4.0", "4.01"},   {"6.8", "6.86"}, {"7.0", "7.01"},
                                              {"9.1", "9.18"}, {"10.0", "10.01"}, {"12.4", "12.45"}};
    const QString mask = QStringLiteral("####0.00");
    // A point at any place but 6 means the value is shown as sent: "0007.01" gives 7.01. At place
    // 6 one decimal was sent, and the table supplies the buffer's full value: "00007.0" also gives
    // 7.01.
    if (sent.indexOf(QLatin1Char('.')) + 1 != 6)
        return glpfields::masked(glpfields::value(sent), mask);
    for (const auto& n : nominal) {
        const QString text = QLatin1String(n[0]);
        // Three buffers know only 4.01, 7.01 and 10.01.
        if (blocks < 5 && text != QLatin1String("4.0") && text != QLatin1String("7.0")
            && text != QLatin1String("10.0"))
            continue;
        if (sent.contains(text))
            return glpfields::masked(glpfields::value(QLatin1String(n[1])), mask);
    }
    // A one-decimal value outside the table gives an empty text, as does 9.1 with three blocks.
    return {};
}

// Returns false when the report was written and true on any failure. Texts filled before a failure
// keep their new values, while the report box is not touched until all fields are decoded.
bool ParameterReport(ReportMember member, benchlink::Link& link, ReportView& v, QString& meterModel,
                     const QDate& today)
{
    const Row row = rowOf(member);
    try {
        if (row.identify) {
            const auto model = identify(link);
            if (!model)
                return true;
            // Set before the comparison, so the caller learns the meter's model even when it is
            // the wrong one.
            meterModel = *model;
            if (!selected(meterModel)) {
                Globals::CommErrorState = LinkErrorCodes::WrongModel;
                wrongModel();
                return true;
            }
        }
        if (!link.GetCalStatus(QStringLiteral("PAR")))
            return true;
        // Copied, because the next exchange puts its reply into the same place.
        const QString par = link.Readings[2];
        // The first four characters are the ID, shown with leading zeros, so 12 becomes 0012. The
        // next two are the days between calibration checks.
        v.setText(8, basic::Format(glpfields::strictInt(at(par, 1, 4)), QStringLiteral("0000")));
        Decoded d;
        d.checkDays = glpfields::strictInt(at(par, 5, 2));

        if (!link.GetCalStatus(QStringLiteral("GLP")))
            return true;
        const QString g = link.Readings[2];
        d.flag = glpfields::digit(at(g, 1, 1));
        // For the RQ 986 the flag holds two bits: 1 is pH, 2 is ISE, 3 both. For the others any
        // value but 0 leads to decoding.
        const bool ph = row.sections ? (d.flag & 1) != 0 : d.flag != 0;
        if (ph)
            phSection(row, g, v, d, today);
        // The start follows from the layout: 2 is right behind the flag, 69 is 24 + 3 * 15, and 79
        // is 24 + 3 * 18 plus one for the resolution digit.
        if (row.sections && (d.flag & 2) != 0) {
            // After the pH section (its blocks, and the new protocol's
            // resolution digit), else at once.
            const int start = (d.flag & 1) == 0 ? 2 : row.newProtocol ? 79 : 69;
            iseSection(row, g, start, v, d);
        }
        writeReport(v, reportLines(row, v, d, meterModel));
        return false;
    } catch (const basic::RuntimeError&) {
        return true;
    }
}

// Identifies the meter, stores its firmware version and hands over to the report that fits the
// protocol. The RQ 987 takes another way and gets no report here.
bool ParameterDispatch(DispatchMember member, benchlink::Link& link, ReportView& v, const QDate& today)
{
    try {
        if (!link.GetCalStatus(QStringLiteral("MDR")))
            return true;
        const QString reply = link.Readings[2];
        QString model = ModelTextOf(reply);
        if (!selected(model)) {
            // The message box waits for the user, so the order shows: while it is open,
            // CommErrorState still has its earlier value for the RQ 986 and is already WrongModel
            // for the RQ 987.
            switch (member) {
            case DispatchMember::RQ986:
                wrongModel();
                Globals::CommErrorState = LinkErrorCodes::WrongModel;
                break;
            case DispatchMember::RQ987:
                Globals::CommErrorState = LinkErrorCodes::WrongModel;
                wrongModel();
                break;
            case DispatchMember::RQ981:
                wrongModel();
                break;
            }
            return true;
        }
        // Characters 12 to 15 of the reply. It must be stored before the protocol test below,
        // which reads it from Globals.
        Globals::FirmwareVersion = basic::Mid(reply, 12, 4);
        // Sets the sheet mode first and then has the window write its headings. True is returned
        // here although nothing failed, so a caller cannot take it as an error for this member.
        if (member == DispatchMember::RQ987) {
            Globals::RQ988SheetMode = 1;
            v.intesta_foglio();
            return true;
        }
        const bool fresh = KTXYZCode::IsNewFirmware(Globals::FirmwareVersion);
        ReportMember report;
        if (member == DispatchMember::RQ986)
            report = fresh ? ReportMember::RQ986New : ReportMember::RQ986Old;
        else
            report = fresh ? ReportMember::RQ981New : ReportMember::RQ981Old;
        // For the RQ 986 this sends "MDR" a second time, since its reports check the model
        // themselves. The RQ 981 reports do not, and print the model found above.
        return ParameterReport(report, link, v, model, today);
    } catch (const basic::RuntimeError&) {
        return true;
    }
}

} // namespace benchlegacy
