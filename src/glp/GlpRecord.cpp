/*
 * Puts the calibration record and the instrument information into their starting state and
 * translates status codes into text. The forms without arguments apply the same reset to the
 * global instances. A decoder that relies on reset values has to run the reset before it stores
 * anything, since the reset overwrites without looking at what is there.
 */
#include "glp/GlpRecord.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "platform/basic/Basic.h"

namespace {

using app::D;

const QString CrLf = QStringLiteral("\r\n");

} // namespace

namespace KTXYZCode {

void ResetGLPData()
{
    ResetGLPData(Globals::GlpData);
}

// A field that is not assigned here carries its value over from the reply before, so a field added
// to GlpRecord needs a line here unless it is meant to survive.
void ResetGLPData(GlpRecord& g)
{
    g.SectionMask = 0;
    g.RelMvSectionFlag = 0;
    g.EcSectionFlag = 0;
    g.NaClSectionFlag = 0;
    g.ExpiryDaysLeft = 0;
    // glpfields::expiryStep writes the state only for a missing or a run-out period, so a valid
    // calibration shows as Valid only because of this value.
    g.ExpiryState = GlpExpiry::Valid;

    const double jan2000 = basic::DateSerial(2000, 1, 1);
    g.CalDate = jan2000;
    g.CalTime = 0;
    g.PhOffset.clear();
    g.PhSlope.clear();
    g.BufferCount = 0;
    const QString bufferDate = basic::FormatDate(basic::DateSerial(2004, 1, 1), QStringLiteral("Short Date"));
    const QString bufferTime = basic::FormatDate(0.0, QStringLiteral("Long Time"));
    // Starts at 1 because the buffers are numbered as in the replies; element 0 is left alone.
    for (int b = 1; b <= 5; ++b) {
        GlpBuffer& x = g.Buffers[b];
        x.Value.clear();
        x.Date = bufferDate;
        x.Time = bufferTime;
        x.Flag = QStringLiteral("D");
        x.FlagCode = 0;
        x.Resolution = QStringLiteral("0.1");
        x.FlagText.clear();
    }
    g.StatusCode = 0;
    g.StatusText.clear();
    g.ResolutionCode.clear();
    g.ResolutionText.clear();
    g.PhCheckKindText.clear();
    g.PhCheck2Code.clear();
    g.PhCheck1Code.clear();

    g.RelMvCalDate = jan2000;
    g.RelMvCalTime = 0;
    g.RelMvOffset = QStringLiteral("0.0");

    g.EcCalDate = jan2000;
    g.EcCalTime = 0;
    g.EcCalStandard.clear();
    g.EcText2.clear();
    g.EcCellConstant.clear();
    g.EcTempCoefficient.clear();
    g.EcCalTemperature.clear();
    g.EcTempCompCode = 0;
    g.EcTempCompText.clear();

    g.NaClCalDate = jan2000;
    g.NaClCalTime = 0;
    g.NaClText1 = QStringLiteral("1.000");
    g.NaClCellConstant.clear();
    g.NaClText3.clear();
    g.NaClCalTemperature.clear();
    g.NaClTempCompCode = 0;
    g.NaClTempCompText.clear();

    g.IseCalDate = jan2000;
    g.IseCalTime = 0;
    g.IseSlope.clear();
    g.IseStandard1Value.clear();
    g.IseOffset1.clear();
    g.IseStandard2Value.clear();
    g.IseOffset2.clear();
    g.Section8Date = jan2000;
    g.Section8Time = 0;
    g.Section8Value.clear();
}

void ResetInstrumentInfo()
{
    ResetInstrumentInfo(Globals::InstrumentInfo);
}

void ResetInstrumentInfo(InstrumentInfoRecord& i)
{
    // The list holds pointers, so the loop empties the record's own strings and not copies.
    for (QString* s : {&i.CalExpiryDays, &i.InfoText2, &i.TdsSetting, &i.InfoText4, &i.InfoText5,
                       &i.InstrumentId, &i.SettingsFlagsText, &i.InfoText10, &i.CustomBuffer1Text,
                       &i.CustomBuffer2Text, &i.IseSettingText, &i.LanguageText, &i.OnOffSettingText,
                       &i.TemperatureUnitText, &i.GramsPerLitreSetting, &i.InfoText18})
        s->clear();
    i.InfoTime = 0;
    i.InfoDate = basic::DateSerial(2006, 1, 1);
}

QString GlpStatusText(QString& code)
{
    // The cases are decimal while the code is hexadecimal: "20" arrives as 32. A combination such
    // as "03" matches no case and gives an empty text.
    switch (Util::HexPairToByte(code)) {
    case 1:
        return D(221) + CrLf + QStringLiteral("     ") + D(223);
    case 2:
        return D(224);
    case 4:
        return D(221);
    case 8:
        return D(421);
    case 32:
        return D(222) + CrLf + QStringLiteral("     ") + D(223);
    default:
        return QString();
    }
}

} // namespace KTXYZCode
