/*
 * Turns each command text into a reply built from the object's public fields. answer() is where
 * commands arrive: a reading command first applies the timeline entries for its reading number,
 * then readingReply() formats the values of the current mode. A mode set by "CHR d" or by the
 * timeline stays in force for later readings. The "GLP" and log replies are not computed on
 * request but taken from glp and logRecords, which must be filled beforehand. The data replies are
 * fixed-column texts, so the width of a value matters as much as its digits.
 */
#include "sim/RQ988Meter.h"

#include <QDateTime>

namespace sim {

namespace {

// Pads on the left with blanks: field(-5.2, 1, 6) gives "  -5.2". The width is a minimum, so a
// longer number is not cut and would shift the columns after it.
QString field(double value, int decimals, int width)
{
    return QStringLiteral("%1").arg(QString::number(value, 'f', decimals), width);
}
} // namespace

RQ988Meter::RQ988Meter() : PrefixedCommandMeter(false)
{
    glp = GlpReply();
}

// "RQ 988" with "04" gives "MRQ988 V1.00 SN:04". Model and firmware are padded and cut to five and
// two characters, so the reply has 18 characters whatever is passed in.
QString RQ988Meter::MdrReply(const QString& model, const QString& fw)
{
    // "M", the model letters and digits, ten characters the program does not
    // read, the firmware code.
    const QString compact = QString(model).remove(QLatin1Char(' ')).leftJustified(5).left(5);
    return QStringLiteral("M") + compact + QStringLiteral(" V1.00 SN:") + fw.leftJustified(2).left(2);
}

QString RQ988Meter::ParReply()
{
    // Setting 1, "ABC123", TDS factor 0.50, 1.00, 25.0, instrument 42, the
    // meter's clock 10:30 on 14 March 2025, setting 1, 7.
    return QStringLiteral("1" "ABC123" "  0.5" " 1.00" " 25.0" "  42" "1030" "250314" "1" "0007");
}

// The adjacent literals join into one string without separators. The blanks inside them are column
// padding, so a changed value must keep its width or the sections behind it move.
QString RQ988Meter::GlpReply()
{
    // Head: three pH buffers, Rel mV, EC (standard in mS), NaCl, expiry in
    // 30 days. pH calibrated 14 March 2025 10:30, offset -5.2, slope 98.5;
    // buffers 4.010 (new), 7.00 (new), 10.01 (kept from 1 February);
    // status 1, resolution 2. Rel mV offset 12.5; EC 1.413 mS, 1.02, cell
    // constant 1.000, 1.90, 25.0 degrees, status 1; NaCl 1.000, 0.980,
    // 25.0 degrees, status 2.
    return QStringLiteral("GLP0" "3" "1" "2" "1" "0030"
                          "250314" "1030" "  -5.2" "  98.50"
                          "N" "  4.010" "250314" "1031"
                          "N" "   7.00" "250314" "1032"
                          "O" "  10.01" "250201" "1100"
                          "1" "2"
                          "250314" "1040" "  12.5"
                          "250314" "1050" " 1.413" "  1.02" " 1.000" " 1.90" " 25.0" "1"
                          "250314" "1100" " 1.000" " 0.980" " 25.0" "2");
}

// The result depends on type and i alone, so the same record can be built again for comparison.
// Where the multiples meet, the first test wins: i = 77 counts as under, not over, and i = 247 (13
// * 19) gets the high temperature.
QString RQ988Meter::LogRecord(int type, int i)
{
    // Every 7th value under its range, every 11th over it; every 13th
    // temperature above the type's band, every 19th below -10 degrees.
    const bool under = i % 7 == 0, over = i % 11 == 0;
    double t = 20.0 + (i % 50) / 10.0;
    if (i % 13 == 0)
        t = type <= 1 ? 130.0 : 70.0;
    else if (i % 19 == 0)
        t = -12.0;
    const QDateTime at = QDateTime(QDate(2025, 3, 14), QTime(10, 0)).addSecs(qint64(i) * 20);
    const QString stamp = at.toString(QStringLiteral("yyMMddHHmmss"));
    const QString head = QString::number(type);
    switch (type) {
    case 0: {
        // For i = 1 the pH is 4.01, sent with three decimals as "  4.010" because i is odd, and
        // the mV value is 2.99 * 59.16 = 176.9.
        const double ph = under ? -2.50 : over ? 16.50 : 4.0 + (i % 300) / 100.0;
        const double mv = i % 17 == 0 ? -2100.0 : (7.0 - ph) * 59.16;
        return head + QStringLiteral("11") + field(ph, i % 2 ? 3 : 2, 7) + field(t, 1, 6) + field(mv, 1, 7) + stamp
               + field(-5.2, 1, 6) + field(98.5, 1, 6);
    }
    case 1: {
        const double rel = under ? -2000.0 : over ? 2100.0 : -12.3 - i % 40;
        const double mv = i % 5 == 0 ? -2000.0 : 150.0 + i % 30;
        return head + QStringLiteral("11") + field(rel, 1, 7) + field(t, 1, 6) + field(mv, 1, 7) + stamp
               + field(12.5, 1, 6);
    }
    case 2: {
        // under and over play no part from here on. Every fourth EC record is in range 2 as 1.413,
        // the others in range 1 as 1413.0.
        const bool mS = i % 4 == 0;
        return head + (mS ? QStringLiteral("21") : QStringLiteral("11")) + field(mS ? 1.413 : 1413.0, mS ? 3 : 1, 7)
               + field(t, 1, 6) + stamp + field(1.02, 2, 7) + field(25.0, 1, 5) + field(1.90, 2, 5)
               + field(1.0, 3, 6);
    }
    case 3:
        return head + QStringLiteral("11") + field(640.0 + i % 20, 1, 7) + field(t, 1, 6) + field(1280.0, 1, 7) + stamp
               + field(0.5, 2, 5) + field(25.0, 1, 5) + field(1.90, 2, 5) + field(1.0, 3, 6);
    default: {
        // Range digit 0: the EC value with two decimals.
        const bool twoDecimals = i % 5 == 0;
        return head + (twoDecimals ? QStringLiteral("01") : QStringLiteral("11")) + field(12.5, 1, 7) + field(t, 1, 6)
               + (twoDecimals ? field(12.34, 2, 7) : field(1413.0, 1, 7)) + stamp + field(1.0, 3, 6)
               + field(25.0, 1, 5) + field(0.98, 3, 6);
    }
    }
}

QStringList RQ988Meter::LogRecords(int count, int type)
{
    QStringList records;
    // With the types in turn, five neighbouring records share one i and so one time stamp: n = 7
    // gives type 1 with i = 2, stamped 10:00:40.
    for (int n = 1; n <= count; ++n)
        records << LogRecord(type >= 0 ? type : (n - 1) % 5, type >= 0 ? n : (n - 1) / 5 + 1);
    return records;
}

QString RQ988Meter::readingReply() const
{
    // Modes 0 to 5 leave bit 3 free for the calibration flag. Mode 2 with the flag is 10, sent as
    // the single hex digit "A".
    const int code = mode | (glpChanged ? 8 : 0);
    QString r = QString::number(code, 16).toUpper() + QString::number(range) + tempCode + status1 + status2;
    const QString t6 = field(temperature, 1, 6);
    switch (mode) {
    case 0: return r + field(ph, phResolution == 2 ? 3 : 2, 7) + field(mv, 1, 7) + t6;
    case 1: return r + field(mv, 1, 7) + t6;
    case 2: return r + field(relMv, 1, 7) + field(mv, 1, 7) + t6;
    // ec is kept in µS whatever the range: 1413.0 goes out as "   1.41" in range 2.
    case 3: return r + (range == 2 ? field(ec / 1000, 2, 7) : field(ec, 1, 7)) + t6;
    case 4: return r + (range == 2 ? field(tds / 1000, 2, 7) : field(tds, 1, 7)) + t6;
    default: return r + field(nacl, 1, 7) + t6;
    }
}

void RQ988Meter::answer(const QString& command, qint64 at)
{
    if (command == readingCommand) {
        ++readingsServed;
        // Several entries may name the same reading; they apply in list order. An entry with a
        // reply text ends the loop at once, so entries behind it are not applied and a pending
        // glpChanged waits for the next normal reading.
        for (const Change& c : timeline) {
            if (c.reading != readingsServed)
                continue;
            if (!c.reply.isEmpty()) {
                reply(frame(c.reply), at);
                return;
            }
            if (c.mode >= 0)
                mode = c.mode;
            if (c.range >= 0)
                range = c.range;
            glpChanged = glpChanged || c.glpChanged;
        }
        reply(frame(readingReply()), at);
        // Cleared only after readingReply() has used it, so exactly one reading carries the flag.
        glpChanged = false;
        return;
    }
    // A "CHR" text of another shape falls through to the NAK at the end.
    if (command.startsWith(QLatin1String("CHR ")) && command.size() == 5 && command.at(4).isDigit()) {
        const int code = command.at(4).digitValue();
        if (code > 6) {
            replyNak(at);
            return;
        }
        // 0 pH 0.001, 1 pH 0.01, 2 mV, 3 Rel mV, 4 EC, 5 TDS, 6 NaCl.
        mode = code <= 1 ? 0 : code - 1;
        // Codes 2 to 6 leave the pH resolution as it was; they select modes 1 to 5.
        if (code <= 1)
            phResolution = code == 0 ? 2 : 1;
        replyAck(at);
        return;
    }
    if (command == u"NSL") {
        reply(frame(countReply.isEmpty() ? QStringLiteral("%1").arg(logRecords.size(), 3, 10, QLatin1Char('0'))
                                         : countReply),
              at);
        return;
    }
    if (command.startsWith(QLatin1String("LOD "))) {
        bool ok = false;
        const int n = command.mid(4).toInt(&ok);
        // "LOD 007" reads index 6. A number that does not parse or lies outside the log is
        // answered with character 21 (ASCII NAK) inside a frame.
        reply(frame(ok && n >= 1 && n <= logRecords.size() ? logRecords.at(n - 1) : QString(QChar(21))), at);
        return;
    }
    if (command == u"MDR")
        reply(frame(MdrReply(reportedModel, firmware)), at);
    else if (command == u"PAR")
        reply(frame(ParReply()), at);
    else if (command == u"GLP")
        reply(frame(glp), at);
    else
        replyNak(at);
}

} // namespace sim
