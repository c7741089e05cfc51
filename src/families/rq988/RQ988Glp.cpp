// The RQ 988 calibration (GLP) record: the "GLP" reply decoded into the
// shared GlpRecord, its reset, and the report of the GLP window.
//
// The reply: characters 1-4 not read; 5 the number of pH buffers (0: no pH
// calibration), 6 Rel mV section, 7 EC section (1 or 2: the scale of its
// standard), 8 NaCl section, 9-12 the expiry days (signed). Then, at a
// running position, each section present: pH (date YYMMDD, time hhmm,
// offset 6, slope 7, up to three buffer blocks of 8 characters, or 18 when
// the flag is "O" or "N" and a date and time follow, status digit,
// resolution digit), Rel mV (16 characters), EC (39), NaCl (28).
//
// The record's fields as this meter fills them: RelMvSectionFlag,
// EcSectionFlag and NaClSectionFlag hold the section digits, ExpiryDaysLeft
// the expiry count; StatusCode/StatusText are the pH status; the EC values
// A, B and C are EcText2, EcCellConstant and EcTempCoefficient, the EC
// status EcTempCompCode/EcTempCompText; the NaCl values A and B are
// NaClText1 and NaClCellConstant, the NaCl status
// NaClTempCompCode/NaClTempCompText.
#include "families/rq988/RQ988Code.h"

#include "core/Globals.h"
#include "glp/GlpFields.h"
#include "glp/GlpReports.h"
#include "platform/basic/Basic.h"

namespace RQ988Code {

namespace {

using basic::Mid;
using glpfields::D;
using glpfields::masked;
using glpfields::value;

const QString CrLf = QStringLiteral("\r\n");
const QString Sep = QStringLiteral(":  ");
const QString Three = QStringLiteral("   ");

// A whole number: blanks around it allowed; anything else (the empty text
// too) ends the decoding.
int16_t whole(const QString& text)
{
    return glpfields::strictInt(text);
}

// Status digit into its text: 0 dictionary 296, 1 294, 2 295; any other
// digit leaves the text as it was.
void statusText(int16_t code, QString& text)
{
    if (code == 0)
        text = D(296);
    else if (code == 1)
        text = D(294);
    else if (code == 2)
        text = D(295);
}

// The date and time groups of the sections: a pair that is no number keeps
// the value of the pair decoded before it (year, then hour; month, then
// minute; day), so they never end the decoding.
struct Scratch {
    int y = 0, m = 0, d = 0;
    static void take(const QString& pair, int& into)
    {
        if (IsMeterNumber(pair))
            into = int(basic::RoundHalfEven(basic::Val(pair)));
    }
    double date(const QString& reply, int p)
    {
        take(Mid(reply, p, 2), y);
        take(Mid(reply, p + 2, 2), m);
        take(Mid(reply, p + 4, 2), d);
        return glpfields::calendarDate(y, m, d);
    }
    double time(const QString& reply, int p)
    {
        take(Mid(reply, p, 2), y);
        take(Mid(reply, p + 2, 2), m);
        return glpfields::timeOfDay(y, m, 0);
    }
};

void line(QString& text, const QString& l)
{
    text += l + CrLf;
}

QString dateText(double date)
{
    return glpfields::dateText(date);
}

QString timeText(double time)
{
    return basic::FormatDate(time, QStringLiteral("Short Time"));
}

} // namespace

void ResetGlpData(GlpRecord& g)
{
    const double day2000 = basic::DateSerial(2000, 1, 1);
    g.SectionMask = 0;
    g.RelMvSectionFlag = 0;
    g.EcSectionFlag = 0;
    g.NaClSectionFlag = 0;
    g.ExpiryDaysLeft = 0;
    g.ExpiryState = GlpExpiry::NoPeriod;
    g.CalDate = day2000;
    g.CalTime = 0;
    g.PhOffset.clear();
    g.PhSlope.clear();
    g.BufferCount = 0;
    const QString day2004 = dateText(basic::DateSerial(2004, 1, 1));
    for (int k = 1; k <= 5; ++k) {
        GlpBuffer& b = g.Buffers[size_t(k)];
        b.Value.clear();
        b.Date = day2004;
        b.Time = basic::LongTime(0);
        b.Flag = QStringLiteral("D");
        b.FlagCode = 0;
        b.Resolution = QStringLiteral("0.1");
    }
    g.StatusCode = 0;
    g.StatusText.clear();
    g.ResolutionCode.clear();
    g.ResolutionText.clear();
    g.RelMvCalDate = day2000;
    g.RelMvCalTime = 0;
    g.RelMvOffset.clear();
    g.EcCalDate = day2000;
    g.EcCalTime = 0;
    g.EcCalStandard.clear();
    g.EcText2.clear();
    g.EcCellConstant.clear();
    g.EcTempCoefficient.clear();
    g.EcCalTemperature.clear();
    g.EcTempCompCode = 0;
    g.EcTempCompText.clear();
    g.NaClCalDate = day2000;
    g.NaClCalTime = 0;
    g.NaClText1.clear();
    g.NaClCellConstant.clear();
    g.NaClCalTemperature.clear();
    g.NaClTempCompCode = 0;
    g.NaClTempCompText.clear();
}

void ResetGlpData()
{
    ResetGlpData(Globals::GlpData);
}

int16_t ParseGlpReply(const QString& r, GlpRecord& g)
{
    try {
        g.SectionMask = whole(Mid(r, 5, 1));
        g.RelMvSectionFlag = whole(Mid(r, 6, 1));
        g.EcSectionFlag = whole(Mid(r, 7, 1));
        g.NaClSectionFlag = whole(Mid(r, 8, 1));
        g.ExpiryDaysLeft = whole(Mid(r, 9, 4));
        int p = 13;
        Scratch s;

        if (g.SectionMask != 0) {
            g.CalDate = s.date(r, 13);
            g.CalTime = s.time(r, 19);
            g.PhOffset = masked(value(Mid(r, 23, 6)), QStringLiteral("###0.0"));
            g.PhSlope = masked(value(Mid(r, 29, 7)), QStringLiteral("###0.0"));
            p = 36;
            const int blocks = g.SectionMask >= 3 ? 3 : g.SectionMask >= 2 ? 2 : 1;
            for (int k = 1; k <= blocks; ++k) {
                GlpBuffer& b = g.Buffers[size_t(k)];
                const QString flag = Mid(r, p, 1);
                b.Flag = flag;
                const QString field = Mid(r, p + 1, 7);
                const int point = int(field.indexOf(QLatin1Char('.'))) + 1;
                static const char* const masks[] = {"###0.000", "###0.00", "###0.0"};
                static const char* const resolutions[] = {"0.001", "0.01", "0.1"};
                if (point >= 4 && point <= 6) {
                    b.Value = masked(value(field), QLatin1String(masks[point - 4]));
                    b.Resolution = QLatin1String(resolutions[point - 4]);
                }
                if (flag == QLatin1String("O") || flag == QLatin1String("N")) {
                    const int yy = whole(Mid(r, p + 8, 2));
                    const int mm = whole(Mid(r, p + 10, 2));
                    const int dd = whole(Mid(r, p + 12, 2));
                    const int hh = whole(Mid(r, p + 14, 2));
                    const int mi = whole(Mid(r, p + 16, 2));
                    b.Date = dateText(glpfields::calendarDate(yy, mm, dd));
                    b.Time = basic::FormatDate(glpfields::timeOfDay(hh, mi, 0), QStringLiteral("hh:mm"));
                    p += 18;
                } else {
                    p += 8;
                }
            }
            g.StatusCode = whole(Mid(r, p, 1));
            statusText(g.StatusCode, g.StatusText);
            ++p;
            const int16_t resolution = whole(Mid(r, p, 1));
            g.ResolutionCode = QString::number(resolution);
            g.ResolutionText = resolution == 2 ? QStringLiteral("0.001") : QStringLiteral("0.01");
            ++p;
        } else {
            g.PhOffset = basic::Format(0.0, QStringLiteral("0.0"));
            g.PhSlope = basic::Format(100.0, QStringLiteral("##0.0"));
            for (int k = 1; k <= 3; ++k)
                g.Buffers[size_t(k)].Value.clear();
        }

        if (g.RelMvSectionFlag != 0) {
            g.RelMvCalDate = s.date(r, p);
            g.RelMvCalTime = s.time(r, p + 6);
            const QString field = Mid(r, p + 10, 6);
            g.RelMvOffset = masked(value(field), field.endsWith(QLatin1Char('.')) ? QStringLiteral("####0")
                                                                                  : QStringLiteral("####0.0"));
            p += 16;
        } else {
            g.RelMvOffset.clear();
        }

        if (g.EcSectionFlag != 0) {
            g.EcCalDate = s.date(r, p);
            g.EcCalTime = s.time(r, p + 6);
            const double standard = value(Mid(r, p + 10, 6));
            if (g.EcSectionFlag == 1)
                g.EcCalStandard = masked(standard, QStringLiteral("###0.0"));
            else if (g.EcSectionFlag == 2)
                g.EcCalStandard = masked(standard * 1000, QStringLiteral("###0"));
            g.EcText2 = masked(value(Mid(r, p + 16, 6)), QStringLiteral("##0.00"));
            g.EcCellConstant = masked(value(Mid(r, p + 22, 6)), QStringLiteral("#0.000"));
            g.EcTempCoefficient = masked(value(Mid(r, p + 28, 5)), QStringLiteral("##0.00"));
            g.EcCalTemperature = masked(value(Mid(r, p + 33, 5)), QStringLiteral("##0.0"));
            g.EcTempCompCode = whole(Mid(r, p + 38, 1));
            statusText(g.EcTempCompCode, g.EcTempCompText);
            p += 39;
        } else {
            g.EcCalStandard.clear();
            g.EcCellConstant.clear();
            g.EcTempCoefficient.clear();
            g.EcText2 = basic::Format(0.0, QStringLiteral("0.00"));
        }

        if (g.NaClSectionFlag != 0) {
            g.NaClCalDate = s.date(r, p);
            g.NaClCalTime = s.time(r, p + 6);
            g.NaClText1 = masked(value(Mid(r, p + 10, 6)), QStringLiteral("#0.000"));
            g.NaClCellConstant = masked(value(Mid(r, p + 16, 6)), QStringLiteral("#0.000"));
            g.NaClCalTemperature = masked(value(Mid(r, p + 22, 5)), QStringLiteral("##0.0"));
            g.NaClTempCompCode = whole(Mid(r, p + 27, 1));
            statusText(g.NaClTempCompCode, g.NaClTempCompText);
        } else {
            g.NaClText1.clear();
            g.NaClCellConstant.clear();
            g.NaClCalTemperature.clear();
        }
        return 0;
    } catch (const basic::RuntimeError&) {
        return 1;
    }
}

int16_t ParseGlpReply(const QString& reply)
{
    // Decoded into a copy: a reply that breaks off changes nothing, so no
    // report or row shows half a calibration.
    GlpRecord copy = Globals::GlpData;
    const int16_t result = ParseGlpReply(reply, copy);
    if (result == 0)
        Globals::GlpData = copy;
    return result;
}

QString GlpReportText(const GlpRecord& g, const QString& instrumentId, const QString& firmware)
{
    QString text;
    line(text, D(110) + Sep + QStringLiteral("RQ 988"));
    line(text, D(67) + QStringLiteral(" ID") + Sep + instrumentId);
    line(text, QString());

    if (g.SectionMask != 0) {
        line(text, D(131) + QStringLiteral(" - pH "));
        line(text, D(82) + Sep + D(46));
        if (g.ExpiryDaysLeft == 0) {
            line(text, D(130));
            line(text, QString());
        } else if (g.ExpiryDaysLeft < 0) {
            line(text, D(227) + QStringLiteral(": ") + QString::number(g.ExpiryDaysLeft) + QLatin1Char(' ') + D(48));
            line(text, QString());
        }
        line(text, D(84) + Sep + dateText(g.CalDate));
        line(text, D(83) + Sep + timeText(g.CalTime));
        line(text, D(44) + Sep + QString::number(g.SectionMask));
        line(text, D(86) + Sep + g.PhOffset);
        line(text, D(45) + Sep + g.PhSlope);
        static const int labels[] = {0, 85, 87, 89};
        for (int k = 1; k <= 3; ++k) {
            if (k > 1 && g.SectionMask <= k - 1)
                break;
            const GlpBuffer& b = g.Buffers[size_t(k)];
            const bool kept = b.Flag == QLatin1String("O");
            if (!kept && b.Flag != QLatin1String("N"))
                continue;
            line(text, D(labels[k]) + Sep + b.Value + (kept ? QStringLiteral("   - ") + D(212) : QString()));
            line(text, Three + D(84) + Sep + b.Date);
            line(text, Three + D(83) + Sep + b.Time);
            if (firmware == QLatin1String("04"))
                line(text, Three + D(309) + Sep + b.Resolution);
        }
        line(text, D(301) + Sep + g.StatusText);
        if (firmware == QLatin1String("03"))
            line(text, D(330) + Sep + g.ResolutionText);
    } else {
        line(text, QString());
        line(text, D(131) + QStringLiteral(" - pH "));
        line(text, D(82) + Sep + D(47));
    }

    auto section = [&](bool present, const char* heading, const auto& lines) {
        line(text, QString());
        line(text, D(131) + QLatin1String(heading));
        if (!present) {
            line(text, D(82) + Sep + D(47));
            return;
        }
        line(text, D(82) + Sep + D(46));
        lines();
    };
    section(g.RelMvSectionFlag != 0, " - Rel mV ", [&] {
        line(text, D(84) + Sep + dateText(g.RelMvCalDate));
        line(text, D(83) + Sep + timeText(g.RelMvCalTime));
        line(text, D(86) + Sep + g.RelMvOffset);
    });
    section(g.EcSectionFlag != 0, " - EC ", [&] {
        line(text, D(84) + Sep + dateText(g.EcCalDate));
        line(text, D(83) + Sep + timeText(g.EcCalTime));
        line(text, D(291) + Sep + g.EcCalStandard + QStringLiteral("(") + D(304) + QStringLiteral(")"));
        line(text, D(292) + Sep + g.EcText2);
        line(text, D(159) + Sep + g.EcCellConstant);
        line(text, D(299) + Sep + g.EcTempCoefficient);
        line(text, D(300) + Sep + g.EcCalTemperature);
        line(text, D(301) + Sep + g.EcTempCompText);
    });
    section(g.NaClSectionFlag != 0, " - NaCl ", [&] {
        line(text, D(84) + Sep + dateText(g.NaClCalDate));
        line(text, D(83) + Sep + timeText(g.NaClCalTime));
        line(text, D(293) + Sep + g.NaClText1);
        line(text, D(302) + Sep + g.NaClCellConstant);
        line(text, D(300) + Sep + g.NaClCalTemperature);
        line(text, D(301) + Sep + g.NaClTempCompText);
    });
    return text;
}

void DisplayGLPInfo()
{
    WriteGlpReport([] {
        return GlpReportText(Globals::GlpData, Globals::InstrumentInfo.InstrumentId, Globals::FirmwareVersion);
    });
}

} // namespace RQ988Code
