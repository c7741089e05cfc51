// The decode dispatcher of the new-protocol models (and of the thermometers
// that share the bench link's road), the LCD panel's write helpers and the
// LCD clears of the KTXYZ family. The decoders are in KTXYZReadings.cpp.
#include "families/ktxyz/KTXYZLink.h"

#include "families/ktxyz/KTXYZCommands.h"
#include "families/ktxyz/KTXYZPanel.h"
#include "families/ktxyz/KTXYZReadings.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "views/FamilyLink.h"
#include "platform/basic/Basic.h"
#include "platform/book/Workbook.h"
#include "workbook/Family.h"
#include "workbook/WorkbookGlobals.h"

#include <QRegularExpression>
#include <optional>

namespace KTXYZCode {

namespace {

using namespace panel;
using basic::Mid;

// Looked up anew by every helper instead of being kept, because there may be no attached link. The
// helpers below test for null and then do nothing, so the clears can run without a window.
benchlink::BenchView* view()
{
    benchlink::Link* link = AttachedLink();
    return link ? &link->view() : nullptr;
}

// The RQ 987 / RQ 981 and RQ 986 clears.
void clearNew987(bool rq986)
{
    // Dictionary entry 181 serves as the temperature unit label in the clears of this file.
    const QString T = D(181);
    const int16_t mode = Globals::ReadingMode;
    // Modes 0 to 2 share one display: a pH and a temperature, with the other two fields emptied.
    if (mode >= 0 && mode <= 2) {
        setValues(Dashes, Dashes, {}, {});
        setUnits(QStringLiteral("pH"), T, {}, {});
    } else if (mode == 3) {
        setValues(Dashes, Dashes, {}, {});
        setUnits(QStringLiteral("mV"), T, {}, {});
    } else if (mode == 4) {
        setValues(Dashes, Dashes, Dashes, {});
        setUnits(QStringLiteral("Rel mV"), QStringLiteral("mV"), T, {});
    } else if (mode == 5 && rq986) {
        // Only the RQ 986 has this mode; for the RQ 987 and RQ 981 mode 5 falls to the last
        // branch.
        setValues(Dashes, Dashes, Dashes, {});
        setUnits(QStringLiteral("ppm"), QStringLiteral("mV"), T, {});
    } else if (!rq986) {
        // In a mode without a display of its own the RQ 987 and RQ 981 lose their unit labels but
        // keep their values. The RQ 986 keeps both.
        setUnits({}, {}, {}, {});
    }
    // Runs for every mode, after the labels have been set, so the repaint comes last.
    repaintLcd0();
}

} // namespace

namespace panel {

void setLcd(int i, const QString& caption)
{
    if (auto* v = view())
        basic::PassOver([&] { v->setLcd(i, caption); });
}

void setUm(int i, const QString& caption)
{
    if (auto* v = view())
        basic::PassOver([&] { v->setUm(i, caption); });
}

void repaintLcd0()
{
    if (auto* v = view())
        basic::PassOver([&] { v->refreshLcd(0); });
}

void setUnits(const QString& u0, const QString& u1, const QString& u2, const QString& u3)
{
    // All four labels are written at each call, so a mode with fewer units passes empty texts, and
    // no label of an earlier mode is left standing.
    setUm(0, u0);
    setUm(1, u1);
    setUm(2, u2);
    setUm(3, u3);
}

void setValues(const QString& l0, const QString& l1, const QString& l2, const QString& l3)
{
    setLcd(0, l0);
    setLcd(1, l1);
    setLcd(2, l2);
    setLcd(3, l3);
}

void setWarningLabel(const QString& caption, bool visible)
{
    if (auto* v = view())
        basic::PassOver([&] { v->setRQ79XMsgLabel(caption, visible); });
}

void selectSheet(int n)
{
    if (auto* v = view())
        basic::PassOver([&] { v->F1Book1().SetSheet(n); });
}

bool isMeterNumber(const QString& field)
{
    // Takes a plain decimal number with an optional sign and spaces around it: "-12.5", "7." and
    // ".5" match, while "", "----", "1,5" and "1e5" do not. The anchors make the whole field
    // count, so a number with other characters beside it fails.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return number.match(field).hasMatch();
}

bool isRefusal(const QString& r)
{
    // CAN or NAK counts only when it is the whole reply, whereas an error text is known by its
    // first three letters in any case, so "Err6" is a refusal.
    return r == QString(CAN) || r == QString(NAK) || basic::UCase(basic::Left(r, 3)) == u"ERR";
}

} // namespace panel

// ---- dispatcher and RQ 779 decoder ---------------------------------------------------

void LcdRefresh()
{
    // Without a valid reading the panel keeps what it shows; emptying it is the work of the
    // LcdClear functions.
    if (!Globals::ReadingValid)
        return;
    // The name must match exactly once trimmed. A model missing from this chain is passed over
    // silently, so a new model needs its branch here as well as its decoder.
    const QString m = Globals::CurrentModel.trimmed();
    if (m == u"RQ 779")
        LcdRefreshRQ779();
    else if (m == u"RQ 776")
        LcdRefreshRQ776();
    else if (m == u"RQ 794" || m == u"RQ 799" || m == u"RQ 797" || m == u"KT 704" || m == u"KT 724"
             || m == u"KT 734" || m == u"KT 754")
        LcdRefreshKT7X4();
    else if (m == u"RQ 984")
        LcdRefreshRQ984New();
    else if (m == u"RQ 987")
        LcdRefreshRQ987New();
    else if (m == u"RQ 986")
        LcdRefreshRQ986New();
    else if (m == u"RQ 981")
        LcdRefreshRQ981New();
    else if (m == u"RQ 56867R" || m == u"RQ 56887R" || m == u"RQ 56869R" || m == u"RQ 56889R")
        workbook::family::ThermometerLcdRefresh();
}

// ---- LCD clears --------------------------------------------------------------------

void LcdClear_RQ779()
{
    // The dashes go in whatever the mode; only the unit labels depend on it.
    setValues(Dashes, Dashes, {}, {});
    const int16_t mode = Globals::ReadingMode;
    if (mode >= 0 && mode <= 2)
        setUnits(QStringLiteral("pH"), D(181), {}, {});
    else
        setUnits({}, {}, {}, {});
    repaintLcd0();
}

void LcdClear_RQ984()
{
    // The RQ 984 shows the same two fields as the RQ 779, so a change to that clear applies to
    // both models.
    LcdClear_RQ779();
}

void LcdClear_RQ776()
{
    setValues(Dashes, Dashes, Dashes, {});
    const QString T = D(181);
    const int16_t mode = Globals::ReadingMode;
    // A mode outside 0 to 4 meets none of the tests and leaves the unit labels as they were.
    if (mode >= 0 && mode <= 2)
        setUnits(QStringLiteral("pH"), QStringLiteral("mV"), T, {});
    else if (mode == 3)
        setUnits(QStringLiteral("mV"), T, {}, {});
    else if (mode == 4)
        setUnits(QStringLiteral("Rel mV"), QStringLiteral("mV"), T, {});
}

void LcdClear_RQ79X()
{
    using namespace Globals;
    setLcd(0, Dashes);
    setLcd(1, Dashes);
    setLcd(2, Dashes);
    setLcd(3, {});
    // A warning belongs to the reading that raised it, so it is hidden together with the old
    // values.
    if (auto* v = view())
        basic::PassOver([&] { v->setRQ79XMsgLabel(QString(), false); });
    // Stored in the shared global as well as used here: entry 441 for unit 0, entry 181 for any
    // other. It must be set before the table below, which copies it through T.
    TempUnitLabel = D(TemperatureUnit == 0 ? 441 : 181);
    const QString& T = TempUnitLabel;
    // (LCD(2), units) by mode; no units: the unit labels stay as they are.
    struct Row {
        // True for the modes whose third field is a value; false for modes 6 to 10, which show
        // only a value and a temperature.
        bool lcd2Dashes;
        std::optional<std::array<QString, 4>> units;
    };
    // Stands for a mode outside 0 to 10: three dashes and untouched units, the same as mode 2.
    Row row{true, std::nullopt};
    switch (ReadingMode) {
    case 0:
    case 1: row = {true, std::array<QString, 4>{QStringLiteral("pH"), QStringLiteral("mV"), T, {}}}; break;
    case 2: row = {true, std::nullopt}; break;
    case 3:
    case 4: row = {true, std::array<QString, 4>{QStringLiteral("Rel mV"), QStringLiteral("mV"), T, {}}}; break;
    case 5: row = {true, std::array<QString, 4>{QStringLiteral("ppm"), QStringLiteral("mV"), T, {}}}; break;
    case 6: row = {false, std::array<QString, 4>{QStringLiteral("mS"), T, {}, {}}}; break;
    case 7: row = {false, std::array<QString, 4>{QStringLiteral("ppm"), T, {}, {}}}; break;
    case 8:
    case 9: row = {false, std::array<QString, 4>{QStringLiteral("%"), T, {}, {}}}; break;
    case 10: row = {false, std::array<QString, 4>{QStringLiteral("ppm"), T, {}, {}}}; break;
    default: break;
    }
    setLcd(2, row.lcd2Dashes ? Dashes : QString());
    // An absent set differs from a set of empty texts: the first keeps the old labels, the second
    // would write empty ones over them.
    if (row.units)
        setUnits((*row.units)[0], (*row.units)[1], (*row.units)[2], (*row.units)[3]);
}

void LcdClear_RQ987()
{
    clearNew987(false);
}

void LcdClear_RQ981()
{
    clearNew987(false);
}

void LcdClear_RQ986()
{
    // The flag adds the ppm display of mode 5, which the other two models do not have.
    clearNew987(true);
}

} // namespace KTXYZCode
