// The RQ 988 live rows: each logged sample (an autolog step or Log Sample)
// becomes a row of the sheet of its measuring mode, written by the shared
// steps of the bench meters' live row writers with the RQ 988's own sheet
// table, layout switch and six branches (pH, mV, Rel mV, EC, TDS, NaCl).
//
// A reply the meter refused, and a sample taken while the readings after a
// range change are being skipped, is written as a refused row ("----"): the
// decoded fields then still hold the reading before the change.
#include "families/rq988/RQ988Code.h"

#include "core/Globals.h"
#include "views/FamilyLink.h"
#include "families/ktxyz/KTXYZLiveRowsCore.h"
#include "platform/basic/Basic.h"
#include "platform/basic/Format.h"
#include "platform/book/Workbook.h"
#include "workbook/RQ988Globals.h"

#include <cmath>

namespace RQ988Code {

namespace {

using KTXYZCode::liverows::Branch;
using KTXYZCode::liverows::DateForm;
using KTXYZCode::liverows::Row;
using app::D;

const QString Dashes = QStringLiteral("----");

// The k-th character from the end of a raw text is a point.
bool pointAt(const QString& raw, int k)
{
    return raw.size() >= k && raw.at(raw.size() - k) == QLatin1Char('.');
}

double valueOf(const QString& raw)
{
    return basic::Val(raw);
}

QString phRule(const QString& raw)
{
    if (!IsMeterNumber(raw))
        return Dashes;
    const bool three = !pointAt(raw, 3) && pointAt(raw, 4);
    return basic::Format(valueOf(raw), three ? QStringLiteral("###0.000") : QStringLiteral("###0.00"));
}

QString mvRule(const QString& raw)
{
    if (!IsMeterNumber(raw))
        return Dashes;
    const double v = valueOf(raw);
    return basic::Format(v, std::fabs(v) < 700 ? QStringLiteral("####0.0") : QStringLiteral("####0"));
}

QString conductivityRule(const QString& raw)
{
    if (!IsMeterNumber(raw))
        return Dashes;
    const double v = valueOf(raw);
    if (Globals::RQ988Range == 2)
        return basic::Format(v * 1000, QStringLiteral("####0"));
    return basic::Format(v, pointAt(raw, 3)   ? QStringLiteral("####0.00")
                            : pointAt(raw, 2) ? QStringLiteral("####0.0")
                                              : QStringLiteral("####0"));
}

QString naclRule(const QString& raw)
{
    return IsMeterNumber(raw) ? basic::Format(valueOf(raw), QStringLiteral("###0.0")) : Dashes;
}

QString temperatureRule(const QString& raw)
{
    return IsMeterNumber(raw) ? basic::Format(valueOf(raw), QStringLiteral("##0.0")) : Dashes;
}

// The number an "O" or "U" remark names: the shown value, for EC and TDS in
// the meter's own unit (mS or g/L in range 2).
QString remarkNumber(const QString& raw, const QString& shown, bool conductivity)
{
    if (!conductivity || !IsMeterNumber(raw))
        return shown;
    const double v = valueOf(raw);
    if (pointAt(raw, 3) || (Globals::RQ988Range == 2 && !pointAt(raw, 2)))
        return basic::Format(v, QStringLiteral("#0.00"));
    if (pointAt(raw, 2))
        return basic::Format(v, QStringLiteral("#0.0"));
    return shown;
}

// One value with its status into its column; an "O" or "U" remark goes into
// the remarks cell, replacing it (the first value) or after `separator`.
void statusValue(const Row& r, int col, int remarks, const QString& status, const QString& raw,
                 QString (*rule)(const QString&), const QString& unit, bool first, const QString& separator,
                 bool conductivity = false)
{
    const QString s = status.toUpper();
    const QString shown = rule(raw);
    if (s == QLatin1String("R")) {
        r.text(col, shown);
        return;
    }
    if (s != QLatin1String("O") && s != QLatin1String("U"))
        return;
    r.text(col, Dashes);
    const QString remark = D(s == QLatin1String("O") ? 228 : 219) + u' '
                           + remarkNumber(raw, shown, conductivity) + u' ' + unit;
    r.text(remarks, first ? remark : r.text(remarks) + separator + remark);
}

// The separator of a later remark: "; " when the first value left one.
QString separatorOf(const Row& r, int remarks)
{
    return r.text(remarks).isEmpty() ? QString() : QStringLiteral("; ");
}

// Column 4 of the EC, TDS and NaCl rows with its limits of 0 and 60 degrees.
void temperatureLimit(const Row& r, int remarks, const QString& separator)
{
    const QString& raw = Globals::RQ988Reading.RawValue2;
    const QString& code = Globals::RQ988Reading.TempCode;
    if (!IsMeterNumber(raw)) {
        r.text(4, Dashes);
        return;
    }
    const double t = valueOf(raw);
    const QString shown = basic::Format(t, QStringLiteral("###0.0"));
    const bool limited = code == QLatin1String("1") || code == QLatin1String("2");
    auto append = [&](const QString& remark) { r.text(remarks, r.text(remarks) + separator + remark); };
    if (t < -10) {
        r.text(4, Dashes);
        if (code == QLatin1String("1"))
            append(D(329));
        else if (code == QLatin1String("2"))
            r.text(remarks, D(219) + QStringLiteral(" -10.0 ") + D(181));
    } else if (t < 0) {
        if (limited) {
            r.text(4, shown);
            append(D(219) + QStringLiteral(" 0.0 ") + D(181));
        }
    } else if (t > 60) {
        if (limited) {
            r.text(4, shown);
            append(D(228) + QStringLiteral(" 60.0 ") + D(181));
        }
    } else {
        r.text(4, shown);
    }
}

// The kind of temperature measurement of the reading; an unknown code keeps
// the text of the row before.
const QString& tempCodeText()
{
    QString& text = Globals::RQ988Reading.TempCodeText;
    const QString& code = Globals::RQ988Reading.TempCode;
    if (code == QLatin1String("0"))
        text = D(296);
    else if (code == QLatin1String("1"))
        text = D(294);
    else if (code == QLatin1String("2"))
        text = D(295);
    return text;
}

struct ModeRow {
    int remarks;        // the notes column
    int refusedLast;    // last "----" column of a refused reply
    void (*cells)(const Row& r, int remarks);
};

void phCells(const Row& r, int remarks)
{
    const auto& x = Globals::RQ988Reading;
    statusValue(r, 3, remarks, x.Status1, x.RawValue1, phRule, r.caption(0), true, {});
    statusValue(r, 4, remarks, x.Status2, x.RawValue2, mvRule, r.caption(1), false, separatorOf(r, remarks));
    r.text(5, temperatureRule(x.TemperatureText));
    r.text(6, tempCodeText());
    const GlpRecord& g = Globals::GlpData;
    r.text(7, g.PhOffset);
    r.text(8, g.PhSlope);
    r.text(9, g.Buffers[1].Value);
    if (g.SectionMask > 1)
        r.text(10, g.Buffers[2].Value);
    if (g.SectionMask > 2)
        r.text(11, g.Buffers[3].Value);
}

void mvCells(const Row& r, int remarks)
{
    const auto& x = Globals::RQ988Reading;
    statusValue(r, 3, remarks, x.Status1, x.RawValue1, mvRule, r.caption(0), true, {});
    r.text(4, temperatureRule(x.RawValue2));
}

void relMvCells(const Row& r, int remarks)
{
    const auto& x = Globals::RQ988Reading;
    statusValue(r, 3, remarks, x.Status1, x.RawValue1, mvRule, r.caption(0), true, {});
    statusValue(r, 4, remarks, x.Status2, x.RawValue2, mvRule, r.caption(1), false, separatorOf(r, remarks));
    r.text(5, temperatureRule(x.TemperatureText));
    r.text(6, Globals::GlpData.RelMvOffset);
}

// EC (no extra column), TDS (the TDS factor) and NaCl rows.
template <int Mode>
void conductivityCells(const Row& r, int remarks)
{
    const auto& x = Globals::RQ988Reading;
    const bool two = Globals::RQ988Range == 2;
    if (Mode == 5)
        statusValue(r, 3, remarks, x.Status1, x.RawValue1, naclRule, r.caption(0), true, {});
    else
        statusValue(r, 3, remarks, x.Status1, x.RawValue1, conductivityRule,
                    Mode == 3 ? (two ? QStringLiteral("mS") : QStringLiteral("µS"))
                              : (two ? QStringLiteral("g/L") : QStringLiteral("ppm")),
                    true, {}, true);
    temperatureLimit(r, remarks, separatorOf(r, remarks));
    r.text(5, tempCodeText());
    const GlpRecord& g = Globals::GlpData;
    r.text(6, g.EcCalStandard);
    r.text(7, g.EcText2);
    if (Mode == 5) {
        r.text(8, g.NaClCellConstant);
        r.text(9, g.NaClText1);
        return;
    }
    r.text(8, g.EcCellConstant);
    if (Mode == 4)
        r.text(9, Globals::InstrumentInfo.TdsSetting);
}

// Per mode 0 to 5: the notes column, the refused cells and the cells.
const ModeRow kRows[6] = {
    {12, 5, phCells},
    {5, 4, mvCells},
    {7, 5, relMvCells},
    {9, 4, conductivityCells<3>},
    {10, 4, conductivityCells<4>},
    {10, 5, conductivityCells<5>},
};

// The bench window of the attached link.
class ViewWindow final : public KTXYZCode::LiveRowWindow {
public:
    explicit ViewWindow(benchlink::BenchView& v) : m_view(v) {}
    platform::book::Workbook& book() override { return m_view.F1Book1(); }
    QString unitCaption(int i) const override { return m_view.um(i); }
    void autologStop() override { m_view.autolog_stop(); }

private:
    benchlink::BenchView& m_view;
};

} // namespace

void AppendReading(KTXYZCode::LiveRowWindow& w)
{
    using namespace Globals;
    KTXYZCode::liverows::WriterState state;
    state.liveLayout = [] {
        if (CurrentModel.trimmed() == QLatin1String("RQ 988")) {
            RQ988SheetMode = 1;
            SetSheetsForSource();
        }
    };
    state.rows = &RQ988SheetTable;
    state.mode = RQ988Mode;
    state.date = RQ988LastSample.SampleDate;
    state.time = RQ988LastSample.SampleTime;
    state.good = !IsErrorReply(RQ988ReplyText) && !RQ988ReadingSkipped;
    state.source = QStringLiteral("RQ988Code");
    KTXYZCode::liverows::RunWriter(w, state, [](int16_t mode) -> Branch {
        if (mode < 0 || mode > 5)
            return {};
        const ModeRow& m = kRows[mode];
        return {mode + 1, mode == 0 ? DateForm::Formatted : DateForm::Entered, [&m](const Row& r) {
                    if (!r.good) {
                        for (int c = 3; c <= m.refusedLast; ++c)
                            r.text(c, Dashes);
                        return;
                    }
                    m.cells(r, m.remarks);
                }};
    });
}

void AppendReading()
{
    if (benchlink::Link* link = AttachedLink()) {
        ViewWindow w(link->view());
        AppendReading(w);
    }
}

} // namespace RQ988Code
