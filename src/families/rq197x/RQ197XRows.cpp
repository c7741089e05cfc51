/*
 * Turns a reading into one row of sheet cells, driven by tables that list, per mode and
 * resolution, the ordered steps that fill the cells. A live reading enters at AppendReading, which
 * picks the sheet and table, advances the sheet's row counter and gathers the channel records into
 * a RowInput. WriteRowCells then runs the table's steps one after another against the workbook.
 * The steps share the remarks cell, which later steps read and extend, so their order decides its
 * wording. Each cell write goes through a RowSteps object, whose failed method records and reports
 * errors and ends the row on a cancelled dialog.
 */
#include "families/rq197x/RQ197XRows.h"

#include "families/rq197x/RQ197XPlotUnits.h"
#include "families/rq197x/RQ197XRecords.h"
#include "families/rq197x/RQ197XShared.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "views/FamilyLink.h"
#include "families/ktxyz/KTXYZLink.h"
#include "core/link/BenchGlobals.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "families/ktxyz/KTXYZLiveRows.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/book/Workbook.h"
#include "platform/ui/Prompts.h"
#include "workbook/LoggedRows.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <QFont>
#include <QRegularExpression>
#include <cmath>

namespace RQ197X {

namespace {

using platform::book::Workbook;

// The most rows a sheet counter can hold.
constexpr int32_t kLastRow = 32767;

// Shown in a value's cell when the reading is out of range; the limit it passed is then named in
// the remarks cell.
const QString kDashes = QStringLiteral("----");

// ---- the tables -------------------------------------------------------------------

RowStep value(int col, RowField f, int flag, const char* mask, const char* above, const char* below,
              bool separated = false, bool replaces = false)
{
    // The flag is an index into RowInput::flags, not a state: 1 is the mode's main value, 2 the mV
    // value. The above and below patterns are kept unexpanded until a remark is written.
    RowStep s{RowOp::Value, col, f, flag, mask, above, below};
    // A separated remark starts with whatever the Separator step left behind, which is nothing if
    // the table has no such step before it.
    s.separated = separated;
    // A replacing remark overwrites the remarks cell instead of extending it, so it belongs before
    // every step that adds remarks.
    s.replaces = replaces;
    return s;
}
RowStep op(RowOp o, int col = 0)
{
    return RowStep{o, col};
}
RowStep temperature(int col, bool dashesOn3)
{
    RowStep s{RowOp::Temperature, col};
    // Decides what temperature state 3 shows: dashes when set, the temperature text when not.
    s.dashesOn3 = dashesOn3;
    return s;
}
RowStep source(int col, int mode)
{
    RowStep s{RowOp::Source, col};
    // The mode is handed on to TemperatureSourceText; the tables pass their own mode number here.
    s.mode = mode;
    return s;
}
RowStep number(int col, RowField f, const char* mask)
{
    // Has no state flag, so the number is written whatever the state of the reading.
    RowStep s{RowOp::Number, col, f};
    s.mask = mask;
    return s;
}
RowStep standards(int col, const char* mask)
{
    RowStep s{RowOp::Standards, col};
    // The column is that of the first standard; the others go into the columns to its right.
    s.mask = mask;
    return s;
}

// pH at resolution 2 (0.001), 1 (0.01) and 0 (0.1): the mask and limits of
// the pH value, the separator before the mV remarks and the place of the
// hold text differ.
RowTable phTable(int resolution)
{
    static const char* const masks[] = {"###0.0", "###0.00", "###0.000"};
    static const char* const above[] = {"{228} 16{sep}0 pH; ", "{228} 16{sep}00 pH; ", "{228} 16{sep}000 pH; "};
    static const char* const below[] = {"{219} -2{sep}0 pH; ", "{219} -2{sep}00 pH; ", "{219} -2{sep}000 pH; "};
    // Indexes the three-entry arrays unchecked, so the resolution must be 0, 1 or 2.
    const auto r = size_t(resolution);
    RowTable t{0, resolution, 14, {}};
    // This is the one live value step that replaces the remarks.
    t.steps.push_back(value(3, RowField::Ph, 1, masks[r], above[r], below[r], false, true));
    if (resolution != 2)
        t.steps.push_back(op(RowOp::Separator));
    t.steps.push_back(value(4, RowField::Mv, 2, "####0.0", "{228} 2000{sep}0 mV; ", "{219} -2000{sep}0 mV; ", true));
    if (resolution == 2)
        t.steps.push_back(op(RowOp::Hold));
    // The pH row is the one live row that shows dashes for temperature state 3.
    t.steps.push_back(temperature(5, true));
    if (resolution != 2)
        t.steps.push_back(op(RowOp::Hold));
    // Hold puts its text at the front and the temperature remark goes to the end, so the finished
    // cell reads hold, pH, mV, temperature at every resolution.
    t.steps.push_back(source(6, 0));
    t.steps.push_back(number(7, RowField::PhOffset, "####0.0"));
    t.steps.push_back(number(8, RowField::PhSlope, "####0.0"));
    // Up to five buffers fill columns 9 to 13, which is why the remarks start at column 14.
    t.steps.push_back(op(RowOp::Buffers, 9));
    return t;
}

RowTable mvTable()
{
    // Resolution -1 marks a mode without resolutions. The value is marked separated, but with no
    // Separator step in this table its remark gets no leading blank.
    return {1, -1, 6,
            {value(3, RowField::Mv, 2, "####0.0", "{228} 2000{sep}0 mV; ", "{219} -2000{sep}0 mV; ", true),
             temperature(4, false), op(RowOp::Hold), source(5, 1)}};
}

// The below-range mV remark ends in "0 mV ;".
RowTable relMvTable()
{
    // The main value uses state 1 and the mV value state 2, so either can be out of range alone
    // and each adds its own remark.
    return {2, -1, 8,
            {value(3, RowField::RelMv, 1, "####0.0", "{228} 2000{sep}0 Rel mV; ", "{219} -2000{sep}0 Rel mV; ", true),
             op(RowOp::Separator),
             value(4, RowField::Mv, 2, "####0.0", "{228} 2000{sep}0 mV; ", "{219} -2000{sep}0 mV ;", true),
             temperature(5, false), op(RowOp::Hold), source(6, 2), number(7, RowField::RelMvOffset, "####0.0")}};
}

// Ion at resolution 0 to 3 (decimals of the mantissa); only the Ion value's
// mask uses "0E+0" at resolution 0, its standards "0E-0". The Ion and mV
// remarks end in a blank.
RowTable ionTable(int resolution)
{
    static const char* const masks[] = {"0E+0", "0.0E-0", "0.00E-0", "0.000E-0"};
    static const char* const standardMasks[] = {"0E-0", "0.0E-0", "0.00E-0", "0.000E-0"};
    static const char* const above[] = {"{228} 9E9 ", "{228} 9{sep}9E9 ", "{228} 9{sep}99E9 ", "{228} 9{sep}999E9 "};
    static const char* const below[] = {"{219} 1E-9 ", "{219} 0{sep}1E-9 ", "{219} 0{sep}01E-9 ",
                                        "{219} 0{sep}001E-9 "};
    // Four resolutions are valid here, 0 to 3, and the index is not checked. Standards take
    // columns 10 to 14, so the remarks are in column 15.
    const auto r = size_t(resolution);
    return {3, resolution, 15,
            {value(3, RowField::Ion, 1, masks[r], above[r], below[r]), op(RowOp::Separator), op(RowOp::Unit, 4),
             value(5, RowField::Mv, 2, "####0.0", "{228} 2000{sep}0 mV ", "{219} -2000{sep}0 mV ", true),
             temperature(6, false), op(RowOp::Hold), source(7, 3), number(8, RowField::MolarWeight, "####0.000"),
             number(9, RowField::IseSlope, "####0.0"), standards(10, standardMasks[r])}};
}

// ---- lot rows ----------------------------------------------------------------------
// The remark of the mode's own value is the first text of the remarks cell;
// the hold text and the further remarks follow it in write order. Buffer
// cells take the mask of buffer 1 (the row input carries its resolution for
// all five).

RowTable lotTable(int16_t mode, int resolution, int remarksCol, std::vector<RowStep> steps)
{
    RowTable t{mode, resolution, remarksCol, std::move(steps)};
    // These words serve the temperature and hold remarks. The value remarks carry their word
    // numbers inside their patterns, so a change of wording has to be made in both places.
    t.aboveWord = 265;
    t.belowWord = 264;
    t.holdWord = 310;
    return t;
}

RowTable lotPhTable(int resolution)
{
    static const char* const masks[] = {"###0.0", "###0.00", "###0.000"};
    static const char* const above[] = {"{265} 20{sep}0 pH; ", "{265} 20{sep}00 pH; ", "{265} 20{sep}000 pH; "};
    static const char* const below[] = {"{264} -2{sep}0 pH; ", "{264} -2{sep}00 pH; ", "{264} -2{sep}000 pH; "};
    std::vector<RowStep> steps;
    // Any other resolution, such as the -1 used by lotTables, gives a row without the pH cell and
    // its remark; the remaining cells are still written.
    if (resolution >= 0 && resolution <= 2) {
        const auto r = size_t(resolution);
        steps.push_back(value(3, RowField::Ph, 1, masks[r], above[r], below[r], false, true));
    }
    // Follows the pH step because that step replaces the remarks cell and would wipe out a hold
    // text written earlier.
    steps.push_back(op(RowOp::HoldAppended));
    steps.push_back(value(4, RowField::Mv, 2, "####0.0", "{265} 2000{sep}0 mV; ", "{264} -2000{sep}0 mV; "));
    steps.push_back(temperature(5, false));
    steps.push_back(source(6, 0));
    steps.push_back(number(7, RowField::PhOffset, "####0.0"));
    steps.push_back(number(8, RowField::PhSlope, "####0.0"));
    steps.push_back(op(RowOp::Buffers, 9));
    return lotTable(0, resolution, 14, std::move(steps));
}

RowTable lotMvTable()
{
    // The mV value is the main value here, so it replaces the remarks although it is judged by
    // state 2.
    return lotTable(1, -1, 6,
                    {value(3, RowField::Mv, 2, "####0.0", "{265} 2000{sep}0 mV;", "{264} -2000{sep}0 mV;", false, true),
                     op(RowOp::HoldAppended), temperature(4, false), source(5, 1)});
}

RowTable lotRelMvTable()
{
    // The Rel mV remark replaces, then hold, mV and temperature remarks are appended in that
    // order.
    return lotTable(2, -1, 8,
                    {value(3, RowField::RelMv, 1, "###0.0", "{265} 2000{sep}0 Rel mV; ", "{264} -2000{sep}0 Rel mV; ",
                           false, true),
                     op(RowOp::HoldAppended),
                     value(4, RowField::Mv, 2, "###0.0", "{265} 2000{sep}0 mV ; ", "{264} -2000{sep}0 mV ; "),
                     temperature(5, false), source(6, 2), number(7, RowField::RelMvOffset, "###0.0")});
}

RowTable lotIonTable(int resolution)
{
    static const char* const masks[] = {"0E-0", "0.0E-0", "0.00E-0", "0.000E-0"};
    static const char* const above[] = {"{265}  9E9; ", "{265}  9{sep}9E9; ", "{265}  9{sep}99E9; ",
                                        "{265}  9{sep}999E9; "};
    static const char* const below[] = {"{264}  1E-9; ", "{264}  0{sep}1E-9; ", "{264}  0{sep}01E-9; ",
                                        "{264}  0{sep}001E-9; "};
    const bool known = resolution >= 0 && resolution <= 3;
    // Falls back to 0 just to keep the index valid; with an unknown resolution neither the value
    // nor the standards step that use it is added.
    const auto r = size_t(known ? resolution : 0);
    std::vector<RowStep> steps;
    if (known)
        steps.push_back(value(3, RowField::Ion, 1, masks[r], above[r], below[r], false, true));
    steps.push_back(op(RowOp::Unit, 4));
    steps.push_back(op(RowOp::HoldAppended));
    steps.push_back(value(5, RowField::Mv, 2, "###0.0", "{265} 2000{sep}0 mV; ", "{264} -2000{sep}0 mV; "));
    steps.push_back(temperature(6, false));
    steps.push_back(source(7, 3));
    // Slope is in column 8 and molar weight in column 9, the reverse of the live Ion row, so the
    // two kinds of table cannot stand in for each other.
    steps.push_back(number(8, RowField::IseSlope, "####0.0"));
    steps.push_back(number(9, RowField::MolarWeight, "####0.000"));
    if (known)
        steps.push_back(standards(10, masks[r]));
    return lotTable(3, resolution, 15, std::move(steps));
}

const std::vector<RowTable>& lotTables()
{
    // The -1 entries for pH and Ion are the ones LotRowTable falls back to for unknown
    // resolutions.
    static const std::vector<RowTable> tables = {
        lotPhTable(0),    lotPhTable(1),    lotPhTable(2),    lotPhTable(-1),  lotMvTable(),     lotRelMvTable(),
        lotIonTable(0), lotIonTable(1), lotIonTable(2), lotIonTable(3), lotIonTable(-1)};
    return tables;
}

const std::vector<RowTable>& liveTables()
{
    // Built once on first use and kept for the whole run, so pointers to its entries stay valid.
    // There is no fallback entry for pH or Ion.
    static const std::vector<RowTable> tables = {phTable(2), phTable(1), phTable(0), mvTable(),    relMvTable(),
                                                 ionTable(0), ionTable(1), ionTable(2), ionTable(3)};
    return tables;
}

// ---- the engine ---------------------------------------------------------------------

QString expand(const char* pattern)
{
    static const QRegularExpression dict(QStringLiteral("\\{(\\d+)\\}"));
    QString out = QString::fromUtf8(pattern);
    // Done when the remark is written, not when the tables are built, so a changed decimal
    // separator takes effect on the next row. With a comma, "16{sep}00" becomes "16,00".
    out.replace(QStringLiteral("{sep}"), Globals::DecimalSep);
    QRegularExpressionMatch m;
    // Each pass replaces the first remaining {number} by its dictionary text and searches again
    // from the start, until none is left.
    while ((m = dict.match(out)).hasMatch())
        out.replace(m.capturedStart(), m.capturedLength(), app::D(m.captured(1).toInt()));
    return out;
}

const QString& fieldText(const RowInput& in, RowField f)
{
    // Static because the function returns a reference, which must outlive the call. The other
    // results refer into the input and live as long as it does.
    static const QString none;
    switch (f) {
    case RowField::Ph: return in.ph;
    case RowField::Mv: return in.mv;
    case RowField::RelMv: return in.relMv;
    case RowField::Ion: return in.ion;
    case RowField::PhOffset: return in.phOffset;
    case RowField::PhSlope: return in.phSlope;
    case RowField::RelMvOffset: return in.relMvOffset;
    case RowField::MolarWeight: return in.molarWeight;
    case RowField::IseSlope: return in.iseSlope;
    case RowField::None: break;
    }
    return none;
}

// Lives for one row. It keeps references to its table, input, book and step object, and the
// separator is the one state carried from step to step.
struct RowWriter {
    const RowTable& table;
    const RowInput& in;
    Workbook& book;
    int row;
    RowSteps& step;
    QString separator;

    void set(int col, const QString& t) { step([&] { book.SetTextRC(row, col, t); }); }
    void append(const QString& remark)
    {
        // Reads and rewrites the cell within a single step, so if the read fails nothing is
        // written and the remarks so far are kept.
        step([&] { book.SetTextRC(row, table.remarksCol, book.TextRC(row, table.remarksCol) + remark); });
    }

    void valueStep(const RowStep& s)
    {
        // State 0 writes the number, 1 means above and 2 below the range. Any other state leaves
        // both the value cell and the remarks untouched.
        const int16_t flag = in.flags[size_t(s.flag)];
        const QString lead = s.separated ? separator : QString();
        if (flag == 0) {
            set(s.col, MaskedNumber(fieldText(in, s.field), s.mask));
        } else if (flag == 1 || flag == 2) {
            set(s.col, kDashes);
            // For example, state 1 at pH resolution 1 with a point as separator gives dictionary
            // text 228 followed by " 16.00 pH; ".
            const QString remark = lead + expand(flag == 1 ? s.above : s.below);
            if (s.replaces)
                set(table.remarksCol, remark);
            else
                append(remark);
        }
    }

    void temperatureStep(const RowStep& s)
    {
        // Slot 3 is the temperature state. State 3 adds no remark in either form, unlike 1 and 2.
        const int16_t flag = in.flags[3];
        if (flag == 0 || (flag == 3 && !s.dashesOn3)) {
            set(s.col, FormatTemperature(in.temperature));
        } else if (flag == 1 || flag == 2) {
            set(s.col, kDashes);
            // Above the range in a live row this appends the table's word, a blank, the limit such
            // as "120.0 " with the unit, and "; ".
            append(app::D(flag == 1 ? table.aboveWord : table.belowWord) + u' '
                   + TemperatureLimitText(flag, TemperatureUnitText())
                   + QStringLiteral("; "));
        } else if (flag == 3) {
            set(s.col, kDashes);
        }
    }

    void run(const RowStep& s)
    {
        switch (s.op) {
        case RowOp::Value: valueStep(s); break;
        case RowOp::Separator: {
            // A remarks cell that cannot be read counts as holding text.
            bool filled = true;
            // Looks at the cell at this moment, so it must come after the main value's step and
            // before the mV step. If the main value left a remark, the mV remark starts with a
            // blank; otherwise it starts at once.
            step([&] { filled = !book.TextRC(row, table.remarksCol).isEmpty(); });
            if (filled)
                separator = QStringLiteral(" ");
            break;
        }
        case RowOp::Temperature: temperatureStep(s); break;
        case RowOp::Hold:
            if (in.hold)
                step([&] {
                    // Puts the hold text in front of the remarks already there, where HoldAppended
                    // adds it behind them.
                    book.SetTextRC(row, table.remarksCol,
                                   app::D(table.holdWord) + QStringLiteral("; ") + book.TextRC(row, table.remarksCol));
                });
            break;
        case RowOp::HoldAppended:
            if (in.hold)
                append(app::D(table.holdWord) + QStringLiteral("; "));
            break;
        case RowOp::Source: set(s.col, TemperatureSourceText(in.tempSource, s.mode)); break;
        case RowOp::Number: set(s.col, MaskedNumber(fieldText(in, s.field), s.mask)); break;
        case RowOp::Unit: set(s.col, in.ionUnit); break;
        case RowOp::Buffers:
            // Slots count from 1, and a count above five is cut to the five columns reserved.
            for (int n = 1; n <= 5 && in.bufferCount >= n; ++n) {
                // Resolution 0 gives c = 1 and two decimals, resolution 1 gives c = 2 and three;
                // for any other code the buffer's cell is not written.
                const double c = 1 + in.bufferResolution[size_t(n)];
                if (c == 1 || c == 2)
                    set(s.col + n - 1, MaskedNumber(in.bufferPh[size_t(n)], c == 1 ? "###0.00" : "###0.000"));
            }
            break;
        case RowOp::Standards:
            // Standards beyond the count leave their cells as they are.
            for (int n = 1; n <= 5 && in.standardCount >= n; ++n)
                set(s.col + n - 1, MaskedNumber(in.standards[size_t(n)], s.mask));
            break;
        }
    }
};

// ---- the live row -------------------------------------------------------------------

// A channel whose rows are refused (no such sheet) has been told so.
std::array<bool, 3> g_refusalTold{};

// Lets the row code work on a LiveRowWindow without knowing the bench view. It keeps a reference,
// so the view must outlive it.
class ViewWindow final : public KTXYZCode::LiveRowWindow {
public:
    explicit ViewWindow(benchlink::BenchView& v) : m_view(v) {}
    Workbook& book() override { return m_view.F1Book1(); }
    QString unitCaption(int i) const override { return m_view.um(i); }
    void autologStop() override { m_view.autolog_stop(); }

private:
    benchlink::BenchView& m_view;
};

// The closing steps of every row: the cell cursor and the font of the row,
// then the full-sheet stop.
void formatRow(Workbook& book, int row, RowSteps& step)
{
    step([&] { book.SetActiveCell(row, 1); });
    step([&] { book.ShowActiveCell(); });
    step([&] {
        // The font is set on the selection, so the whole row is selected first.
        book.SetSelStartRow(row);
        book.SetSelStartCol(1);
        book.SetSelEndRow(row);
        book.SetSelEndCol(book.MaxCol());
    });
    step([&] {
        const QFont& f = Globals::AppFont;
        // Half sizes round to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12.
        const double size = basic::RoundHalfEven(f.pointSizeF() > 0 ? f.pointSizeF() : f.pointSize());
        book.SetFont(f.family(), size, f.bold(), f.italic(), false, false, 0, false, false);
    });
    step([&] {
        // Shrinks the selection back to the first cell, so the row does not stay selected.
        book.SetSelStartRow(row);
        book.SetSelStartCol(1);
        book.SetSelEndRow(row);
        book.SetSelEndCol(1);
    });
}

// A sheet without rows yet (an invalid first reading) has no row to put
// the cursor and the font on.
void finishRow(KTXYZCode::LiveRowWindow& w, Workbook& book, int sheet, int row, RowSteps& step)
{
    if (row >= 1)
        formatRow(book, row, step);
    const Globals::SheetInfo& info = Globals::SheetTable[size_t(sheet)];
    // Also checked after an invalid reading, so a sheet that is already full stops the logging
    // even when no row was added.
    if (info.CurRow >= info.MaxRows) {
        // Read before the stop, which may change it; the user is told about the full sheet only if
        // logging was on.
        const bool running = Globals::AutologOn;
        step([&] { w.autologStop(); });
        if (running)
            workbook::TellSheetFull(info.MaxRows);
    }
}

void writeRow(KTXYZCode::LiveRowWindow& w, int16_t channel, RowSteps& step)
{
    // Comes first because the sheet chosen below has to exist in the layout for the current log
    // type.
    step([] { KTXYZCode::UpdateSheetLayoutForLogType(); });
    if (step.ended() || (channel != 1 && channel != 2))
        return;
    const auto ch = size_t(channel);
    const int mode = ChannelMode.Current[ch];
    // A resolution code outside 0 to 3 finds no table.
    auto code = [](double d) { return d >= 0 && d <= 3 && d == std::floor(d) ? int(d) : -2; };
    // Stays -1 for mV and Rel mV, matching their table entries. The -2 for a bad code matches no
    // entry, so such a reading writes no row.
    int resolution = -1;
    if (mode == 0) {
        resolution = code(PhSetups[ch].Resolution);
    } else if (mode == 3) {
        const QString unit = IseSetups[ch].UnitText;
        // The graph offers the Ion units the rows were written in.
        if (!unit.trimmed().isEmpty())
            step([&] { AddPlotIonUnit(int16_t(channel), unit); });
        resolution = code(IseSetups[ch].Resolution);
    }
    const RowTable* table = LiveRowTable(mode, resolution);
    if (!table || step.ended())
        return;

    Workbook& book = w.book();
    // Four sheets per channel in mode order: channel 1 pH is sheet 1, channel 2 Ion is (2 - 1) * 4
    // + 3 + 1 = 8.
    const int sheet = (channel - 1) * 4 + mode + 1;
    // A sheet the workbook lacks (an Ion reading of the RQ 1977, a layout
    // that failed): the row is refused, never written on the sheet on show.
    bool selected = false;
    try {
        // Caught here rather than run as a step, because the code has to know whether the sheet
        // was selected before it writes anything.
        book.SetSheet(sheet);
        selected = true;
    } catch (const basic::RuntimeError& e) {
        if (!g_refusalTold[ch]) {
            g_refusalTold[ch] = true;
            // Thrown again inside a step so the refusal is reported like any other error, once per
            // channel until a row succeeds or ResetRefusedRows is called.
            step([&] { throw e; });
        }
    }
    if (!selected)
        return;

    const ChannelReadingRecord& reading = ChannelReading[ch];
    // A reference into the sheet table, so the increment below moves the sheet's own counter.
    int32_t& cur = Globals::SheetTable[size_t(sheet)].CurRow;
    if (reading.Valid) {
        if (cur >= kLastRow) {
            // No further row fits: the last row is kept and logging stops.
            step([] { basic::raise(basic::Err::Overflow); });
            step([&] { w.autologStop(); });
            return;
        }
        // The sheet could be selected again, so a later refusal will be reported anew.
        g_refusalTold[ch] = false;
        // Raised before the cells are written; a row cut short by a cancelled dialog still counts,
        // and the next reading goes below it.
        ++cur;
        const int row = cur;
        // Date and time come from the shared last sample, which must be set before the reading is
        // appended.
        step([&] { book.SetTextRC(row, 1, Globals::LastSample.SampleDate); });
        step([&] { book.SetTextRC(row, 2, Globals::LastSample.SampleTime); });
        WriteRowCells(*table, LiveRowInput(channel), book, row, step);
        // A cancelled row also skips the font, the cursor and the full-sheet check.
        if (step.ended())
            return;
    }
    finishRow(w, book, sheet, cur, step);
}

} // namespace

const RowTable* LiveRowTable(int mode, int resolution)
{
    // Needs an exact match: mV and Rel mV must be asked for with -1, and pH with 3 finds nothing.
    // Callers must handle null.
    for (const RowTable& t : liveTables())
        if (t.mode == mode && t.resolution == resolution)
            return &t;
    return nullptr;
}

const RowTable* LotRowTable(int mode, int resolution)
{
    // Modes without a resolution take every code; an unknown code of pH or
    // Ion finds the table without the value cell.
    if (mode == 0 && (resolution < 0 || resolution > 2))
        resolution = -1;
    else if (mode == 3 && (resolution < 0 || resolution > 3))
        resolution = -1;
    else if (mode == 1 || mode == 2)
        resolution = -1;
    // After the mapping above, modes 0 to 3 find a table for any code; pH with 7, for instance,
    // gets the -1 entry. Other modes return null.
    for (const RowTable& t : lotTables())
        if (t.mode == mode && t.resolution == resolution)
            return &t;
    return nullptr;
}

QString MaskedNumber(const QString& text, const char* mask)
{
    // The text is read as a number first, so the mask and not the record decides how many decimals
    // show.
    return basic::Format(basic::Val(text), QString::fromLatin1(mask));
}

QString TemperatureLimitText(int16_t flag, const QString& unitText)
{
    if (flag != 1 && flag != 2)
        return {};
    const bool portable = Globals::PortableMode == 1;
    struct Unit {
        int bench, portable;
        const char* above;
        const char* below;
    };
    // The same two limits in three units: 120 °C is 248 °F or 393.15 K, and -20 °C is -4 °F or
    // 253.15 K. The dictionary numbers name the unit in bench and portable mode.
    static const Unit units[] = {{181, 276, "120.0 ", "-20.0 "}, {441, 277, "248.0 ", "-4.0 "},
                                 {499, 290, "393.15 ", "253.15 "}};
    const QString name = unitText.trimmed();
    // The unit is recognised by its displayed text in the current dictionary, ignoring blanks
    // around it. A text that matches none gives an empty limit.
    for (const Unit& u : units)
        if (name == app::D(portable ? u.portable : u.bench))
            return QString::fromLatin1(flag == 1 ? u.above : u.below) + unitText;
    return {};
}

void RowSteps::failed(int number, const QString& description)
{
    Globals::DataModified = true;
    Globals::LastError = {number, description, m_source};
    // A cancelled dialog ends the row without a message. Other errors are shown and do not set the
    // ended mark, so the following cells are still tried.
    if (number == basic::Err::DialogCancelled) {
        m_ended = true;
        return;
    }
    platform::ui::MsgBox(QString::number(number) + QStringLiteral("   ") + m_source + QStringLiteral(" - ")
                             + description,
                         platform::ui::Mb::OKOnly);
}

void WriteRowCells(const RowTable& table, const RowInput& in, Workbook& book, int row, RowSteps& step)
{
    // A new writer for each row starts with an empty separator, so nothing carries over from the
    // row before.
    RowWriter w{table, in, book, row, step, {}};
    for (const RowStep& s : table.steps) {
        // Checked before each step, so the cells written before a cancel remain in the sheet.
        if (step.ended())
            return;
        w.run(s);
    }
}

RowInput RecordRowInput(const ChannelReadingRecord& r, const ChannelGlpRecord& g)
{
    RowInput in;
    in.ph = r.PhText;
    in.mv = r.MvText;
    in.relMv = r.RelMvText;
    in.ion = r.IonText;
    in.temperature = r.TemperatureText;
    in.tempSource = r.TempSource;
    // Slot 0 is a filler so that the tables' flag numbers 1 to 3 index directly. The main state
    // serves pH, Rel mV and Ion alike, since a row has just one of them as its main value.
    in.flags = {0, r.MainValueState, r.MvState, r.TemperatureState};
    in.hold = r.Hold;
    in.phOffset = g.PhOffset;
    in.phSlope = g.PhSlope;
    in.bufferCount = g.PhBufferCount;
    // Copies all five slots whatever the counts say; the row steps apply the counts when writing.
    for (size_t n = 1; n <= 5; ++n) {
        in.bufferPh[n] = g.PhBuffers[n].PhValue;
        in.bufferResolution[n] = g.PhBuffers[n].Resolution;
        in.standards[n] = g.IseStandards[n].Concentration;
    }
    in.relMvOffset = g.RelMvOffset;
    in.molarWeight = g.IseMolarWeight;
    in.iseSlope = g.IseSlope;
    in.standardCount = g.IseStandardCount;
    return in;
}

RowInput LiveRowInput(int channel)
{
    // Guards the per-channel arrays; any other channel gets a default input rather than an index
    // outside 1 and 2.
    if (channel != 1 && channel != 2)
        return RowInput();
    const auto ch = size_t(channel);
    RowInput in = RecordRowInput(ChannelReading[ch], ChannelGlp[ch]);
    // Added here because the two records do not supply it; other users of RecordRowInput have to
    // fill in the unit themselves.
    in.ionUnit = IseSetups[ch].UnitText;
    return in;
}

void AppendReading(KTXYZCode::LiveRowWindow& w, int16_t channel)
{
    // The name appears as the source in the error messages and in LastError.
    RowSteps step(QStringLiteral("RQ197X"));
    writeRow(w, channel, step);
    // Set even when no row was written, for instance after a refused sheet.
    Globals::DataModified = true;
}

void AppendReading(int16_t channel)
{
    // Without an attached link there is no workbook to write to, and the reading is dropped
    // silently.
    if (benchlink::Link* link = KTXYZCode::AttachedLink()) {
        ViewWindow w(link->view());
        AppendReading(w, channel);
    }
}

void ResetRefusedRows()
{
    // Clears the mark for both channels, so the next refused row is reported again.
    g_refusalTold = {};
}

} // namespace RQ197X
