// The live-reading decoders of the KTXYZ family: one per header style, with
// a table of what differs per model.
//
// One-digit header (RQ 779 / RQ 984, RQ 776, RQ 987 / RQ 981, RQ 986), the
// reply without STX and ETX: character 1 the mode as one hexadecimal digit
// (plus 8: the calibration data changed), 2 a flag character, 3 and 4 the
// range characters of the first and second value ("R" in range, "U" / "O"
// out of range), then the fields of the mode cut by the field tables:
//   "00RR  7.012 -123.4  250"   RQ 776 pH 7.012, -123.4 mV, 25.0 degrees
//   "50RR  12.88  25.0"         RQ 776 / RQ 981 conductivity
//   "50RR001.234 -123.400250"   RQ 986 ISE
//
// Two-digit header (RQ 794, RQ 797, RQ 799, KT 704, KT 724, KT 734, KT 754):
// characters 1-2 the mode, 3-4 the flags byte in hex (bit value 1 the
// calibration changed, 2 the parameters changed, 4 the pH warning, 16 and 32
// see below), then by mode:
//   modes 0, 1, 3, 4, 5: two range characters, the fields from character 7;
//   modes 6, 7: a flag digit, the range character, the unit character, the
//   fields from 8; mode 8: a flag digit, the range character, fields from 7;
//   KT 754 (modes 9, 10): two range characters, fields from 7.
//   "0100RR   7.01 -123.4    25.3"   KT 704 pH 7.01, -123.4 mV, 25.3 degrees
//   "06101R1 1413.0    25.0"          KT 724 EC 1413.0 uS, 25.0 degrees
//   "1010RR   8.25    25.0"           KT 754 8.25 ppm, 25.0 degrees
#include "families/ktxyz/KTXYZReadings.h"

#include "families/ktxyz/KTXYZCommands.h"
#include "families/ktxyz/KTXYZLink.h"
#include "families/ktxyz/KTXYZModeView.h"
#include "families/ktxyz/KTXYZPanel.h"
#include "families/ktxyz/KTXYZRange.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/Temperature.h"
#include "core/link/BenchGlobals.h"
#include "views/FamilyLink.h"
#include "glp/GlpDecoders.h"
#include "glp/GlpRecord.h"
#include "glp/GlpReports.h"
#include "platform/basic/Basic.h"
#include "workbook/WorkbookGlobals.h"

#include <cmath>
#include <functional>

namespace KTXYZCode {

namespace {

using namespace panel;
using basic::Mid;

int g_reReadDepth = 0;
// The sample whose flags were last answered by a re-read (that sample, or
// the one the re-read took): a second decode of it asks for nothing more.
uint32_t g_reReadSample = 0;
bool g_reReadDone = false;

// Marks a re-read as running for its lifetime.
struct ReReadScope {
    ReReadScope() { ++g_reReadDepth; }
    ~ReReadScope()
    {
        if (--g_reReadDepth == 0) {
            g_reReadSample = Globals::ReadingSampleNumber;
            g_reReadDone = true;
        }
    }
    ReReadScope(const ReReadScope&) = delete;
    ReReadScope& operator=(const ReReadScope&) = delete;
};

// Gives LastSample.Reply back the reading once a re-read has replaced it with
// the meter's calibration or parameter answer, so that a later decode of the
// same reading (the row's refresh) shows the reading and not that answer. A
// re-read that takes a new sample keeps the new one.
struct ReadingKept {
    QString reading = Globals::LastSample.Reply;
    bool newSample = false;
    ReadingKept() = default;
    ReadingKept(const ReadingKept&) = delete;
    ReadingKept& operator=(const ReadingKept&) = delete;
    ~ReadingKept()
    {
        if (!newSample)
            Globals::LastSample.Reply = reading;
    }
};

bool mayReRead()
{
    const bool answered = g_reReadDone && g_reReadSample == Globals::ReadingSampleNumber;
    return Globals::AllowReRead && g_reReadDepth == 0 && !answered;
}

void takeSample()
{
    if (benchlink::Link* link = AttachedLink())
        link->get_sample();
}

// ---- formatting rules ------------------------------------------------------------

// "R": the field formatted when it is a number, else "----"; one of the
// out-of-range characters: "----"; any other character keeps the text.
QString rangeTested(const QString& range, QLatin1String outOfRange, const QString& field,
                    const std::function<QString()>& format, const QString& previous)
{
    if (range == u"R")
        return isMeterNumber(field) ? format() : Dashes;
    if (range.size() == 1 && outOfRange.contains(range.at(0)))
        return Dashes;
    return previous;
}

const QLatin1String UO("UO");
const QLatin1String UOW("UOW");

double divided(double value, int16_t divisor)
{
    if (divisor == 0)
        basic::raise(11);   // division by zero
    return value / divisor;
}

// From 700 up (either sign) the value undivided without decimals, else
// divided with one decimal.
QString rule700(const QString& field, int16_t divisor)
{
    const double n = basic::Val(field);
    if (std::fabs(n) >= 700)
        return basic::Format(n, QStringLiteral("####0"));
    return basic::Format(divided(n, divisor), QStringLiteral("####0.0"));
}

// A temperature in tenths (one-digit header). A field that is no number
// shows "----"; with `leadingNumber` its leading number goes through the
// mask "----" (a minus sign in front for a negative one).
QString tenthsTemperature(const QString& field, int16_t divisor, bool leadingNumber)
{
    if (isMeterNumber(field))
        return basic::Format(divided(basic::Val(field), divisor), QStringLiteral("##0.0"));
    return leadingNumber ? basic::Format(basic::Val(field), Dashes) : Dashes;
}

// A temperature in degrees Celsius (two-digit header), shown in Fahrenheit
// when TemperatureUnit is 0.
QString degreesTemperature(const QString& field)
{
    if (isMeterNumber(field))
        return Globals::TemperatureUnit == 0 ? Globals::CelsiusTextToFahrenheit(field)
                                             : Globals::RoundToOneDecimalText(field);
    return basic::Format(basic::Val(field), Dashes);
}

// The decimals follow the place of the first point in the field as received.
QString pointRule(const QString& field)
{
    QString mask;
    switch (field.indexOf(u'.') + 1) {
    case 4: mask = QStringLiteral("####0.000"); break;
    case 5: mask = QStringLiteral("####0.00"); break;
    case 6: mask = QStringLiteral("####0.0"); break;
    case 7: mask = QStringLiteral("######0"); break;
    default: mask = QStringLiteral("####0.0##"); break;
    }
    return basic::Format(basic::Val(field), mask);
}

// The conductivity of the one-digit header: two decimals when the point is
// third from the end, one when it is second, else none.
QString conductivityText(const QString& field)
{
    QString mask = QStringLiteral("####0");
    if (basic::Left(basic::Right(field, 3), 1) == u".")
        mask = QStringLiteral("####0.00");
    else if (basic::Left(basic::Right(field, 2), 1) == u".")
        mask = QStringLiteral("####0.0");
    return basic::Format(basic::Val(field), mask);
}

// Fields of row `row`, one after the other from character `start`.
struct Fields {
    QString f[4];
};
Fields cut(const QString& r, int start, int row)
{
    Fields out;
    int at = start;
    for (int k = 0; k < 3; ++k) {
        const int w = Globals::ReadingFieldWidths[size_t(row)][size_t(k + 1)];
        out.f[k] = Mid(r, at, w);
        at += w;
    }
    return out;
}

int16_t divisor(int row, int field)
{
    return Globals::ReadingFieldDivisors[size_t(row)][size_t(field)];
}

// The first value, the second value and the temperature on the panel.
void showReading()
{
    setLcd(0, Globals::ReadingText1);
    setLcd(1, Globals::ReadingText2);
    setLcd(2, Globals::ReadingTempText);
}

// ---- one-digit header ------------------------------------------------------------------

enum class Mode5 { None, Conductivity, Ise };

struct OneDigitStyle {
    bool clearsFirst;          // the reading texts are emptied first, skipped calls included
    bool headerAfterFlag;      // characters 2-4 are taken after the calibration step
    bool showsAfterReport;     // a reading whose calibration re-read was reported is still shown
    bool setsPhResolution;     // PhResolution from the pH text of mode 0
    bool ticksMenu;            // the mode menu is ticked at every reading
    bool phWithMv;             // pH modes carry mV and temperature (else the temperature only)
    bool leadingNumberTemp;    // a temperature that is no number shows its leading number
    Mode5 mode5;
};

//                                  clear  after  shows  res.   menu   mV     lead   mode 5
const OneDigitStyle RQ779Style{true, true, true, false, false, false, true, Mode5::None};
const OneDigitStyle RQ776Style{false, true, true, true, true, true, true, Mode5::Conductivity};
const OneDigitStyle RQ987Style{false, false, false, false, false, true, false, Mode5::Conductivity};
const OneDigitStyle RQ986Style{false, false, false, false, false, true, false, Mode5::Ise};

void decodeOneDigit(const OneDigitStyle& st)
{
    using namespace Globals;
    if (st.clearsFirst) {
        ReadingRaw1.clear();
        ReadingRaw2.clear();
        ReadingRawTemp.clear();
        ReadingText1.clear();
        ReadingText2.clear();
        ReadingTempText.clear();
    }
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
            setValues(Dashes, Dashes, st.phWithMv ? Dashes : QString(), QString());
            return;
        }
        QString digit = Mid(r, 1, 1);
        ReadingMode = Util::HexPairToByte(digit);
        auto takeHeader = [&] {
            ReadingFlagText = Mid(r, 2, 1);
            ReadingRange1 = Mid(r, 3, 1);
            ReadingRange2 = Mid(r, 4, 1);
        };
        if (!st.headerAfterFlag)
            takeHeader();
        if (ReadingMode & 8) {
            if (mayReRead()) {
                ReReadScope scope;
                ReadingKept kept;
                if (BenchCommand(QStringLiteral("GLP")) != -1)
                    return;
                ResetGLPData();
                if (Numeric::DecodeGlpRecord(LastSample.Reply) == 0) {
                    GlpReport();
                    if (!st.showsAfterReport)
                        return;
                }
            }
            ReadingMode = int16_t(ReadingMode - 8);
        }
        if (st.headerAfterFlag)
            takeHeader();
        if (st.setsPhResolution && ReadingMode == 0) {
            ReadingRaw1 = basic::Trim(Mid(r, 5, 7));
            PhResolution = basic::Left(basic::Right(ReadingRaw1, 3), 1) == u"." ? 1 : 2;
        }
        if (st.ticksMenu)
            SetModeMenuChecks();
        if (ReadingMode != PrevReadingMode) {
            SetModeView();
            PrevReadingMode = ReadingMode;
        }

        const int16_t mode = ReadingMode;
        if (mode >= 0 && mode <= 2) {
            const QString mask = mode == 0 ? QStringLiteral("###0.000")
                               : mode == 1 ? QStringLiteral("###0.00")
                                           : QStringLiteral("###0.0");
            const Fields f = cut(r, 5, 1);
            ReadingRaw1 = f.f[0];
            const auto ph = [&] { return basic::Format(divided(basic::Val(f.f[0]), divisor(1, 1)), mask); };
            if (!st.phWithMv) {
                ReadingRaw2 = f.f[1];
                ReadingText1 = rangeTested(ReadingRange1, UO, f.f[0], ph, ReadingText1);
                ReadingText2 = tenthsTemperature(f.f[1], divisor(1, 2), st.leadingNumberTemp);
                setLcd(0, ReadingText1);
                setLcd(1, ReadingText2);
                return;
            }
            ReadingRaw2 = f.f[1];
            ReadingRawTemp = f.f[2];
            ReadingText1 = rangeTested(ReadingRange1, UO, f.f[0], ph, ReadingText1);
            ReadingText2 = rangeTested(ReadingRange2, UO, f.f[1], [&] { return rule700(f.f[1], divisor(1, 2)); },
                                       ReadingText2);
            ReadingTempText = tenthsTemperature(f.f[2], divisor(1, 3), st.leadingNumberTemp);
            showReading();
            return;
        }
        if (!st.phWithMv)
            return;
        if (mode == 3) {
            const Fields f = cut(r, 5, 2);
            ReadingRaw1 = f.f[0];
            ReadingRaw2 = f.f[1];
            ReadingText1 = rangeTested(ReadingRange1, UO, f.f[0], [&] { return rule700(f.f[0], divisor(2, 1)); },
                                       ReadingText1);
            ReadingText2 = tenthsTemperature(f.f[1], divisor(2, 2), st.leadingNumberTemp);
            setValues(ReadingText1, ReadingText2, QString(), QString());
            return;
        }
        if (mode == 4 || (mode == 5 && st.mode5 == Mode5::Ise)) {
            const int row = mode == 4 ? 3 : 4;
            const Fields f = cut(r, 5, row);
            ReadingRaw1 = f.f[0];
            ReadingRaw2 = f.f[1];
            ReadingRawTemp = f.f[2];
            if (mode == 4)
                ReadingText1 = rangeTested(ReadingRange1, UO, f.f[0],
                                           [&] { return rule700(f.f[0], divisor(row, 1)); }, ReadingText1);
            else
                ReadingText1 = rangeTested(ReadingRange1, UO, f.f[0], [&] { return pointRule(f.f[0]); },
                                           ReadingText1);
            ReadingText2 = rangeTested(ReadingRange2, UO, f.f[1], [&] { return rule700(f.f[1], divisor(row, 2)); },
                                       ReadingText2);
            ReadingTempText = tenthsTemperature(f.f[2], divisor(row, 3), st.leadingNumberTemp);
            showReading();
            return;
        }
        if (mode == 5 && st.mode5 == Mode5::Conductivity) {
            const QString f1 = Mid(r, 5, 7);
            const QString f2 = Mid(r, 12, 6);
            ReadingRaw1 = f1;
            ReadingRaw2 = f2;
            if (ModeSubtype == 1)
                setUm(0, QStringLiteral("µS"));
            else if (ModeSubtype == 2)
                setUm(0, QStringLiteral("mS"));
            ReadingText1 = rangeTested(ReadingRange1, UO, f1, [&] { return conductivityText(f1); }, ReadingText1);
            if (!isMeterNumber(f2)) {
                ReadingText2 = Dashes;
            } else {
                const double v = basic::Val(f2);
                const QString flag = ReadingFlagText;
                if (v >= -10 || flag == u"2")
                    ReadingText2 = basic::Format(v, QStringLiteral("##0.0"));
                else if (flag == u"0" || flag == u"1")
                    ReadingText2 = Dashes;
            }
            setValues(ReadingText1, ReadingText2, QString(), QString());
        }
    } catch (const basic::RuntimeError&) {
        // What was set so far stays.
    }
}

// ---- two-digit header -------------------------------------------------------------------

using app::isModel;

// The steps every two-digit decoder shares: the reply kept as the last
// reading's, "----" shown for a refusal, else characters 1 to 4 read (the
// reading's mode and the flags byte) and the model's own steps run with the
// reply and the flags. A step that fails keeps what was set before it.
void decodeTwoDigit(const std::function<void(const QString& r, int16_t flags)>& steps)
{
    using namespace Globals;
    const QString r = LastSample.Reply;
    LastReadingReply = r;
    try {
        if (isRefusal(r)) {
            setValues(Dashes, Dashes, Dashes, QString());
            return;
        }
        ReadingMode = basic::CInt(Mid(r, 1, 2));
        QString flagsText = Mid(r, 3, 2);
        steps(r, Util::HexPairToByte(flagsText));
    } catch (const basic::RuntimeError&) {
        // What was set so far stays.
    }
}

// The parameter re-read (flags bit value 2) of the KT 704, KT 724 and KT 734:
// true when the decode ends with it.
bool parameterReRead()
{
    using namespace Globals;
    ReReadScope scope;
    ReadingKept kept;
    if (BenchCommand(QStringLiteral("INF")) != -1)
        return true;
    ResetInstrumentInfo();
    if (isModel({"KT 704"})) {
        if (DecodeGlpRQ797(LastSample.Reply) == 0) {
            DisplayParametersPhIse();
            GlpReportRQ797();
            return true;
        }
    } else if (isModel({"KT 724"})) {
        DecodeParReply(LastSample.Reply);
        DisplayParametersTds();
        GlpReportKT724();
        return true;
    } else if (Numeric::DecodeGlpRecord(LastSample.Reply) == 0) {   // KT 734
        DisplayParametersPhTds();
        GlpReportKT734();
        return true;
    }
    kept.newSample = true;
    RequestSampleRAS();
    return false;
}

// The calibration re-read (flags bit value 1).
struct CalibrationReRead {
    const char* model;
    int16_t (*decode)(const QString&);
    void (*otherwise)();     // shown after a new sample when the reply does not decode
};
const CalibrationReRead CalibrationReReads[] = {
    {"KT 704", DecodeGlpRQ797, GlpReportRQ797},
    {"KT 724", DecodeGlpKT724, DisplayParametersTds},
    {"KT 734", DecodeGlpKT724, DisplayParametersPhTds},
    // The KT 754 answers "INF" with its short information reply, which the
    // calibration dispatch reads for that model.
    {"KT 754", Numeric::DecodeGlpRecord, DisplayParametersPhTds},
};

void calibrationReRead()
{
    using namespace Globals;
    ReReadScope scope;
    ReadingKept kept;
    if (BenchCommand(QStringLiteral("INF")) != -1)
        return;
    for (const CalibrationReRead& row : CalibrationReReads) {
        if (!isModel({row.model}))
            continue;
        ResetGLPData();
        if (row.decode(LastSample.Reply) == 0) {
            GlpReport();
        } else {
            kept.newSample = true;
            takeSample();
            row.otherwise();
        }
        return;
    }
}

} // namespace

bool ReReadRunning()
{
    return g_reReadDepth > 0;
}

// ---- one-digit decoders -------------------------------------------------------------------

void LcdRefreshRQ779()
{
    decodeOneDigit(RQ779Style);
}

void LcdRefreshRQ984New()
{
    decodeOneDigit(RQ779Style);
}

void LcdRefreshRQ776()
{
    decodeOneDigit(RQ776Style);
}

void LcdRefreshRQ987New()
{
    decodeOneDigit(RQ987Style);
}

void LcdRefreshRQ981New()
{
    decodeOneDigit(RQ987Style);
}

void LcdRefreshRQ986New()
{
    decodeOneDigit(RQ986Style);
}

// ---- two-digit decoders ---------------------------------------------------------------------

void LcdRefreshKT7X4()
{
    decodeTwoDigit([](const QString& r, int16_t flags) {
        using namespace Globals;
        const int16_t mode = ReadingMode;
        int start = 7;
        bool temperatureHidden = false;
        if (mode == 0 || mode == 1 || (mode >= 3 && mode <= 5)) {
            ReadingBit4 = int16_t((flags >> 4) & 1);
            ReadingRange1 = Mid(r, 5, 1);
            ReadingRange2 = Mid(r, 6, 1);
        } else if (mode >= 6 && mode <= 8) {
            ReadingBit4 = int16_t((flags >> 5) & 1);
            ReadingFlagText = basic::CStr(basic::Val(Mid(r, 5, 1)));
            temperatureHidden = !(flags & 16) && (ReadingFlagText == u"0" || ReadingFlagText == u"1");
            ReadingRange1 = Mid(r, 6, 1);
            if (mode != 8) {
                ReadingRange2 = Mid(r, 7, 1);
                start = 8;
            }
        }
        if (ReadingMode != PrevReadingMode) {
            SetModeView();
            PrevReadingMode = ReadingMode;
        }
        UpdateWarningLabel(flags, ReadingMode);

        if (mode == 0 || mode == 1 || mode == 4) {
            const int row = mode == 4 ? 3 : 1;
            const Fields f = cut(r, start, row);
            ReadingRaw1 = f.f[0];
            ReadingRaw2 = f.f[1];
            ReadingRawTemp = f.f[2];
            const QString mask = mode == 0 ? QStringLiteral("###0.000") : QStringLiteral("###0.00");
            if (mode == 4)
                ReadingText1 = rangeTested(ReadingRange1, UO, f.f[0], [&] { return rule700(f.f[0], divisor(3, 1)); },
                                           ReadingText1);
            else
                ReadingText1 = rangeTested(
                    ReadingRange1, UO, f.f[0],
                    [&] { return basic::Format(divided(basic::Val(f.f[0]), divisor(1, 1)), mask); }, ReadingText1);
            ReadingText2 = rangeTested(ReadingRange2, UO, f.f[1], [&] { return rule700(f.f[1], divisor(row, 2)); },
                                       ReadingText2);
            ReadingTempText = degreesTemperature(f.f[2]);
            showReading();
        } else if (mode == 3) {
            const Fields f = cut(r, start, 2);
            ReadingRaw1 = f.f[0];
            ReadingRawTemp = f.f[1];
            ReadingText1 = rangeTested(ReadingRange1, UO, f.f[0], [&] { return rule700(f.f[0], divisor(2, 1)); },
                                       ReadingText1);
            ReadingTempText = degreesTemperature(f.f[1]);
            setLcd(0, ReadingText1);
            setLcd(1, ReadingText1);
            setLcd(2, ReadingTempText);
        } else if (mode == 5) {
            const Fields f = cut(r, start, 4);
            ReadingRaw1 = f.f[0];
            ReadingRaw2 = f.f[1];
            ReadingRawTemp = f.f[2];
            ReadingText1 = rangeTested(ReadingRange1, UOW, f.f[0], [&] { return pointRule(f.f[0]); }, ReadingText1);
            ReadingText2 = rangeTested(ReadingRange2, UO, f.f[1], [&] { return rule700(f.f[1], divisor(4, 2)); },
                                       ReadingText2);
            ReadingTempText = degreesTemperature(f.f[2]);
            showReading();
        } else if (mode >= 6 && mode <= 8) {
            const Fields f = cut(r, start, mode - 1);
            ReadingRaw1 = f.f[0];
            ReadingRaw2 = temperatureHidden ? Dashes : f.f[1];
            ReadingText1 = rangeTested(ReadingRange1, UOW, f.f[0], [&] { return pointRule(f.f[0]); }, ReadingText1);
            ReadingText2 = degreesTemperature(ReadingRaw2);
            if (mode == 6) {
                if (ReadingRange2 == u"1")
                    setUm(0, QStringLiteral("µS"));
                else if (ReadingRange2 == u"0")
                    setUm(0, QStringLiteral("mS"));
            } else if (mode == 7) {
                if (ReadingRange2 == u"0")
                    setUm(0, QStringLiteral("g/l"));
                else if (ReadingRange2 == u"1")
                    setUm(0, QStringLiteral("ppm"));
            }
            setLcd(0, ReadingText1);
            setLcd(1, ReadingText2);
            setLcd(2, QString());
        }

        // The re-reads the flags ask for.
        if (!mayReRead())
            return;
        if ((flags & 2) && isModel({"KT 704", "KT 724", "KT 734"})) {
            if (parameterReRead())
                return;
        }
        if (flags & 1)
            calibrationReRead();
    });
}

void LcdRefreshKT754()
{
    decodeTwoDigit([](const QString& r, int16_t flags) {
        using namespace Globals;
        ReadingFlagText = (flags & 16) ? QStringLiteral("1") : QStringLiteral("0");
        ReadingRange1 = Mid(r, 5, 1);
        ReadingRange2 = Mid(r, 6, 1);
        if (ReadingMode != PrevReadingMode) {
            ModeViewKT7X4();
            PrevReadingMode = ReadingMode;
        }
        if (ReadingMode == 9 || ReadingMode == 10) {
            const Fields f = cut(r, 7, ReadingMode == 10 ? 1 : 2);
            ReadingRaw1 = f.f[0];
            ReadingRaw2 = f.f[1];
            ReadingText1 = rangeTested(ReadingRange1, UOW, f.f[0], [&] { return pointRule(f.f[0]); }, ReadingText1);
            ReadingText2 = degreesTemperature(f.f[1]);
            const bool shown = basic::Trim(ReadingFlagText) == u"1";
            setLcd(0, shown ? ReadingText1 : Dashes);
            setLcd(1, shown ? ReadingText2 : Dashes);
            setLcd(2, QString());
        }
        if ((flags & 2) && mayReRead()) {
            ReReadScope scope;
            ReadingKept kept;
            if (BenchCommand(QStringLiteral("INF")) != -1)
                return;
            ResetGLPData();
            if (Numeric::DecodeGlpRecord(LastSample.Reply) == 0) {
                DisplayParametersPhTds();
            } else {
                kept.newSample = true;
                RequestSampleRAS();
            }
        }
    });
}

} // namespace KTXYZCode
