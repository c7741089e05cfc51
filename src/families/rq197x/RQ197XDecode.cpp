/*
 * Turns the meter's fixed binary blocks into the family's shared records. The tables in the first
 * half hold each block's layout; the parsers after them check the channel, pick the raw text and
 * run the tables over it, long blocks in stretches: a head, the repeated parts, then a tail.
 * ParseReading and ParseLotRecord are handed their text, while the other parsers read text that
 * must already be kept in a record. A reading's status word also sets calibration and factory
 * flags, and its mode is used by ParseCommonSetup, so the reading is decoded first. A failed parse
 * keeps the fields it had reached.
 */
#include "families/rq197x/RQ197XDecode.h"

#include "families/rq197x/RQ197XFields.h"
#include "families/rq197x/RQ197XFrame.h"
#include "families/rq197x/RQ197XLcd.h"
#include "families/rq197x/RQ197XRecords.h"
#include "families/rq197x/RQ197XShared.h"

#include "core/ModelText.h"
#include "platform/basic/Number.h"

#include <QStringList>

namespace RQ197X {

namespace {

using fields::CodeText;
using fields::Field;
using fields::Kind;
using fields::Value;

// The channel number is used directly as an index into the per-channel arrays, so every access has
// to pass this test first. Index 0 is not a channel.
bool validChannel(int channel)
{
    return channel == 1 || channel == 2;
}

// Stores of the common kinds, as captureless lambdas of a table.
#define STORE(R, expr) [](R& r, const Value& v) -> bool { expr; return true; }

// ---- reading record ---------------------------------------------------------

const Field<ChannelReadingRecord> kReading[] = {
    {0, Kind::Count, STORE(ChannelReadingRecord, {
         r.TimeStampText = QString::number(qint64(v.number));
         r.ReadingDate = ReadingStampDate(v.number);
         r.ReadingTime = ReadingStampTime(v.number);
     })},
    {4, Kind::Float, STORE(ChannelReadingRecord, r.PhText = v.text)},
    {8, Kind::Float, STORE(ChannelReadingRecord, r.MvText = v.text)},
    {12, Kind::Float, STORE(ChannelReadingRecord, r.RelMvText = v.text)},
    {16, Kind::Float, STORE(ChannelReadingRecord, r.IonText = v.text)},
    {20, Kind::Float, STORE(ChannelReadingRecord, r.TemperatureText = v.text)},
    {24, Kind::Raw4, STORE(ChannelReadingRecord, r.Bytes25To28 = v.text)},
    {28, Kind::Count, STORE(ChannelReadingRecord, r.StatusWord = v.number)},
};

// ---- GLP header ---------------------------------------------------------------

const Field<GlpHeaderRecord> kHeader[] = {
    {0, Kind::Integer, [](GlpHeaderRecord& r, const Value& v) -> bool {
         // Kind::Integer already limits the number to 32767, so this refuses just that one value:
         // adding 1 to it would not fit the 16-bit Channel.
         if (v.number >= 32767)
             return false;
         // The meter counts channels from 0 and the records from 1: a stored 0 becomes channel 1.
         // A decoded channel is therefore never 0, which ParseLotGlpHeader relies on.
         r.Channel = int16_t(v.number + 1);
         return true;
     }},
    {2, Kind::Integer, STORE(GlpHeaderRecord, r.HeaderWord2 = int16_t(v.number))},
    {4, Kind::Integer, STORE(GlpHeaderRecord, r.HeaderWord3 = int16_t(v.number))},
    {6, Kind::Integer, STORE(GlpHeaderRecord, r.Mode = int16_t(v.number))},
    {8, Kind::Text11, STORE(GlpHeaderRecord, r.Text1 = v.text)},
    {19, Kind::Text11, STORE(GlpHeaderRecord, r.Text2 = v.text)},
    {30, Kind::Text11, STORE(GlpHeaderRecord, r.Text3 = v.text)},
    {41, Kind::Text11, STORE(GlpHeaderRecord, r.Text4 = v.text)},
    {52, Kind::Text11, STORE(GlpHeaderRecord, r.Text5 = v.text)},
    {63, Kind::Text11, STORE(GlpHeaderRecord, r.Text6 = v.text)},
};

// ---- pH block -----------------------------------------------------------------

const CodeText kBufferTypes[] = {{0, 465, nullptr}, {1, 463, nullptr}, {2, 462, nullptr}, {3, 465, nullptr}};

// Offsets count from the start of one buffer, and the last field ends at 36 + 2 = 38, the step
// ParsePhGlp uses between buffers. The 100 given to TemperatureSourceText stands where a reading
// passes its mode; it cannot be mistaken for one, because a decoded mode is 0 to 3. The ISE
// standards pass 102 in the same way.
const Field<PhBufferRecord> kBuffer[] = {
    {0, Kind::Float, STORE(PhBufferRecord, r.MilliVolts = v.text)},
    {4, Kind::Float, STORE(PhBufferRecord, r.PhValue = v.text)},
    {8, Kind::Float, STORE(PhBufferRecord, r.ExtraValue1 = v.text)},
    {12, Kind::Float, STORE(PhBufferRecord, r.ExtraValue2 = v.text)},
    {16, Kind::Float, STORE(PhBufferRecord, r.ExtraValue3 = v.text)},
    {20, Kind::Integer, STORE(PhBufferRecord, r.BufferType = int16_t(v.number)), kBufferTypes,
     &PhBufferRecord::BufferTypeText},
    {22, Kind::Float, STORE(PhBufferRecord, r.Temperature = v.text)},
    {26, Kind::Integer, STORE(PhBufferRecord, {
         r.TemperatureSource = int16_t(v.number);
         r.TemperatureSourceText = TemperatureSourceText(r.TemperatureSource, 100);
     })},
    {28, Kind::Count, STORE(PhBufferRecord, {
         r.TimeStamp = v.number;
         r.Date = TimeStampDate(v.number);
         r.Time = TimeStampTime(v.number);
     })},
    {32, Kind::Word, STORE(PhBufferRecord, r.Resolution = v.number)},
    {34, Kind::Integer, STORE(PhBufferRecord, r.ExtraWord1 = int16_t(v.number))},
    {36, Kind::Word, STORE(PhBufferRecord, r.ExtraWord2 = v.number)},
};

// The count has a table of its own because the buffers lie between it and the rest of the
// channel's pH fields.
const Field<ChannelGlpRecord> kPhCount[] = {
    {0, Kind::Integer, STORE(ChannelGlpRecord, r.PhBufferCount = int16_t(v.number))},
};

// The index counts from 1, in the record as in the offset: PH_EXTRA(1) is at 208 and PH_EXTRA(7)
// at 208 + 24 = 232, ending at 236 where the segment slopes begin.
#define PH_EXTRA(i) {208 + 4 * ((i) - 1), Kind::Float, STORE(ChannelGlpRecord, r.PhExtraValues[i] = v.text)}
// PH_SEGMENT(4) is at 236 + 12 = 248 and ends at 252, the offset of PhSlope.
#define PH_SEGMENT(j) {236 + 4 * ((j) - 1), Kind::Float, STORE(ChannelGlpRecord, r.PhSegmentSlopes[j] = v.text)}

// These offsets count from the start of the whole pH block, not from the end of the buffers: 2 for
// the count and 5 buffers of 38 give 192. A change to the buffer layout moves all of them.
const Field<ChannelGlpRecord> kPhTail[] = {
    {192, Kind::Float, STORE(ChannelGlpRecord, r.PhOffset = v.text)},
    {196, Kind::Float, STORE(ChannelGlpRecord, r.PhExtraValue1 = v.text)},
    {200, Kind::Count, STORE(ChannelGlpRecord, {
         r.PhTimeStamp = v.number;
         r.PhDate = TimeStampDate(v.number);
         r.PhTime = TimeStampTime(v.number);
     })},
    {204, Kind::Float, STORE(ChannelGlpRecord, r.PhExtraValue2 = v.text)},
    PH_EXTRA(1), PH_EXTRA(2), PH_EXTRA(3), PH_EXTRA(4), PH_EXTRA(5), PH_EXTRA(6), PH_EXTRA(7),
    PH_SEGMENT(1), PH_SEGMENT(2), PH_SEGMENT(3), PH_SEGMENT(4),
    {252, Kind::Float, STORE(ChannelGlpRecord, r.PhSlope = v.text)},
    {256, Kind::Float, STORE(ChannelGlpRecord, {
         r.PhGradedPercent = v.text;
         r.PhGradeText = PhGradeText(basic::Val(v.text));
     })},
    {260, Kind::Count, STORE(ChannelGlpRecord, r.PhExtraNumber = v.number)},
};

// ---- ISE block ------------------------------------------------------------------

const Field<IseStandardRecord> kStandard[] = {
    {0, Kind::Float, STORE(IseStandardRecord, r.MilliVolts = v.text)},
    {4, Kind::Float, STORE(IseStandardRecord, r.Concentration = v.text)},
    {8, Kind::Float, STORE(IseStandardRecord, r.ExtraValue1 = v.text)},
    {12, Kind::Float, STORE(IseStandardRecord, r.Temperature = v.text)},
    {16, Kind::Integer, STORE(IseStandardRecord, {
         r.TemperatureSource = v.number;
         r.TemperatureSourceText = TemperatureSourceText(int(v.number), 102);
     })},
    {18, Kind::Count, STORE(IseStandardRecord, {
         r.TimeStamp = v.number;
         r.Date = TimeStampDate(v.number);
         r.Time = TimeStampTime(v.number);
     })},
    {22, Kind::Word, STORE(IseStandardRecord, r.ExtraWord1 = v.number)},
    {24, Kind::Word, STORE(IseStandardRecord, r.ExtraWord2 = v.number)},
};

// These two words take 4 characters, so the first standard starts at 4. Five standards of 26 then
// end at 134, the first offset of kIseTail.
const Field<ChannelGlpRecord> kIseHead[] = {
    {0, Kind::Integer, STORE(ChannelGlpRecord, r.IseUnit = int16_t(v.number))},
    {2, Kind::Integer, STORE(ChannelGlpRecord, r.IseStandardCount = int16_t(v.number))},
};

// The code is an index, not the charge itself: code 0 reads "2" and code 3 reads "-2". The ISE
// calibration block and the ISE setup share this table.
const CodeText kCharges[] = {{0, 0, "2"}, {1, 0, "1"}, {2, 0, "-1"}, {3, 0, "-2"}};

// Counts from 1 like the pH macros: slope 4 is at 165 + 12 = 177 and ends at 181, where IseSlope
// starts.
#define ISE_SEGMENT(j) {165 + 4 * ((j) - 1), Kind::Float, STORE(ChannelGlpRecord, r.IseSegmentSlopes[j] = v.text)}

// The 11-character name at 134 puts the next field at 145, so the numbers after it are not
// aligned. They have to be read by offset, not by laying a struct over the block.
const Field<ChannelGlpRecord> kIseTail[] = {
    {134, Kind::Text11, STORE(ChannelGlpRecord, r.IseName = v.text)},
    {145, Kind::Float, STORE(ChannelGlpRecord, r.IseMolarWeight = v.text)},
    {149, Kind::Word, STORE(ChannelGlpRecord, r.IseChargeCode = v.number), kCharges, &ChannelGlpRecord::IseChargeText},
    {151, Kind::Word, STORE(ChannelGlpRecord, r.IseExtraWord = v.number)},
    {153, Kind::Float, STORE(ChannelGlpRecord, r.IseExtraValue1 = v.text)},
    {157, Kind::Float, STORE(ChannelGlpRecord, r.IseExtraValue2 = v.text)},
    {161, Kind::Count, STORE(ChannelGlpRecord, {
         r.IseTimeStamp = v.number;
         r.IseDate = TimeStampDate(v.number);
         r.IseTime = TimeStampTime(v.number);
     })},
    ISE_SEGMENT(1), ISE_SEGMENT(2), ISE_SEGMENT(3), ISE_SEGMENT(4),
    {181, Kind::Float, STORE(ChannelGlpRecord, r.IseSlope = v.text)},
    {185, Kind::Count, STORE(ChannelGlpRecord, r.IseExtraNumber = v.number)},
};

// ---- Rel mV block -----------------------------------------------------------------

const Field<ChannelGlpRecord> kRelMv[] = {
    {0, Kind::Count, STORE(ChannelGlpRecord, {
         r.RelMvTimeStamp = v.number;
         r.RelMvDate = TimeStampDate(v.number);
         r.RelMvTime = TimeStampTime(v.number);
     })},
    {4, Kind::Float, STORE(ChannelGlpRecord, r.RelMvOffset = v.text)},
};

// ---- setups -------------------------------------------------------------------------

const CodeText kPhResolution[] = {{0, 0, "X.X"}, {1, 0, "X.XX"}, {2, 0, "X.XXX"}};
const CodeText kSecondResolution[] = {{0, 0, "X.XX"}, {1, 0, "X.XXX"}};
// With a dictionary number above 0 the literal stays null and is not looked at: code 0 here takes
// its text from dictionary entry 507, code 1 from entry 86.
const CodeText k506[] = {{0, 507, nullptr}, {1, 86, nullptr}};
// This table and the two after it serve the pH, Rel mV and ISE setups alike, so a changed entry
// shows in three records.
const CodeText k480[] = {{0, 493, nullptr}, {1, 494, nullptr}, {2, 495, nullptr}};
const CodeText k479[] = {{0, 491, nullptr}, {1, 492, nullptr}};
const CodeText k481[] = {{0, 174, nullptr}, {1, 497, nullptr}, {2, 498, nullptr}};
const CodeText k508[] = {{0, 502, nullptr}, {1, 501, nullptr}, {2, 174, nullptr}};
const CodeText k509[] = {{0, 492, nullptr}, {1, 503, nullptr}, {2, 489, nullptr}};
const CodeText kIseResolution[] = {{0, 0, "X"}, {1, 0, "X.X"}, {2, 0, "X.XX"}, {3, 0, "X.XXX"}};
const CodeText k473[] = {{0, 468, nullptr}, {1, 469, nullptr}, {2, 470, nullptr}, {3, 471, nullptr}, {4, 472, nullptr}};
const CodeText k487[] = {{0, 174, nullptr}, {1, 173, nullptr}};
const CodeText k488[] = {{0, 489, nullptr}, {1, 490, nullptr}};
const CodeText kTempUnit[] = {{0, 181, nullptr}, {1, 441, nullptr}, {2, 499, nullptr}};
const CodeText k537[] = {{0, 496, nullptr}, {1, 540, nullptr}};

// Ion units: the short name of the LCD and the rows, the long name of the
// setup report.
struct IonUnit {
    const char* shortName;
    const char* longName;
};
// The unit code is the position in this array, so the order must not change, and the bound of 7 in
// kIseSetup has to follow its length. Code 3 has a short name, "mg/mL", but an empty long one. The
// escaped bytes are the UTF-8 micro sign, which is why the names are read with fromUtf8.
const IonUnit kIonUnits[] = {{"ppt", "ppt(g/L)"}, {"ppm", "ppm(mg/L)"}, {"ppb", "ppb(\xC2\xB5g/L)"}, {"mg/mL", ""},
                             {"mol/L", "M(mol/L)"}, {"mmol/L", "mmol/L"}, {"%w/v", "%w/v"}};

// The fields follow one another without padding: Text478 at 8 takes 11 characters, so the next
// word is at 19. Widening or inserting a field shifts each later offset. The last word ends at 59.
const Field<PhSetupRecord> kPhSetup[] = {
    {0, Kind::Word, STORE(PhSetupRecord, r.Resolution = v.number), kPhResolution, &PhSetupRecord::ResolutionText},
    {2, Kind::Word, STORE(PhSetupRecord, r.SecondResolution = v.number), kSecondResolution,
     &PhSetupRecord::SecondResolutionText},
    {4, Kind::Word, STORE(PhSetupRecord, r.Choice506 = v.number), k506, &PhSetupRecord::Choice506Text},
    {6, Kind::Word, STORE(PhSetupRecord, r.Choice480 = v.number), k480, &PhSetupRecord::Choice480Text},
    {8, Kind::Text11, STORE(PhSetupRecord, r.Text478 = v.text)},
    {19, Kind::Word, STORE(PhSetupRecord, r.Number527 = v.number)},
    {21, Kind::Word, STORE(PhSetupRecord, r.Choice479 = v.number), k479, &PhSetupRecord::Choice479Text},
    {23, Kind::Word, STORE(PhSetupRecord, r.Choice481 = v.number), k481, &PhSetupRecord::Choice481Text},
    {25, Kind::Float, STORE(PhSetupRecord, r.Value483 = v.text)},
    {29, Kind::Float, STORE(PhSetupRecord, r.Value482 = v.text)},
    {33, Kind::Count, STORE(PhSetupRecord, r.Seconds502 = v.number)},
    {37, Kind::Count, STORE(PhSetupRecord, r.Seconds501 = v.number)},
    {41, Kind::Word, STORE(PhSetupRecord, r.Choice508 = v.number), k508, &PhSetupRecord::Choice508Text},
    {43, Kind::Float, STORE(PhSetupRecord, r.Value484 = v.text)},
    {47, Kind::Word, STORE(PhSetupRecord, r.Word47 = v.number)},
    {49, Kind::Word, STORE(PhSetupRecord, r.Word49 = v.number)},
    {51, Kind::Word, STORE(PhSetupRecord, r.Word51 = v.number)},
    {53, Kind::Word, STORE(PhSetupRecord, r.Word53 = v.number)},
    {55, Kind::Word, STORE(PhSetupRecord, r.Word55 = v.number)},
    {57, Kind::Word, STORE(PhSetupRecord, r.Choice509 = v.number), k509, &PhSetupRecord::Choice509Text},
};

// The same choices as in the pH setup appear here at other offsets and in another order, so
// offsets cannot be copied between the setup tables. The block ends at 57.
const Field<RelMvSetupRecord> kRelMvSetup[] = {
    {0, Kind::Word, STORE(RelMvSetupRecord, r.Word0 = v.number)},
    {2, Kind::Word, STORE(RelMvSetupRecord, r.Word2 = v.number)},
    {4, Kind::Float, STORE(RelMvSetupRecord, r.Value528 = v.text)},
    {8, Kind::Count, STORE(RelMvSetupRecord, r.Number8 = v.number)},
    {12, Kind::Text11, STORE(RelMvSetupRecord, r.Text478 = v.text)},
    {23, Kind::Word, STORE(RelMvSetupRecord, r.Number527 = v.number)},
    {25, Kind::Word, STORE(RelMvSetupRecord, r.Choice479 = v.number), k479, &RelMvSetupRecord::Choice479Text},
    {27, Kind::Word, STORE(RelMvSetupRecord, r.Choice480 = v.number), k480, &RelMvSetupRecord::Choice480Text},
    {29, Kind::Word, STORE(RelMvSetupRecord, r.Choice481 = v.number), k481, &RelMvSetupRecord::Choice481Text},
    {31, Kind::Float, STORE(RelMvSetupRecord, r.Value483 = v.text)},
    {35, Kind::Float, STORE(RelMvSetupRecord, r.Value482 = v.text)},
    {39, Kind::Float, STORE(RelMvSetupRecord, r.Value546 = v.text)},
    {43, Kind::Float, STORE(RelMvSetupRecord, r.Value545 = v.text)},
    {47, Kind::Word, STORE(RelMvSetupRecord, r.Word47 = v.number)},
    {49, Kind::Word, STORE(RelMvSetupRecord, r.Word49 = v.number)},
    {51, Kind::Word, STORE(RelMvSetupRecord, r.Word51 = v.number)},
    {53, Kind::Word, STORE(RelMvSetupRecord, r.Word53 = v.number)},
    {55, Kind::Word, STORE(RelMvSetupRecord, r.Word55 = v.number)},
};

// The longest of the setups, ending at 76 + 2 = 78. The unit has no code table because a table
// fills one companion text and the unit needs two, so its store function does the lookup.
const Field<IseSetupRecord> kIseSetup[] = {
    {0, Kind::Word, STORE(IseSetupRecord, r.Resolution = v.number), kIseResolution, &IseSetupRecord::ResolutionText},
    {2, Kind::Word, STORE(IseSetupRecord, r.Choice473 = v.number), k473, &IseSetupRecord::Choice473Text},
    {4, Kind::Word, STORE(IseSetupRecord, {
         r.UnitCode = v.number;
         if (v.number >= 0 && v.number < 7) {
             // A code of 7 or more skips both names and leaves them as they were, the same rule a
             // code table follows. Code 1 gives "ppm" and "ppm(mg/L)".
             r.UnitText = QString::fromUtf8(kIonUnits[int(v.number)].shortName);
             r.UnitLongText = QString::fromUtf8(kIonUnits[int(v.number)].longName);
         }
     })},
    {6, Kind::Text11, STORE(IseSetupRecord, r.Text475 = v.text)},
    {17, Kind::Text11, STORE(IseSetupRecord, r.Text478 = v.text)},
    {28, Kind::Word, STORE(IseSetupRecord, r.Number527 = v.number)},
    {30, Kind::Word, STORE(IseSetupRecord, r.Choice479 = v.number), k479, &IseSetupRecord::Choice479Text},
    {32, Kind::Word, STORE(IseSetupRecord, r.Choice480 = v.number), k480, &IseSetupRecord::Choice480Text},
    {34, Kind::Word, STORE(IseSetupRecord, r.Choice481 = v.number), k481, &IseSetupRecord::Choice481Text},
    {36, Kind::Float, STORE(IseSetupRecord, r.Value483 = v.text)},
    {40, Kind::Float, STORE(IseSetupRecord, r.Value482 = v.text)},
    {44, Kind::Word, STORE(IseSetupRecord, r.Choice487 = v.number), k487, &IseSetupRecord::Choice487Text},
    {46, Kind::Float, STORE(IseSetupRecord, r.Value484 = v.text)},
    {50, Kind::Count, STORE(IseSetupRecord, r.Seconds502 = v.number)},
    {54, Kind::Count, STORE(IseSetupRecord, r.Seconds501 = v.number)},
    {58, Kind::Word, STORE(IseSetupRecord, r.Choice508 = v.number), k508, &IseSetupRecord::Choice508Text},
    {60, Kind::Word, STORE(IseSetupRecord, r.Word60 = v.number)},
    {62, Kind::Word, STORE(IseSetupRecord, r.Word62 = v.number)},
    {64, Kind::Word, STORE(IseSetupRecord, r.Word64 = v.number)},
    {66, Kind::Word, STORE(IseSetupRecord, r.Word66 = v.number)},
    {68, Kind::Word, STORE(IseSetupRecord, r.Word68 = v.number)},
    {70, Kind::Word, STORE(IseSetupRecord, r.Choice488 = v.number), k488, &IseSetupRecord::Choice488Text},
    {72, Kind::Float, STORE(IseSetupRecord, r.MolarMass = v.text)},
    {76, Kind::Word, STORE(IseSetupRecord, r.Charge = v.number), kCharges, &IseSetupRecord::ChargeText},
};

// The common setup needs the channel's reading mode for its source name:
// the mode is handed over through this value while the table runs.
int g_commonMode = 0;

const Field<CommonSetupRecord> kCommonSetup[] = {
    {0, Kind::Float, STORE(CommonSetupRecord, r.Temperature = v.text)},
    {4, Kind::Word, STORE(CommonSetupRecord, r.TempUnit = v.number), kTempUnit, &CommonSetupRecord::TempUnitText},
    // The code is kept; as a 16-bit source number it must stay below 32768.
    {6, Kind::Word, [](CommonSetupRecord& r, const Value& v) -> bool {
         r.TempSource = v.number;
         // Returning false ends the table here, so Choice537 keeps its former value while
         // TempSource already holds the refused code.
         if (v.number >= 32768)
             return false;
         r.TempSourceText = TemperatureSourceText(int(v.number), g_commonMode);
         return true;
     }},
    {8, Kind::Word, STORE(CommonSetupRecord, r.Choice537 = v.number), k537, &CommonSetupRecord::Choice537Text},
};

// ---- factory data ------------------------------------------------------------------

const Field<FactoryMvCalRecord> kFactoryMv[] = {
    {0, Kind::Float, STORE(FactoryMvCalRecord, r.Value1Text = v.text)},
    {4, Kind::Float, STORE(FactoryMvCalRecord, r.Value2Text = v.text)},
    {8, Kind::Count, STORE(FactoryMvCalRecord, r.Number1 = v.number)},
    {12, Kind::Count, STORE(FactoryMvCalRecord, r.Number2 = v.number)},
    {16, Kind::Count, STORE(FactoryMvCalRecord, {
         r.TimeStamp = v.number;
         r.CalDate = TimeStampDate(v.number);
         r.CalTime = TimeStampTime(v.number);
     })},
    {20, Kind::Word, STORE(FactoryMvCalRecord, r.State = v.number)},
};

// The counts are unsigned 32-bit values and go through qint64 to become text, since one above
// 2147483647 would not fit an int. One record takes 16 + 2 = 18 characters.
const Field<FactoryTempCalRecord> kFactoryTemp[] = {
    {0, Kind::Count, STORE(FactoryTempCalRecord, r.Number1Text = QString::number(qint64(v.number)))},
    {4, Kind::Count, STORE(FactoryTempCalRecord, r.Number2Text = QString::number(qint64(v.number)))},
    {8, Kind::Count, STORE(FactoryTempCalRecord, r.Number3Text = QString::number(qint64(v.number)))},
    {12, Kind::Count, STORE(FactoryTempCalRecord, {
         r.TimeStamp = v.number;
         r.CalDate = TimeStampDate(v.number);
         r.CalTime = TimeStampTime(v.number);
     })},
    {16, Kind::Word, STORE(FactoryTempCalRecord, r.State = v.number)},
};

const Field<FactoryRecord> kFactoryNumber[] = {
    {0, Kind::Count, STORE(FactoryRecord, r.FactoryNumber = v.number)},
};

#undef STORE

// Takes the table as an array so that its record type and length are deduced; a plain array would
// not let the compiler deduce them for the span parameter of fields::Decode.
template <class R, std::size_t N>
bool decode(const QString& block, int base, R& record, const fields::Field<R> (&table)[N])
{
    return fields::Decode<R>(block, base, record, std::span<const fields::Field<R>>(table, N));
}

} // namespace

// ---- readings -----------------------------------------------------------------------

void ResetReading(int channel)
{
    if (validChannel(channel))
        ChannelReading[size_t(channel)] = ChannelReadingRecord{};
}

bool ParseReading(const QString& text, int channel)
{
    if (!validChannel(channel))
        return false;
    // Clearing first matters because a failing field stops the table: without it, values of the
    // previous reading would remain behind the new ones.
    ResetReading(channel);
    ChannelReadingRecord& r = ChannelReading[size_t(channel)];
    r.Valid = false;
    r.ReplyText = text;
    // Two hex digits become one character, so offsets in kReading count bytes. A reply of 66
    // digits gives 33 characters, of which the table reads the first 32.
    r.RecordBytes = DecodeHexReply(text);
    // A record is 32 bytes: a shorter one is not a reading.
    if (r.RecordBytes.size() < 32 || !decode(r.RecordBytes, 0, r, kReading))
        return false;
    // DecodeStatusWord sets Valid again from the two change flags. A record with bit 7 or 8 set is
    // thus decoded and answered with true, yet is not marked valid.
    r.Valid = true;
    DecodeStatusWord(channel);
    LcdStatusLabels(channel);
    return true;
}

bool ParseLotRecord(const QString& raw, int channel)
{
    if (!validChannel(channel))
        return false;
    ResetReading(channel);
    ChannelReadingRecord& r = ChannelReading[size_t(channel)];
    r.RecordBytes = raw;
    if (raw.size() < 32 || !decode(raw, 0, r, kReading))
        return false;
    // kReading has just filled date and time by the rule for live readings. A lot's stamp follows
    // the rule of the meter's memory, so both are worked out again from the stamp kept as text.
    const double seconds = r.TimeStampText.toDouble();
    r.ReadingDate = TimeStampDate(seconds);
    r.ReadingTime = TimeStampTime(seconds);
    DecodeStatusWord(channel);
    // Has to come after DecodeStatusWord, which would otherwise clear Valid for a record whose
    // change flags are set.
    r.Valid = true;
    return true;
}

void DecodeStatusWord(int channel)
{
    if (!validChannel(channel))
        return;
    // For example 4230 = 4096 + 128 + 4 + 2 gives Mode 2, TempSource 1, SetupChanged true and so
    // Valid false, and MainValueState 1; the other flags and states are 0.
    ChannelReadingRecord& r = ChannelReading[size_t(channel)];
    // Unsigned: bits 18 to 31 are not used, whatever they hold.
    const quint32 w = static_cast<quint32>(r.StatusWord);
    auto bit = [w](int n) { return ((w >> n) & 1U) != 0; };
    r.Mode = int16_t(w & 3U);
    // Each two-bit state is masked and then divided by the value of its lowest bit, which brings
    // it to 0 to 3: mask 12 covers bits 2 and 3, so the divisor is 4.
    r.TempSource = int16_t((w & 12U) / 4);
    // Mode must be set before this line, because the name of a source depends on it.
    r.TempSourceText = TemperatureSourceText(r.TempSource, r.Mode);
    // There is one such flag for both channels, so it holds what the status word decoded last
    // said.
    FactoryData.StatusBit4 = bit(4);
    ChannelGlp[size_t(channel)].PhStatusFlag = bit(5);
    ChannelGlp[size_t(channel)].IseStatusFlag = bit(6);
    r.SetupChanged = bit(7);
    r.GlpChanged = bit(8);
    r.Valid = !r.SetupChanged && !r.GlpChanged;
    r.Hold = bit(9);
    r.Alarm = bit(10);
    r.OutOfCalRange = bit(11);
    r.MainValueState = int16_t((w & 12288U) / 4096);
    r.MvState = int16_t((w & 49152U) / 16384);
    r.TemperatureState = int16_t((w & 196608U) / 65536);
}

// ---- calibration ------------------------------------------------------------------------

bool ParseGlpHeader(int channel)
{
    if (!validChannel(channel))
        return false;
    ChannelGlpRecord& g = ChannelGlp[size_t(channel)];
    // Nothing is cleared beforehand: when a field fails, those after it still show the previous
    // header. The last text ends at 63 + 11 = 74.
    return decode(g.RawHeader, 0, g.Header, kHeader);
}

bool ClearLotGlpHeader()
{
    const int16_t channel = RQ197XLotInfo.Channel;
    RQ197XLotInfo.Header = GlpHeaderRecord{};
    RQ197XLotInfo.Channel = channel;
    return true;
}

bool ParseLotGlpHeader()
{
    ClearLotGlpHeader();
    // The raw text is taken from the slot of channel 1 whichever channel the header itself names;
    // that number comes out of its first word.
    const bool ok = decode(ChannelGlp[1].RawHeader, 0, RQ197XLotInfo.Header, kHeader);
    // The channel is taken as soon as it is decoded.
    if (RQ197XLotInfo.Header.Channel != 0)
        RQ197XLotInfo.Channel = RQ197XLotInfo.Header.Channel;
    // False can come with a new lot channel: if Text3 has no NUL, the channel was already decoded
    // and taken over.
    return ok;
}

QString PhGradeText(double percent)
{
    if (percent < 0 || percent > 100)
        return QString();
    return app::D(percent < 10 ? 533 : 532);
}

void ResetPhGlp(int channel)
{
    if (!validChannel(channel))
        return;
    // Clears the decoded pH values but leaves RawPhBlock alone, since ParsePhGlp calls this just
    // before it reads that text.
    ChannelGlpRecord& g = ChannelGlp[size_t(channel)];
    g.PhBufferCount = 0;
    for (PhBufferRecord& b : g.PhBuffers)
        b = PhBufferRecord{};
    g.PhOffset.clear();
    g.PhExtraValue1.clear();
    g.PhExtraValue2.clear();
    for (QString& s : g.PhExtraValues)
        s.clear();
    for (QString& s : g.PhSegmentSlopes)
        s.clear();
    g.PhSlope.clear();
    g.PhGradedPercent.clear();
    g.PhGradeText.clear();
    g.PhTimeStamp = 0;
    // Without a decoded stamp the date is a valid one, midnight of 1 January 2000, not a null
    // QDate.
    g.PhDate = QDate(2000, 1, 1);
    g.PhTime = QTime(0, 0, 0);
    g.PhExtraNumber = 0;
    // This flag comes from bit 5 of the status word, not from the pH block, so after ParsePhGlp it
    // stays false until DecodeStatusWord next runs for the channel.
    g.PhStatusFlag = false;
}

bool ParsePhGlp(int channel)
{
    if (!validChannel(channel))
        return false;
    ResetPhGlp(channel);
    ChannelGlpRecord& g = ChannelGlp[size_t(channel)];
    if (!decode(g.RawPhBlock, 0, g, kPhCount))
        return false;
    // Buffers start at 2, 40, 78, 116 and 154. All five are decoded whatever PhBufferCount says,
    // so the unused ones must also hold valid fields.
    for (int k = 1; k <= 5; ++k)
        if (!decode(g.RawPhBlock, 2 + 38 * (k - 1), g.PhBuffers[size_t(k)], kBuffer))
            return false;
    // The floats need the block to reach character 260. Only the count after them may be missing,
    // and it then reads 0.
    return decode(g.RawPhBlock, 0, g, kPhTail);
}

bool ParseIseGlp(int channel)
{
    if (!validChannel(channel))
        return false;
    ChannelGlpRecord& g = ChannelGlp[size_t(channel)];
    // Unlike the pH parser this one resets nothing, so after a failure the later fields keep the
    // values of the previous block.
    if (!decode(g.RawIseBlock, 0, g, kIseHead))
        return false;
    // Standards start at 4, 30, 56, 82 and 108, again all five regardless of IseStandardCount.
    for (int k = 1; k <= 5; ++k)
        if (!decode(g.RawIseBlock, 4 + 26 * (k - 1), g.IseStandards[size_t(k)], kStandard))
            return false;
    return decode(g.RawIseBlock, 0, g, kIseTail);
}

bool ParseRelMvGlp(int channel)
{
    if (!validChannel(channel))
        return false;
    ChannelGlpRecord& g = ChannelGlp[size_t(channel)];
    return decode(g.RawRelMvBlock, 0, g, kRelMv);
}

// ---- setups ---------------------------------------------------------------------------------

namespace {
// The kept reply of a channel's setup decoded into that setup's record.
template <class R, std::size_t N>
bool parseSetup(std::array<R, 3>& setups, int channel, const fields::Field<R> (&table)[N])
{
    if (!validChannel(channel))
        return false;
    // The block is read by reference from the very record being filled, so no setup table may
    // store into RawReply.
    R& s = setups[size_t(channel)];
    return decode(s.RawReply, 0, s, table);
}
} // namespace

// An empty reply still changes the record: the first four words read 0 and set their texts, "X.X"
// for the resolution, before Text478 fails for want of a NUL.
bool ParsePhSetup(int channel) { return parseSetup(PhSetups, channel, kPhSetup); }
bool ParseRelMvSetup(int channel) { return parseSetup(RelMvSetups, channel, kRelMvSetup); }
bool ParseIseSetup(int channel) { return parseSetup(IseSetups, channel, kIseSetup); }

bool ParseCommonSetup(int channel)
{
    // The mode is that of the channel's last decoded reading, so the status word must have been
    // spread before this call. A wrong channel is skipped here to keep the index in range, and
    // parseSetup then answers false.
    if (validChannel(channel))
        g_commonMode = ChannelReading[size_t(channel)].Mode;
    return parseSetup(CommonSetups, channel, kCommonSetup);
}

// ---- factory data ----------------------------------------------------------------------------

void ResetFactoryData()
{
    FactoryData.FactoryNumber = 0;
    // With an RQ197XChannelCount of 1 the second channel's factory records are left as they are.
    // FactoryText is not cleared either.
    for (int c = 1; c <= RQ197XChannelCount && c <= 2; ++c) {
        FactoryData.FactoryMvCal[size_t(c)] = FactoryMvCalRecord{};
        FactoryData.FactoryTempCal[size_t(c)] = FactoryTempCalRecord{};
    }
    FactoryData.StatusBit4 = false;
}

bool ParseFactoryData()
{
    const QString& block = FactoryData.FactoryText;
    if (!decode(block, 0, FactoryData, kFactoryNumber))
        return false;
    // The 4-character number is followed by two mV records of 22, at 4 and 26, ending at 48. Both
    // channels are decoded regardless of RQ197XChannelCount.
    for (int c = 1; c <= 2; ++c)
        if (!decode(block, 4 + 22 * (c - 1), FactoryData.FactoryMvCal[size_t(c)], kFactoryMv))
            return false;
    // Two temperature records of 18 follow at 48 and 66, ending at 84. They hold just counts and
    // words, which read 0 when missing, so a short text does not fail here.
    for (int c = 1; c <= 2; ++c)
        if (!decode(block, 48 + 18 * (c - 1), FactoryData.FactoryTempCal[size_t(c)], kFactoryTemp))
            return false;
    return true;
}

} // namespace RQ197X
