#pragma once
// The calibration (GLP) record and the instrument information of the
// connected bench meter: one instance of each for the whole run. The reply
// decoders of the bench families fill them; the GLP reports and the live row
// writers read them. Date values are date serials of the run-time layer
// (days since 30 December 1899, the fraction the time of day).
#include <QString>
#include <array>
#include <cstdint>

// One calibration buffer.
struct GlpBuffer {
    QString Value;          // the buffer's pH value as the decoder formatted it
    QString Date;           // regional short-date text
    QString Time;           // "hh:mm" or "hh:mm:ss"
    QString Flag;           // "N" / "O": the buffer carries a date and a time
    int16_t FlagCode = 0;
    QString Resolution;     // "0.1", "0.01", ...
    QString FlagText;       // status text (KTXYZCode::GlpStatusText)
};

struct GlpRecord {
    // Header.
    int16_t SectionMask = 0;
    int16_t RelMvSectionFlag = 0;
    int16_t EcSectionFlag = 0;
    int16_t NaClSectionFlag = 0;
    int16_t ExpiryDaysLeft = 0;
    int16_t ExpiryState = 0;          // GlpExpiry values

    // pH calibration.
    double CalDate = 0;
    double CalTime = 0;
    QString PhOffset;
    QString PhSlope;
    int16_t BufferCount = 0;
    // Buffers(1) to Buffers(5); index 0 is unused.
    std::array<GlpBuffer, 6> Buffers{};

    // Status and resolution.
    int16_t StatusCode = 0;
    QString StatusText;
    QString ResolutionCode;
    QString ResolutionText;

    // pH check codes.
    QString PhCheckKindText;
    QString PhCheck2Code;
    QString PhCheck2Text;             // kept by the reset
    QString PhCheck1Code;
    QString PhCheck1Text;             // kept by the reset

    // Rel mV calibration.
    double RelMvCalDate = 0;
    double RelMvCalTime = 0;
    QString RelMvOffset;

    // EC calibration.
    double EcCalDate = 0;
    double EcCalTime = 0;
    QString EcCalStandard;
    QString EcText2;
    QString EcCellConstant;
    QString EcTempCoefficient;
    QString EcCalTemperature;
    int16_t EcTempCompCode = 0;
    QString EcTempCompText;

    // NaCl calibration.
    double NaClCalDate = 0;
    double NaClCalTime = 0;
    QString NaClText1;
    QString NaClCellConstant;
    QString NaClText3;
    QString NaClCalTemperature;
    int16_t NaClTempCompCode = 0;
    QString NaClTempCompText;

    // ISE calibration (the fields marked "kept" survive the reset).
    double IseCalDate = 0;
    double IseCalTime = 0;
    QString IseSlope;
    QString IseStandard1Flag;         // kept
    int16_t IseStandard1FlagCode = 0; // kept
    QString IseStandard1Value;
    double IseStandard1Date = 0;      // kept
    double IseStandard1Time = 0;      // kept
    QString IseStandard1FlagText;     // kept
    QString IseOffset1;
    QString IseStandard2Value;
    QString IseStandard2Flag;         // kept
    int16_t IseStandard2FlagCode = 0; // kept
    double IseStandard2Date = 0;      // kept
    double IseStandard2Time = 0;      // kept
    QString IseStandard2FlagText;     // kept
    QString IseOffset2;
    int16_t IseStandardCount = 0;     // kept
    QString IseSetting;               // kept
    double Section8Date = 0;
    double Section8Time = 0;
    QString Section8Value;
};

struct InstrumentInfoRecord {
    QString CalExpiryDays;
    QString InfoText2;
    QString TdsSetting;
    QString InfoText4;
    QString InfoText5;
    QString InstrumentId;
    double InfoTime = 0;
    double InfoDate = 0;
    QString SettingsFlagsText;
    QString InfoText10;
    QString CustomBuffer1Text;
    QString CustomBuffer2Text;
    QString IseSettingText;
    QString LanguageText;
    QString OnOffSettingText;
    QString TemperatureUnitText;
    QString GramsPerLitreSetting;
    QString InfoText18;
};

// Values of GlpRecord::ExpiryState.
namespace GlpExpiry {
constexpr int16_t NoPeriod = 1;   // the meter sets no expiry period
constexpr int16_t Valid = 2;      // not expired; also the value after the reset
constexpr int16_t Expired = 3;
} // namespace GlpExpiry

namespace Globals {
// The connected bench meter's calibration record and instrument information
// (the RQ 997 / 999 / 996 keep theirs in RQ99XGlpData instead).
inline GlpRecord GlpData;
inline InstrumentInfoRecord InstrumentInfo;
} // namespace Globals

namespace KTXYZCode {
// Gives every field of GlpData its reset value; the fields marked "kept" keep
// what they hold.
void ResetGLPData();
void ResetGLPData(GlpRecord& glp);
// Empties the texts of InstrumentInfo; InfoTime 00:00:00, InfoDate
// 1 January 2006.
void ResetInstrumentInfo();
void ResetInstrumentInfo(InstrumentInfoRecord& info);
// Status text of a buffer or ISE standard from its one- or two-digit
// hexadecimal status code; a one-digit code is made two digits in the
// caller's variable. Only single bits are recognised; never fails.
QString GlpStatusText(QString& code);
} // namespace KTXYZCode
