/*
 * Simulates a family of bench meters that differ in commands, reply layouts and firmware. Each
 * command reaches answer, which tries the table readings of the old protocol, the reading
 * commands, the range commands, the caller's replies and the built-in information texts, and
 * refuses the rest with NAK. A reading first applies the timeline entries for its number, then
 * readingReply lays out the values for the model and mode, and the one-time flags are cleared.
 * Model, firmware, mode and values are public and read anew at each command, so a change by the
 * caller shows in the next reply.
 */
#include "sim/KTXYZMeter.h"

#include "sim/RQ99XMeter.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// Width is a minimum: the number is padded with spaces on the left but never cut. 7.012 with 3
// decimals and width 7 gives "  7.012".
QString field(double value, int decimals, int width)
{
    return QStringLiteral("%1").arg(QString::number(value, 'f', decimals), width);
}

// A temperature in tenths, five characters ("00250" is 25.0).
QString tenths(double value)
{
    // A minus sign takes the place of the first digit, so the width stays five: -12.3 becomes -123
    // and then "-0123".
    const long t = std::lround(value * 10);
    return t < 0 ? QStringLiteral("-%1").arg(-t, 4, 10, QLatin1Char('0'))
                 : QStringLiteral("%1").arg(t, 5, 10, QLatin1Char('0'));
}

bool isKt(const QString& model)
{
    return model.startsWith(QLatin1String("KT"));
}

bool isRQ98X(const QString& model)
{
    return model == u"RQ 984" || model == u"RQ 987" || model == u"RQ 986" || model == u"RQ 981";
}

// The new protocol: characters 1-2 of the firmware at least 11, characters
// 3-4 at least 3.
bool newFirmware(const QString& firmware)
{
    // The two pairs are tested separately: "1103" passes, "1002" and "1102" do not, and neither
    // does "1200". Text that is not a number counts as 0, hence as old.
    return firmware.left(2).toInt() >= 11 && firmware.mid(2, 2).toInt() >= 3;
}

QString whole(double value, double scale)
{
    // Rounding matters because a product such as 7.012 * 1000 may fall just below the whole
    // number, and cutting it would lose one.
    return QString::number(std::lround(value * scale));
}

// The measuring modes a reading command belongs to.
bool commandFitsMode(const QString& command, int mode)
{
    if (command == u"RPH")
        return mode >= 0 && mode <= 2;
    if (command == u"RMV")
        return mode == 3 || mode == 4;
    if (command == u"RIS")
        return mode == 5;
    if (command == u"REC")
        return mode == 6;
    if (command == u"RTD")
        return mode == 7;
    if (command == u"RNC")
        return mode == 8;
    if (command == u"RDO")
        return mode == 9 || mode == 10;
    // "RAS" ends here: it fits every mode.
    return true;
}

// The reading commands a model knows.
bool modelKnows(const QString& model, const QString& command)
{
    if (!isKt(model))
        return command == u"RAS";
    if (model == u"KT 704")
        return command == u"RPH" || command == u"RMV" || command == u"RIS";
    if (model == u"KT 724")
        return command == u"REC" || command == u"RTD" || command == u"RNC";
    if (model == u"KT 734")
        return command == u"RPH" || command == u"RMV" || command == u"REC" || command == u"RTD" || command == u"RNC";
    // Reached by the KT 754 and by any KT model not named above.
    return command == u"RDO";
}
} // namespace

KTXYZMeter::KTXYZMeter(const QString& m, const QString& fw)
    : PrefixedCommandMeter(true), model(m.trimmed()), reportedModel(m.trimmed())
{
    // A given firmware wins. The default "1103" counts as new, so an RQ 98X uses its table row
    // only when an older firmware is set.
    firmware = !fw.isEmpty() ? fw : isKt(model) ? QStringLiteral("01.105") : QStringLiteral("1103");
    // The row is loaded whatever the firmware, since answer tests the firmware at each command and
    // the caller may change it later.
    if (isRQ98X(model))
        tableRow = RQ99XBenchRow(model);
    // The default mode 1 is a pH mode, which the KT 724 and KT 754 have no command for; they would
    // answer every reading command they know with "W01".
    if (model == u"KT 724")
        mode = 6;
    else if (model == u"KT 754") {
        mode = 10;
        flags = 0x10;   // the values are to be shown
    }
}

// Each command gets a script of its own, so with times 1 both a first "RPH" and a first "RMV" find
// the scripted reply.
void KTXYZMeter::scriptReadings(const QString& payload, int times, Scripted::Kind kind)
{
    for (const char* c : {"RAS", "RPH", "RMV", "RIS", "REC", "RTD", "RNC", "RDO"})
        script(QString::fromLatin1(c), payload, times, kind);
}

bool KTXYZMeter::isReadingCommand(const QString& command)
{
    for (const char* c : {"RAS", "RPH", "RMV", "RIS", "REC", "RTD", "RNC", "RDO"})
        if (command == QLatin1String(c))
            return true;
    return false;
}

bool KTXYZMeter::oneDigitHeader() const
{
    return model == u"RQ 779" || model == u"RQ 776" || model == u"RQ 984" || model == u"RQ 987"
        || model == u"RQ 986" || model == u"RQ 981";
}

QString KTXYZMeter::MdrReply(const QString& m, const QString& fw)
{
    // Fixed columns: "RQ 779" with "1103" gives "MRQ779-01001103". Shorter texts are padded and
    // longer ones cut, so the firmware stays at the same place.
    const QString compact = QString(m).remove(QLatin1Char(' ')).left(5);
    return QStringLiteral("M") + compact.leftJustified(5) + QStringLiteral("-0100") + fw.leftJustified(4).left(4);
}

QString KTXYZMeter::MdlReply(const QString& m, const QString& fw)
{
    // The firmware has six characters here: "KT 704" with "01.105" gives "MKT704 SW 01.105".
    const QString compact = QString(m).remove(QLatin1Char(' ')).left(5);
    return QStringLiteral("M") + compact.leftJustified(5) + QStringLiteral(" SW ") + fw.leftJustified(6).left(6);
}

QString KTXYZMeter::ParReply()
{
    // Instrument 12, setting 30, flags 12 (bit value 4 set), English, switch
    // 1 on, custom buffer 1 at 4.010, buffer 2 not set, option "+3".
    return QStringLiteral("0012" "30" "12" "ENG" "1" "  4.010" "-02.010" "+3");
}

QString KTXYZMeter::GlpReply(const QString& m, const QString& fw)
{
    if (m == u"RQ 779" || m == u"RQ 776") {
        // pH data calibrated 15 March 2003 10:30, offset -12.5, slope 98.0,
        // two buffers 4.00 and 7.00 with their dates, resolution 0.01.
        return QStringLiteral("1" "030315" "1030" "  -125" "   980" "2"
                              "N0" "0400" "030315" "1030" "N0" "0700" "030315" "1031" "1");
    }
    const bool rq98x = m == u"RQ 984" || m == u"RQ 987" || m == u"RQ 986" || m == u"RQ 981";
    if (rq98x) {
        // The same calibration: pH data of 15 March 2003 10:30, offset
        // -12.5 mV, slope 98.00 %, buffers 4.01 and 7.01 with their dates, the
        // other places empty (five of them on the RQ 981), resolution 0.01.
        const int places = m == u"RQ 981" ? 5 : 3;
        const bool isNew = newFirmware(fw);
        QString r = QStringLiteral("1" "030315" "1030");
        if (isNew) {
            // In the new layout the sign is part of a six-character number: "  -125" is -12.5 in
            // tenths, "  9800" is 98.00 in hundredths.
            r += QStringLiteral("  -125" "  9800");
            r += QStringLiteral("N" "   4.01" "0303151030") + QStringLiteral("N" "   7.01" "0303151031");
            // Two places are already filled, so counting starts at 3: one empty place for three,
            // three for five. Each is 18 characters, like a filled one: mark, seven for the value,
            // ten for date and time.
            for (int k = 3; k <= places; ++k)
                r += QStringLiteral("-").leftJustified(18);
        } else {
            // The old layout puts the sign in a column of its own, before five digits.
            r += QStringLiteral("-" "00125" "+" "09800");
            r += QStringLiteral("N" "0401" "0303151030") + QStringLiteral("N" "0701" "0303151031");
            // A place is 15 characters here, because the buffer value has four digits without a
            // point.
            for (int k = 3; k <= places; ++k)
                r += QStringLiteral("-" "0000").leftJustified(15);
        }
        return r + QStringLiteral("1");
    }
    // Calibrated 15 March 2003 10:30, two buffers, offset -12.5 mV, slope
    // 59.16, buffers 4.00 and 7.00.
    return QStringLiteral("1030315103002-0125+5916040007000000000+00+0000");
}

QString KTXYZMeter::InfReply(const QString& m, int mode)
{
    // The mode is always two decimal digits. It ends the reply of the KT 704 and KT 754, but four
    // more values follow it on the KT 724 and KT 734.
    const QString mm = QStringLiteral("%1").arg(mode, 2, 10, QLatin1Char('0'));
    if (m == u"KT 704")
        // No calibration sections; instrument 12, expiry 7 days, flags 00,
        // switch off, ISE option "+0", then the mode.
        return QStringLiteral("0" "0012" "07" "00" "0" "+0") + mm;
    if (m == u"KT 724" || m == u"KT 734")
        // Two hexadecimal digits of mask: pH (1) calibrated 14 March 2025
        // 10:30:15, offset -12.3 mV, slope 98.5 %, one buffer 7.010 in use;
        // then the settings: ID 0034, expiry period 30 days, flags, the mode,
        // TDS 1.00.
        return QStringLiteral("01" "1" "  -12.3" "  098.5" "250314" "103015" "0N01" "  7.010" "250314" "103015" "+10"
                              "0034" "30" "0D" " ")
             + mm + QStringLiteral("01.413" "01.00" "00.50" "025.0");
    // KT 754: instrument 42, flags 04, 99 g/L setting, info 1234 and 56.
    return QStringLiteral("0042" "04" "99" "1234" "56") + mm;
}

// Builds the text from the current values without changing any state; clearing the one-time flags
// is left to answer.
QString KTXYZMeter::readingReply() const
{
    const int phDecimals = mode == 0 ? 3 : mode == 1 ? 2 : 1;
    if (oneDigitHeader()) {
        // The mode takes the low three bits and changed calibration adds 8, so mode 1 gives "1" or
        // "9" and mode 6 gives "6" or "E".
        const int code = (mode & 7) | (glpChanged ? 8 : 0);
        QString r = QString::number(code, 16).toUpper() + flagChar + range1 + range2;
        const QString t = tenths(temperature);
        // These two models report pH in whatever mode they are. With the default values the text
        // is "10RR   7.0100250": header, 7.01 in seven characters, 25.0 in tenths.
        if (model == u"RQ 779" || model == u"RQ 984")
            return r + field(ph, phDecimals, 7) + t;
        if (mode <= 2)
            return r + field(ph, phDecimals, 7) + field(mv, 1, 7) + t;
        if (mode == 3)
            return r + field(mv, 1, 7) + t;
        if (mode == 4)
            return r + field(relMv, 1, 7) + field(mv, 1, 7) + t;
        if (model == u"RQ 986")
            return r + field(ion, 3, 7) + field(mv, 1, 7) + t;
        // Conductivity (RQ 776, RQ 981, RQ 987): the temperature in degrees,
        // six characters.
        return r + field(ec, 1, 7) + field(temperature, 1, 6);
    }
    // The one-time flags are added to the lasting ones: 0x10 with changed calibration and the pH
    // warning gives 0x15.
    const int f = flags | (glpChanged ? 1 : 0) | (paramsChanged ? 2 : 0) | (warning ? 4 : 0);
    // The mode is written in decimal and the flags in hexadecimal: mode 10 with flags 0x1A gives
    // "101A".
    QString r = QStringLiteral("%1%2").arg(mode, 2, 10, QLatin1Char('0')).arg(f, 2, 16, QLatin1Char('0')).toUpper();
    // The temperature column is one character wider on the KT models.
    const int tw = isKt(model) ? 8 : 7;
    const QString t = field(temperature, 1, tw);
    switch (mode) {
    case 0:
    case 1: return r + range1 + range2 + field(ph, phDecimals, 7) + field(mv, 1, 7) + t;
    case 3: return r + range1 + range2 + field(mv, 1, 7) + t;
    case 4: return r + range1 + range2 + field(relMv, 1, 7) + field(mv, 1, 7) + t;
    case 5: return r + range1 + range2 + field(ion, 3, 7) + field(mv, 1, 7) + t;
    case 6: return r + flagChar + range1 + QLatin1Char('1') + field(ec, 1, 7) + t;
    case 7: return r + flagChar + range1 + QLatin1Char('1') + field(tds, 0, 7) + t;
    case 8: return r + flagChar + range1 + field(nacl, 1, 7) + t;
    case 9: return r + range1 + range2 + field(oxygenPercent, 1, 7) + t;
    case 10: return r + range1 + range2 + field(oxygen, 2, 7) + t;
    default: return r;
    }
}

QString KTXYZMeter::tableReading(int k) const
{
    // The row's unit, not the position k, selects the value: 7.012 pH gives "7012", -123.4 mV
    // gives "-1234", and any unit not named gives the temperature, 25.0 as "250". k must be 0 to
    // 3.
    const QString& unit = tableRow.um[k];
    if (unit == u"pH")
        return whole(ph, 1000);
    if (unit == u"mV")
        return whole(mv, 10);
    if (unit == u"ppm")
        return whole(ion, 1000);
    return whole(temperature, 10);
}

void KTXYZMeter::answer(const QString& command, qint64 at)
{
    const bool kt = isKt(model);
    // These readings neither count in readingsServed nor touch the timeline. A command that is not
    // in the row goes on to the checks below, so "MDR" and "GLP" still work. The limit of 4 keeps
    // k inside the row's arrays.
    if (isRQ98X(model) && !newFirmware(firmware)) {
        for (int k = 0; k < std::min(tableRow.nmisure, 4); ++k) {
            if (!tableRow.cmd[k].isEmpty() && command == tableRow.cmd[k]) {
                replyText(tableReading(k), at);
                return;
            }
        }
    }
    if (isReadingCommand(command)) {
        // The model is checked before the mode: a KT 704 refuses "REC" with NAK, while a KT 734 in
        // mode 1 answers it "W01". Neither case counts as a reading served.
        if (!modelKnows(model, command)) {
            replyNak(at);
            return;
        }
        // Asked for another quantity than it measures, the meter reports its
        // measuring mode.
        if (!commandFitsMode(command, mode)) {
            replyText(QStringLiteral("W%1").arg(mode, 2, 10, QLatin1Char('0')), at);
            return;
        }
        // Counted before the timeline is searched, so the first reading has number 1.
        ++readingsServed;
        for (const Change& c : timeline) {
            if (c.reading != readingsServed)
                continue;
            // A fixed reply ends the reading here: the entry's own mode and flags are ignored, and
            // flags already waiting stay set for the next reading.
            if (!c.reply.isEmpty()) {
                replyText(c.reply, at);
                return;
            }
            // The command was checked against the old mode, so this reading already goes out in
            // the new one. If "RPH" meets a change to mode 3, the next "RPH" gets "W03".
            if (c.mode >= 0)
                mode = c.mode;
            glpChanged = glpChanged || c.glpChanged;
            paramsChanged = paramsChanged || c.paramsChanged;
            warning = warning || c.warning;
        }
        replyText(readingReply(), at);
        // Cleared only after the text is built, so each flag is reported once. The lasting bits in
        // flags stay.
        glpChanged = paramsChanged = warning = false;
        return;
    }
    if (command.startsWith(QLatin1String("CHR ")) || command.startsWith(QLatin1String("CHU "))) {
        bool ok = false;
        const int m = command.mid(4).toInt(&ok);
        // Text that is not a number leaves the mode as it was, and the ACK is sent all the same.
        if (ok)
            mode = int16_t(m);
        replyAck(at);
        return;
    }
    // Looked up before the built-in texts, so an entry can replace "GLP" or "MDR", but not a
    // reading or range command.
    const auto extra = replies.constFind(command);
    if (extra != replies.constEnd()) {
        replyText(*extra, at);
        return;
    }
    // Only the identification uses reportedModel. The layouts of "GLP" and "INF" follow model, so
    // a wrong reported name leaves them unchanged.
    if (command == u"MDR" && !kt)
        replyText(MdrReply(reportedModel, firmware), at);
    else if (command == u"MDL" && kt)
        replyText(MdlReply(reportedModel, firmware), at);
    else if (command == u"PAR" && !kt)
        replyText(ParReply(), at);
    else if (command == u"GLP" && !kt)
        replyText(GlpReply(model, firmware), at);
    else if (command == u"INF" && kt)
        replyText(InfReply(model, mode), at);
    else
        replyNak(at);
}

} // namespace sim
