// The decode dispatcher, the RQ 779 reading decoder and the LCD clears of the
// KTXYZ family.
//
// The RQ 779 reading reply (without STX and ETX): character 1 the mode as one
// hexadecimal digit (its bit value 8: the calibration data changed; the rest
// is ReadingMode, 0 to 2 the pH resolutions), character 2 a flag, characters
// 3 and 4 the range characters of the two values ("R" in range, "U" / "O"
// out of range), then the pH field and the temperature field in tenths, cut
// by row 1 of the field tables ("00RR  7.01200250": pH 7.012 at 25.0).
// A refusal is exactly one CAN or one NAK, or a text beginning with "ERR".
#include "families/ktxyz/KTXYZLink.h"

#include "families/ktxyz/KTXYZCommands.h"

#include "app/Conversions.h"
#include "app/Globals.h"
#include "bench/BenchGlobals.h"
#include "bench/link/BenchLink.h"
#include "glp/GlpRecord.h"
#include "glp/GlpReports.h"
#include "platform/basic/Basic.h"
#include "workbook/Services.h"
#include "workbook/WorkbookGlobals.h"

#include <QRegularExpression>
#include <optional>

namespace KTXYZCode {

namespace {

using basic::Mid;
using workbook::CallFunction;
using workbook::CallProcedure;

QString dict(int n)
{
    return n >= 0 && n < Globals::DictTexts.size() ? Globals::DictTexts[n] : QString();
}

benchlink::BenchView* view()
{
    benchlink::Link* link = AttachedLink();
    return link ? &link->view() : nullptr;
}

const QString Dashes = QStringLiteral("----");

// Sets one caption; a label that cannot be set is passed over and the next
// one is set.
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

// A value field as the meter writes it: blanks around an optional sign,
// digits and a point as the decimal separator, whatever the regional
// settings say (read by the regional rules, a comma locale would take every
// reading for "----").
bool isMeterNumber(const QString& field)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return number.match(field).hasMatch();
}

bool isRefusal(const QString& r)
{
    return r == QString(CAN) || r == QString(NAK) || basic::UCase(basic::Left(r, 3)) == u"ERR";
}

// The RQ 987 / RQ 981 and RQ 986 clears.
void clearNew987(bool rq986)
{
    const QString T = dict(181);
    const int16_t mode = Globals::ReadingMode;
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
        setValues(Dashes, Dashes, Dashes, {});
        setUnits(QStringLiteral("ppm"), QStringLiteral("mV"), T, {});
    } else if (!rq986) {
        setUnits({}, {}, {}, {});
    }
    repaintLcd0();
}

} // namespace

// ---- dispatcher and RQ 779 decoder ---------------------------------------------------

void LcdRefresh()
{
    if (!Globals::ReadingValid)
        return;
    const QString m = Globals::CurrentModel.trimmed();
    if (m == u"RQ 779")
        LcdRefreshRQ779();
    else if (m == u"RQ 776")
        CallProcedure(QStringLiteral("KTXYZCode.LcdRefreshRQ776"));
    else if (m == u"RQ 794" || m == u"RQ 799" || m == u"RQ 797" || m == u"KT 704" || m == u"KT 724"
             || m == u"KT 734" || m == u"KT 754")
        CallProcedure(QStringLiteral("KTXYZCode.LcdRefreshKT7X4"));
    else if (m == u"RQ 984")
        CallProcedure(QStringLiteral("KTXYZCode.LcdRefreshRQ984New"));
    else if (m == u"RQ 987")
        CallProcedure(QStringLiteral("KTXYZCode.LcdRefreshRQ987New"));
    else if (m == u"RQ 986")
        CallProcedure(QStringLiteral("KTXYZCode.LcdRefreshRQ986New"));
    else if (m == u"RQ 981")
        CallProcedure(QStringLiteral("KTXYZCode.LcdRefreshRQ981New"));
    else if (m == u"RQ 56867R" || m == u"RQ 56887R" || m == u"RQ 56869R" || m == u"RQ 56889R")
        CallProcedure(QStringLiteral("RQ56XYZ.LcdRefresh"));
}

void LcdRefreshRQ779()
{
    using namespace Globals;
    ReadingRaw1.clear();
    ReadingRaw2.clear();
    ReadingRawTemp.clear();
    ReadingText1.clear();
    ReadingText2.clear();
    ReadingTempText.clear();
    const QString r = LastSample.Reply;
    if (SkipReading) {
        if (SkipCount > 0)
            --SkipCount;
        else
            SkipReading = false;
        return;
    }
    try {
        LastReadingReply = r;
        if (isRefusal(r)) {
            setValues(Dashes, Dashes, {}, {});
            return;
        }
        QString digit = Mid(r, 1, 1);
        ReadingMode = Util::HexPairToByte(digit);
        if (ReadingMode & 8) {
            if (AllowReRead) {
                if (BenchCommand(QStringLiteral("GLP")) != -1)
                    return;
                ResetGLPData();
                if (CallFunction<int16_t, QString&>(QStringLiteral("Numeric.DecodeGlpRecord"), int16_t(1),
                                                    LastSample.Reply) == 0)
                    GlpReport();
            }
            ReadingMode = int16_t(ReadingMode - 8);
        }
        ReadingFlagText = Mid(r, 2, 1);
        ReadingRange1 = Mid(r, 3, 1);
        ReadingRange2 = Mid(r, 4, 1);
        if (ReadingMode != PrevReadingMode) {
            CallProcedure(QStringLiteral("KTXYZCode.SetModeView"));
            PrevReadingMode = ReadingMode;
        }
        QString mask;
        switch (ReadingMode) {
        case 0: mask = QStringLiteral("###0.000"); break;
        case 1: mask = QStringLiteral("###0.00"); break;
        case 2: mask = QStringLiteral("###0.0"); break;
        default: return;
        }
        const int w1 = ReadingFieldWidths[1][1];
        ReadingRaw1 = Mid(r, 5, w1);
        ReadingRaw2 = Mid(r, 5 + w1, ReadingFieldWidths[1][2]);
        if (ReadingRange1 == u"R") {
            ReadingText1 = isMeterNumber(ReadingRaw1)
                               ? basic::Format(basic::Val(ReadingRaw1) / ReadingFieldDivisors[1][1], mask)
                               : Dashes;
        } else if (ReadingRange1 == u"U" || ReadingRange1 == u"O") {
            ReadingText1 = Dashes;
        }
        if (isMeterNumber(ReadingRaw2))
            ReadingText2 = basic::Format(basic::Val(ReadingRaw2) / ReadingFieldDivisors[1][2], QStringLiteral("##0.0"));
        else
            ReadingText2 = basic::Format(basic::Val(ReadingRaw2), Dashes);
        setLcd(0, ReadingText1);
        setLcd(1, ReadingText2);
    } catch (const basic::RuntimeError&) {
        // What was set so far stays.
    }
}

// ---- LCD clears --------------------------------------------------------------------

void LcdClear_RQ779()
{
    setValues(Dashes, Dashes, {}, {});
    const int16_t mode = Globals::ReadingMode;
    if (mode >= 0 && mode <= 2)
        setUnits(QStringLiteral("pH"), dict(181), {}, {});
    else
        setUnits({}, {}, {}, {});
    repaintLcd0();
}

void LcdClear_RQ984()
{
    LcdClear_RQ779();
}

void LcdClear_RQ776()
{
    setValues(Dashes, Dashes, Dashes, {});
    const QString T = dict(181);
    const int16_t mode = Globals::ReadingMode;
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
    if (auto* v = view())
        basic::PassOver([&] { v->setRQ79XMsgLabel(QString(), false); });
    TempUnitLabel = dict(TemperatureUnit == 0 ? 441 : 181);
    const QString& T = TempUnitLabel;
    // (LCD(2), units) by mode; no units: the unit labels stay as they are.
    struct Row {
        bool lcd2Dashes;
        std::optional<std::array<QString, 4>> units;
    };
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
    clearNew987(true);
}

} // namespace KTXYZCode
