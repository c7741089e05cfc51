/*
 * Plays the meter's side of the line. onByte collects bytes up to CR and hands the frame to
 * answer, which strips the prefixes, logs the command and replies from the script queue or else
 * from the built-in answers, tried in a fixed order. Two rates decide whether a byte is heard at
 * all: m_hostBaud follows the host, while m_rate changes on opening and after an accepted baud
 * command. Scheduled breaks run beside this through nextEvent and lineEvents.
 */
#include "sim/PortableMeter.h"

#include "platform/comm/MSComm.h"
#include "core/link/PortableFrame.h"
#include "portable/PortableLink.h"
#include "sim/KTXYZPortableLots.h"
#include "sim/PortableStatusFormats.h"

#include <algorithm>

namespace sim {

namespace {

// The whole parameter must be one known code; 0 means unknown and makes answer refuse the baud
// command.
int rateForCode(const QByteArray& code)
{
    if (code == "3")
        return 2400;
    if (code == "4")
        return 4800;
    if (code == "5")
        return 9600;
    if (code == "2")
        return 19200;
    return 0;
}

QByteArray bigEndian16(int value)
{
    // Clamping comes first, so that a size too large for 16 bits is sent as 32767 instead of
    // wrapping to a negative number.
    const auto v = uint16_t(int16_t(std::clamp(value, -32768, 32767)));
    return QByteArray(1, char(v >> 8)) + char(v & 0xFF);
}

} // namespace

PortableMeter::PortableMeter(QString model, PrinterCommandSet row) : m_model(std::move(model)), m_row(std::move(row))
{
}

void PortableMeter::script(const QString& command, const QByteArray& reply)
{
    // Replies queue up per command in the order given. The key is the text as answer logs it,
    // without prefixes but with its parameter.
    m_scripted[command].append(reply);
}

void PortableMeter::scheduleBreak(qint64 atMs)
{
    m_breaks.append(atMs);
    // nextEvent and lineEvents look at the front entry alone, so the list must stay sorted.
    std::sort(m_breaks.begin(), m_breaks.end());
}

bool PortableMeter::sendsCheckByte() const
{
    return portable::HasCheckByteReplies(m_model);
}

QByteArray PortableMeter::stxEtx(const QByteArray& payload, bool checkByte) const
{
    QByteArray frame = portable::STX + payload + portable::ETX;
    if (checkByte)
        frame.append(char(StxEtxCheckFrame::CheckByte(payload)));
    return frame + trailingNoise;
}

QByteArray PortableMeter::statusReply() const
{
    if (IsKTXYZPortable(m_model))
        return char(m_row.start) + KTXYZDirectoryPayload(*this) + char(m_row.end);
    // The branch number picks the form: up to 4 a bare sample count, 5 and 6 the binary directory,
    // above that the text packet. The RQ 53377 gets the binary form whatever its branch.
    const int branch = portable::StatusBranch(m_model);
    if (branch <= 4)
        return stxEtx(QByteArray::number(sampleCount), sendsCheckByte());
    const bool tagged = m_model.trimmed() == QLatin1String("RQ 53377");
    if (branch <= 6 || tagged) {
        // Binary lot directory: "N0 N B " and one entry per lot.
        QByteArray d(1, portable::STX);
        d += QByteArray::number(lot0Samples) + ' ' + QByteArray::number(lots.size()) + " 0 ";
        for (const Lot& lot : lots) {
            int flags = 0;
            int active = 0;
            // Channel i sets bit i - 1 of the flag byte: "101" gives flags 5 and two active
            // channels.
            for (int i = 0; i < lot.channels.size(); ++i) {
                if (lot.channels.at(i) == QLatin1Char('1')) {
                    flags |= 1 << i;
                    ++active;
                }
            }
            // The lot number takes two bytes with the high one zero, so only numbers up to 255
            // come through whole.
            d += QByteArray(1, '\0') + char(lot.number) + ' ';
            const bool fourPerSample = branch == 5;
            // The size counts data bytes. A lot of 25 samples on one channel gives 50, or 100 on
            // branch 5, where a sample takes 4 bytes whatever the flags; a lot without active
            // channels counts as one channel.
            d += bigEndian16(lot.samples * (fourPerSample ? 4 : 2 * std::max(active, 1))) + ' ';
            d += "131226 1030 ";
            d += QByteArray(1, char(flags)) + ' ';
            // A tag that is not exactly 7 bytes long is replaced by the default. The default needs
            // its explicit length 6 because it contains zero bytes.
            if (tagged)
                d += "5 " + (lot.tag.size() == 7 ? lot.tag : QByteArray("\x0A\x20\0\0\0\0", 6) + char(lot.number)) + ' ';
            else
                d += "5 ";
        }
        d += portable::ETX;
        return d;
    }
    // Text packet: a leading character, 10-character records, the end code.
    QByteArray p(1, char(m_row.start));
    for (const Lot& lot : lots) {
        // Lot 1 with 25 samples and flag "1" becomes "0100251" and three blanks. leftJustified
        // pads but does not cut, so the record keeps its 10 characters only with at most four
        // flags.
        QByteArray record = QByteArray::number(lot.number).rightJustified(2, '0') +
                            QByteArray::number(lot.samples).rightJustified(4, '0') +
                            lot.channels.toLatin1().left(std::max<int>(m_row.nch, 0));
        p += record.leftJustified(10, ' ');
    }
    p += char(m_row.end);
    return p;
}

QByteArray PortableMeter::glpReply() const
{
    // A payload set by the test comes before the calibrated report, and that before the
    // uncalibrated ones.
    if (!glpPayload.isEmpty())
        return glpPayload;
    const QString m = m_model.trimmed();
    if (const QByteArray calibrated = SingleLotGlpPayload(m); !calibrated.isEmpty())
        return calibrated;
    // Uncalibrated: a "0" flag per record; the RQ 53314 family sends the
    // date tokens after it as well.
    if (m == QLatin1String("RQ 53914") || m == QLatin1String("PH 614"))
        return "0001 0 0";
    if (m == QLatin1String("RQ 53314") || m == QLatin1String("RQ 53394") || m == QLatin1String("RQ 53374")
        || m == QLatin1String("RQ 53377")) {
        QByteArray p = "0001";
        for (int j = 0; j < std::max<int>(m_row.nch, 1); ++j)
            p += " 0 0000 0000";
        return p;
    }
    return "0001 0";
}

void PortableMeter::hostOpened(const platform::comm::LineSettings& settings, qint64 now)
{
    Meter::hostOpened(settings, now);
    m_hostBaud = settings.baud;
    // Opening the line undoes an earlier baud change, and a meterBaud set later counts only from
    // the next opening. A half-received command is dropped.
    m_rate = meterBaud;
    m_line.clear();
}

void PortableMeter::hostSettings(const platform::comm::LineSettings& settings)
{
    Meter::hostSettings(settings);
    // m_rate stays as it is, so after a baud change the host is not heard until it has switched
    // too.
    m_hostBaud = settings.baud;
}

qint64 PortableMeter::nextEvent() const
{
    qint64 next = Meter::nextEvent();
    // A negative time from the base class means no event, so it must not win the comparison.
    if (!m_breaks.isEmpty() && (next < 0 || m_breaks.front() < next))
        next = m_breaks.front();
    return next;
}

QList<int> PortableMeter::lineEvents(qint64 now)
{
    QList<int> events;
    // Breaks that are due leave the list, so each is reported once, even when several fall due
    // together.
    while (!m_breaks.isEmpty() && m_breaks.front() <= now) {
        m_breaks.removeFirst();
        events.append(platform::comm::comEventBreak);
    }
    return events;
}

void PortableMeter::onByte(char byte, qint64 at)
{
    // Logged before the rate check, so timedBytes also holds the bytes that are then lost.
    timedBytes.append({at, byte});
    // At another rate than the meter's, a byte arrives as noise: lost.
    if (m_rate != 0 && m_hostBaud != m_rate)
        return;
    m_line.append(byte);
    if (byte == portable::CR) {
        const QByteArray frame = m_line;
        m_line.clear();
        answer(frame, at);
    }
}

QByteArray PortableMeter::errorReply() const
{
    return QByteArray(1, portable::NAK);
}

void PortableMeter::answer(const QByteArray& frame, qint64 at)
{
    // The frame ends with the CR that completed it, which is cut off here.
    QByteArray text = frame.left(frame.size() - 1);
    if (m_row.prefix != 0 && text.startsWith(char(m_row.prefix & 0xFF)))
        text.remove(0, 1);
    const QByteArray setPrefix = m_row.setprefix.toLatin1();
    const QByteArray requestPrefix = m_row.requestprefix.toLatin1();
    // At most one of the two prefixes is removed, the set prefix being tried first. A request
    // prefix of "---" stands for none.
    if (!setPrefix.isEmpty() && text.startsWith(setPrefix))
        text.remove(0, setPrefix.size());
    else if (requestPrefix != "---" && !requestPrefix.isEmpty() && text.startsWith(requestPrefix))
        text.remove(0, requestPrefix.size());
    const QString command = QString::fromLatin1(text);
    commands.append(command);
    timedCommands.append({at, command});
    // Must come before any reply to this command is queued, or the command would count as heard
    // during its own reply.
    if (replyingAt(at))
        heardWhileReplying.append(command);

    // A scripted reply replaces the whole built-in answer, side effects included: a scripted baud
    // command leaves the rate alone and a scripted set-lot command leaves selectedLot alone. Once
    // the queue is used up, the usual answer returns.
    auto scripted = m_scripted.find(command);
    if (scripted != m_scripted.end() && !scripted->isEmpty()) {
        const QByteArray reply = scripted->takeFirst();
        if (!reply.isEmpty())
            Meter::reply(reply, at);
        return;
    }

    const QByteArray ack(1, char(m_row.ACK));
    const QByteArray baud = m_row.baudcmd.toLatin1();
    const QByteArray endcmd = m_row.endcmd.toLatin1();
    const QByteArray setlot = m_row.setlot.toLatin1();
    const QString m = m_model.trimmed();
    if (!endcmd.isEmpty() && text == endcmd) {
        ended = true;
        return;
    }
    // Without a parameter the baud command falls through to the later checks. Code "4" is
    // acknowledged and moves the meter to 4800; an unknown code is refused and the rate stays.
    if (!baud.isEmpty() && text.startsWith(baud) && text.size() > baud.size()) {
        const int rate = rateForCode(text.mid(baud.size()));
        if (!acceptBaud || rate == 0) {
            Meter::reply(QByteArray(1, portable::NAK), at);
            return;
        }
        Meter::reply(ack, at);
        // Rate 0 is kept, since such a meter goes on following the host.
        if (m_rate != 0)
            m_rate = rate;   // the acknowledgement still goes out at the old rate
        return;
    }
    if (!setlot.isEmpty() && text.startsWith(setlot)) {
        // The number is acknowledged without a look at the lot list; text that is not a number
        // selects lot 0.
        selectedLot = text.mid(setlot.size()).toInt();
        Meter::reply(ack, at);
        return;
    }
    if (text == "MOD") {
        QString payload = modReply;
        if (payload.isEmpty()) {
            if (m == QLatin1String("KT 640"))
                payload = QStringLiteral("MKT640");
            else if (m.startsWith(QLatin1String("PH")) || m == QLatin1String("Y 791"))
                payload = m;
            else
                payload = QStringLiteral("M") + m.mid(3);
        }
        // The model reply takes its check byte from the family, not from sendsCheckByte() as the
        // replies below do.
        const bool turbidity = portable::FamilyOf(m) == portable::Family::Turbidity;
        Meter::reply(stxEtx(payload.toLatin1(), turbidity), at);
        return;
    }
    if (text == "PAR") {
        if (const QByteArray par = SingleLotParPayload(m); !par.isEmpty()) {
            Meter::reply(stxEtx(par, sendsCheckByte()), at);
            return;
        }
        Meter::reply(stxEtx(fahrenheit ? "0001 ^F 00" : "0001 ^C 00", sendsCheckByte()), at);
        return;
    }
    // The flag, not the reply, tells whether the command was taken: a taken command with an empty
    // reply is met with silence.
    bool ktxyz = false;
    const QByteArray ktxyzReply = KTXYZPortableReply(*this, command, ktxyz);
    if (ktxyz) {
        if (!ktxyzReply.isEmpty())
            Meter::reply(ktxyzReply, at);
        return;
    }
    if (text == m_row.status.toLatin1()) {
        Meter::reply(statusReply(), at);
        return;
    }
    if (m == QLatin1String("RQ 53377") && !m_row.getlot.isEmpty()
        && (text == "LOD" || (text.startsWith(m_row.getlot.toLatin1()) && text.size() == m_row.getlot.size() + 2))) {
        // Here the request names its lot, with two characters after the command, and the choice
        // stays in selectedLot. "LOD" asks for lot 0.
        selectedLot = text == "LOD" ? 0 : text.mid(m_row.getlot.size()).toInt();
        Meter::reply(lotReply(), at);
        return;
    }
    // Asked before the general lot request below, so a command taken here never reaches it.
    bool loggerLot = false;
    const QByteArray loggerReply = LoggerLotReply(*this, command, loggerLot);
    if (loggerLot) {
        Meter::reply(loggerReply, at);
        return;
    }
    // Turbidity meters are left out here because their lot request is answered further down with
    // record frames.
    if (!m_row.getlot.isEmpty() && text == m_row.getlot.toLatin1()
        && portable::FamilyOf(m) != portable::Family::Turbidity) {
        Meter::reply(lotReply(), at);
        return;
    }
    if (text == "GLP") {
        Meter::reply(stxEtx(glpReply(), sendsCheckByte()), at);
        return;
    }
    if (text == "RPA") {
        Meter::reply(stxEtx("RPA 1", sendsCheckByte()), at);
        return;
    }
    if (text == "RMC") {
        // The three records go out as one burst, each with its own check byte; the noise follows
        // once at the end.
        QByteArray frames;
        for (const char* record : {"20261012103000100", "20261012103001000", "20261012103010000"})
            frames += portable::STX + QByteArray(record) + portable::ETX +
                      char(StxEtxCheckFrame::CheckByte(QByteArray(record)));
        Meter::reply(frames + trailingNoise, at);
        return;
    }
    if (portable::FamilyOf(m) == portable::Family::Turbidity && !m_row.getlot.isEmpty()
        && text == m_row.getlot.toLatin1()) {
        QList<QByteArray> stored = readings;
        // Made-up readings run from 0.50 to 99.50 and then start again.
        if (stored.isEmpty())
            for (int i = 0; i < sampleCount; ++i)
                stored.append(QByteArray::number(i % 100) + ".50");
        Meter::reply(TurbidityLotReply(stored) + trailingNoise, at);
        return;
    }
    Meter::reply(QByteArray(1, portable::NAK), at);
}

} // namespace sim
