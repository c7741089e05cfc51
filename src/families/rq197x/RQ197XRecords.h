#pragma once
// The records of the RQ 1977 (one channel) and RQ 1979 (two channels): the
// last reading, the calibration (GLP) data, the four setups and the factory
// data of each channel, the channel modes and the family's run-wide values.
// Channels are numbered 1 and 2 (index 0 is unused). One GUI thread reads and
// writes them.
#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <cstdint>

namespace RQ197X {

// ---- readings ---------------------------------------------------------------

struct ChannelReadingRecord {
    // A reading that may be shown: parsed, and flagging neither a setup nor a
    // calibration change.
    bool Valid = false;
    QString ReplyText;
    QString RecordBytes;             // the reply decoded, one character per byte
    QString TimeStampText = QStringLiteral("0");
    int16_t TempSource = 255;
    QDate ReadingDate{1969, 12, 31};
    QTime ReadingTime{0, 0, 0};
    QString PhText, MvText, RelMvText, IonText, TemperatureText;
    double StatusWord = 0;
    QString Bytes25To28;
    int16_t Mode = 0;                // 0 pH, 1 mV, 2 Rel mV, 3 Ion
    // The calibration block of pH, ISE or Rel mV is to be read again (set and
    // cleared by the change re-read of a sample).
    bool PhGlpChanged = false, IonGlpChanged = false, MvGlpChanged = false;
    bool GlpChanged = false, SetupChanged = false, Hold = false, Alarm = false, OutOfCalRange = false;
    // 0 in range, 1 above, 2 below (temperature: 0 and 3 show the value).
    int16_t MainValueState = 0, MvState = 0, TemperatureState = 0;
    QString TempSourceText;
};

// ---- calibration (GLP) data -----------------------------------------------

struct GlpHeaderRecord {
    int16_t Channel = 0, HeaderWord2 = 0, HeaderWord3 = 0, Mode = 0;
    QString Text1, Text2, Text3, Text4, Text5, Text6;
};

struct PhBufferRecord {
    QString MilliVolts, PhValue, ExtraValue1, ExtraValue2, ExtraValue3;
    int16_t BufferType = 0;
    QString BufferTypeText, Temperature;
    int16_t TemperatureSource = 0;
    QString TemperatureSourceText;
    double TimeStamp = 0;
    QDate Date{2000, 1, 1};
    QTime Time{0, 0, 0};
    double Resolution = 0;           // 0 two decimals, 1 three decimals
    int16_t ExtraWord1 = 0;
    double ExtraWord2 = 0;
};

struct IseStandardRecord {
    QString MilliVolts, Concentration, ExtraValue1, Temperature;
    double TemperatureSource = 0;
    QString TemperatureSourceText;
    double TimeStamp = 0;
    QDate Date{2000, 1, 1};
    QTime Time{0, 0, 0};
    double ExtraWord1 = 0, ExtraWord2 = 0;
};

struct ChannelGlpRecord {
    QString RawHeader;
    GlpHeaderRecord Header;
    QString RawPhBlock;
    int16_t PhBufferCount = 0;
    std::array<PhBufferRecord, 6> PhBuffers{};          // 1 to 5
    QString PhOffset, PhExtraValue1;
    double PhTimeStamp = 0;
    QDate PhDate{2000, 1, 1};
    QTime PhTime{0, 0, 0};
    QString PhExtraValue2;
    std::array<QString, 8> PhExtraValues{};             // 1 to 7
    std::array<QString, 5> PhSegmentSlopes{};           // 1 to 4
    QString PhSlope, PhGradedPercent, PhGradeText;
    double PhExtraNumber = 0;
    QString RawIseBlock;
    int16_t IseUnit = 0, IseStandardCount = 0;
    std::array<IseStandardRecord, 6> IseStandards{};    // 1 to 5
    QString IseName, IseMolarWeight;
    double IseChargeCode = 0, IseExtraWord = 0;
    QString IseExtraValue1, IseExtraValue2;
    double IseTimeStamp = 0;
    QDate IseDate{2000, 1, 1};
    QTime IseTime{0, 0, 0};
    QString IseChargeText;
    std::array<QString, 5> IseSegmentSlopes{};          // 1 to 4
    QString IseSlope;
    double IseExtraNumber = 0;
    QString RawRelMvBlock, RelMvOffset;
    double RelMvTimeStamp = 0;
    QDate RelMvDate{2000, 1, 1};
    QTime RelMvTime{0, 0, 0};
    bool PhStatusFlag = false;       // status bit 5 of the channel's last reading
    bool IseStatusFlag = false;      // status bit 6
};

struct RQ197XLotInfoRecord {
    int16_t Channel = 0;
    GlpHeaderRecord Header;
};

// ---- setups -------------------------------------------------------------------
// A field named after a dictionary number carries the entry that labels it in
// the setup report.

struct PhSetupRecord {
    double Resolution = 0, SecondResolution = 0, Choice506 = 0, Choice480 = 0;
    QString Text478;
    double Number527 = 0, Choice479 = 0, Choice481 = 0;
    QString Value483, Value482;
    double Seconds502 = 0, Seconds501 = 0, Choice508 = 0;
    QString Value484;
    double Word47 = 0, Word49 = 0, Word51 = 0, Word53 = 0, Word55 = 0, Choice509 = 0;
    QString ResolutionText, SecondResolutionText, Choice506Text, Choice479Text, Choice480Text, Choice481Text,
        Choice508Text, Choice509Text;
    QString RawReply;
};

struct RelMvSetupRecord {
    double Word0 = 0, Word2 = 0;
    QString Value528;
    double Number8 = 0;
    QString Text478;
    double Number527 = 0, Choice479 = 0, Choice480 = 0, Choice481 = 0;
    QString Value483, Value482, Value546, Value545;
    double Word47 = 0, Word49 = 0, Word51 = 0, Word53 = 0, Word55 = 0;
    QString Choice479Text, Choice480Text, Choice481Text;
    QString RawReply;
};

struct IseSetupRecord {
    double Resolution = 0;
    QString ResolutionText;
    double Choice473 = 0, UnitCode = 0;
    QString Text475, Text478;
    double Number527 = 0, Choice479 = 0, Choice480 = 0, Choice481 = 0;
    QString Value483, Value482;
    double Choice487 = 0;
    QString Value484;
    double Seconds502 = 0, Seconds501 = 0, Choice508 = 0;
    double Word60 = 0, Word62 = 0, Word64 = 0, Word66 = 0, Word68 = 0, Choice488 = 0;
    QString MolarMass;
    double Charge = 0;
    QString Choice473Text, UnitText, UnitLongText, Choice479Text, Choice480Text, Choice481Text, Choice487Text,
        Choice508Text, Choice488Text, ChargeText;
    QString RawReply;
};

struct CommonSetupRecord {
    QString RawReply;
    QString Temperature;
    double TempUnit = 0, TempSource = 0;
    QString TempUnitText, TempSourceText;
    double Choice537 = 0;
    QString Choice537Text;
};

// ---- factory data ---------------------------------------------------------------

struct FactoryMvCalRecord {
    QString Value1Text = QStringLiteral("0"), Value2Text = QStringLiteral("0");
    double Number1 = 0, Number2 = 0, TimeStamp = 0, State = 0;
    QDate CalDate{2000, 1, 1};
    QTime CalTime{0, 0, 0};
};

struct FactoryTempCalRecord {
    QString Number1Text = QStringLiteral("0"), Number2Text = QStringLiteral("0"), Number3Text = QStringLiteral("0");
    double TimeStamp = 0, State = 0;
    QDate CalDate{2000, 1, 1};
    QTime CalTime{0, 0, 0};
};

struct FactoryRecord {
    QString FactoryText;
    double FactoryNumber = 0;
    std::array<FactoryMvCalRecord, 3> FactoryMvCal{};
    std::array<FactoryTempCalRecord, 3> FactoryTempCal{};
    bool StatusBit4 = false;
};

// ---- run-wide values ---------------------------------------------------------

struct ChannelModeRecord {
    std::array<int16_t, 3> Current{0, 1, 1};
    // The mode last shown on the LCD panel; 255 (no mode) after a connect.
    std::array<int16_t, 3> Previous{0, 255, 255};
};

struct RQ197XReplyRecord {
    QString Reply;
    // The reply came as hexadecimal pairs (data); a status letter ("O", "T",
    // "W", "N") never does.
    bool Hex = false;
};

inline std::array<ChannelReadingRecord, 3> ChannelReading{};
inline std::array<ChannelGlpRecord, 3> ChannelGlp{};
inline std::array<PhSetupRecord, 3> PhSetups{};
inline std::array<RelMvSetupRecord, 3> RelMvSetups{};
inline std::array<IseSetupRecord, 3> IseSetups{};
inline std::array<CommonSetupRecord, 3> CommonSetups{};
inline FactoryRecord FactoryData;
inline RQ197XLotInfoRecord RQ197XLotInfo;
inline ChannelModeRecord ChannelMode;
// 1 for the RQ 1977, 2 for the RQ 1979: the bound of every channel loop.
inline int16_t RQ197XChannelCount = 0;
// "ppt", "ppm", "ppb", "mg/mL", "mol/L", "mmol/L", "%w/v" at 1 to 7.
inline std::array<QString, 8> IonUnitNames{};
// An exchange runs on the bench port.
inline bool RQ197XBusy = false;
// Extra reply time of the bench transaction by baud rate, ms.
inline int32_t BaudExtraTime = 0;
// The decoded reply of the last accepted exchange.
inline RQ197XReplyRecord RQ197XReply;

} // namespace RQ197X
