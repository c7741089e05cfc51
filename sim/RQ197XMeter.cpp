/*
 * Turns incoming serial bytes into commands and answers each from in-memory channel and lot data.
 * onByte gathers bytes up to CR, and answer checks the checksum, logs the command and offers it
 * first to the script, then to answerLots, then to the measurement commands. The block builders
 * lay out little-endian binary records, which data and frame turn into checksummed hex text.
 * Directory and lot replies share one stream, its position and the last payload, so ":NEXTR"
 * yields data only after ":LISTR" or ":LOGGR" has filled that stream.
 */
#include "sim/RQ197XMeter.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace sim {

namespace {

// Meter time of the first reading (seconds from 1970-01-01).
constexpr quint32 BaseStamp = 1700000000U;

// Low byte first, and bits above 16 are dropped: 0x1234 goes out as 34 12.
void u16(QByteArray& b, quint32 v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void u32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// The value is narrowed to a 4-byte float and its bit pattern is copied unchanged, so 1.0 goes out
// as 00 00 80 3F.
void f32(QByteArray& b, double v)
{
    const float f = float(v);
    quint32 bits = 0;
    std::memcpy(&bits, &f, 4);
    u32(b, bits);
}

// Fields in a row, as the record layouts list them.
void u16s(QByteArray& b, std::initializer_list<quint32> values)
{
    for (const quint32 v : values)
        u16(b, v);
}

void f32s(QByteArray& b, std::initializer_list<double> values)
{
    for (const double v : values)
        f32(b, v);
}

// The field is 11 bytes whatever the text: cutting at 10 characters leaves room for at least one
// closing NUL, and "USER" gets seven.
void text11(QByteArray& b, const char* text)
{
    QByteArray t(text);
    t.truncate(10);
    t.append(QByteArray(11 - t.size(), '\0'));
    b.append(t);
}

// Meter time stamps count from 1969-12-31 16:00:00.
quint32 meterStamp(quint32 unixSeconds)
{
    // That epoch lies 8 hours before 1970, so the same instant has a count larger by 28800.
    return unixSeconds + 28800U;
}

} // namespace

RQ197XMeter::RQ197XMeter(const QString& m) : model(m), reportedModel(m)
{
    // The array is indexed by the meter's own channel number, 1 or 2. Channel 2 starts in mode 1
    // with its own values, so the two channels give different readings from the start.
    channels[2].mode = 1;
    channels[2].ph = 6.875;
    channels[2].mv = 8.4;
    channels[2].temperature = 23.5;
}

// XORs the bytes and returns what is missing to 256. ":INFOR" XORs to 0x66, which gives 0x9A. The
// last modulo turns 256 into 0 when the XOR is 0, so the result stays within 0 to 255.
int RQ197XMeter::checksum(const QByteArray& text)
{
    int x = 0;
    for (char c : text)
        x ^= static_cast<unsigned char>(c);
    return (256 - x) % 256;
}

QString RQ197XMeter::hexOf(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray RQ197XMeter::frame(const QString& payload) const
{
    QByteArray out;
    out.append(lead.toLatin1());
    out.append(payload.toLatin1());
    // The sum covers the lead character as well as the payload, so changing the lead changes the
    // checksum digits.
    int sum = checksum(out);
    if (const_cast<FaultSwitch&>(badChecksum).active()) {
        const_cast<FaultSwitch&>(badChecksum).use();
        sum = (sum + 1) % 256;
    }
    // Replies carry two digits even for a small sum, so 10 becomes "0A". Commands differ: answer
    // expects a single digit there.
    out.append(QByteArray::number(sum, 16).rightJustified(2, '0').toUpper());
    out.append(CR);
    return out;
}

// ---- blocks ----------------------------------------------------------------------

QByteArray RQ197XMeter::factoryBlock() const
{
    // The block comes to 84 bytes: one 4-byte value, two groups of 22 bytes and two groups of 18.
    QByteArray b;
    u32(b, 12);
    for (int c = 1; c <= 2; ++c) {
        f32s(b, {1.0 + c / 10.0, 0.5});
        u32(b, 10U * c);
        u32(b, 20U * c);
        u32(b, meterStamp(BaseStamp - 86400U * 30));
        u16(b, c == 1 ? 1 : 3);
    }
    for (int c = 1; c <= 2; ++c) {
        u32(b, 100);
        u32(b, 200);
        u32(b, 300);
        u32(b, meterStamp(BaseStamp - 86400U * 31));
        u16(b, 1);
    }
    return b;
}

QByteArray RQ197XMeter::phSetup(int c) const
{
    // The array access is unchecked, so c must be a valid index. answer passes 1 or 2, and
    // lotBytes clamps its channel before it calls the builders that do the same.
    const Channel& ch = channels[size_t(c)];
    QByteArray b;
    u16s(b, {quint32(ch.phResolution), 0, 1, 2});
    text11(b, "USER");
    u16s(b, {3, 0, 1});
    f32s(b, {7.0, 4.01});
    // setupVersion goes into this field, so a setup change from the timeline shows up in the next
    // ":PHSnR": 3600 becomes 3601.
    u32(b, 3600U + quint32(ch.setupVersion));
    u32(b, 90061);
    u16(b, 0);
    f32(b, 10.01);
    u16s(b, {0, 0, 0, 0, 0, 1});
    return b;   // 59 bytes
}

QByteArray RQ197XMeter::relMvSetup(int) const
{
    QByteArray b;
    u16s(b, {0, 0});
    f32(b, 12.5);
    u32(b, 0);
    text11(b, "RELMV");
    u16s(b, {2, 1, 0, 2});
    f32s(b, {100.0, -100.0, 50.0, -50.0});
    u16s(b, {0, 0, 0, 0, 0});
    return b;   // 57 bytes
}

QByteArray RQ197XMeter::iseSetup(int c) const
{
    const Channel& ch = channels[size_t(c)];
    QByteArray b;
    u16s(b, {quint32(ch.ionResolution), 1, quint32(ch.ionUnit)});
    text11(b, "NO3");
    text11(b, "ISE");
    u16s(b, {2, 1, 2, 0});
    f32s(b, {1000.0, 0.001});
    u16(b, 1);
    f32(b, 0.5);
    u32(b, 7200);
    u32(b, 172800);
    u16s(b, {1, 0, 0, 0, 0, 0, 0});
    f32(b, 62.0);
    u16(b, 2);
    return b;   // 78 bytes
}

QByteArray RQ197XMeter::commonSetup(int c) const
{
    QByteArray b;
    f32(b, channels[size_t(c)].temperature);
    u16s(b, {0, 0, 1});
    return b;   // 10 bytes
}

QByteArray RQ197XMeter::glpHeader(int c, int mode) const
{
    QByteArray b;
    // The channel is sent counted from zero, so channel 2 goes out as 1.
    u16s(b, {quint32(c - 1), 0, 0, quint32(mode)});
    text11(b, "OPERATOR");
    text11(b, c == 1 ? "SAMPLE-A" : "SAMPLE-B");
    text11(b, "PROJECT");
    text11(b, "METER-01");
    text11(b, "NOTE 1");
    text11(b, "NOTE 2");
    return b;   // 74 bytes
}

QByteArray RQ197XMeter::phGlp(int c) const
{
    const Channel& ch = channels[size_t(c)];
    QByteArray b;
    u16(b, 2);
    const double buffers[5][2] = {{177.0, 4.01}, {-3.2, 7.0}, {0, 0}, {0, 0}, {0, 0}};
    // Five slots of 38 bytes are sent although only the first two hold a buffer. The others keep
    // the block at its fixed length and have 0 where the first two have 1.
    for (int k = 0; k < 5; ++k) {
        f32s(b, {buffers[k][0], buffers[k][1], 0, 0, 0});
        u16(b, k < 2 ? 1 : 0);
        f32(b, 25.0);
        u16(b, 1);
        u32(b, meterStamp(BaseStamp - 3600U * quint32(k + 1)));
        u16s(b, {0, 0, 0});
    }
    // Each calibration change moves this value by 0.5 and the stamp below by a minute, so version
    // 1 sends -2.7 instead of -3.2.
    f32s(b, {-3.2 + 0.5 * ch.glpVersion, 0});
    u32(b, meterStamp(BaseStamp - 3600U + 60U * quint32(ch.glpVersion)));
    f32s(b, {0, 0, 0, 0, 0, 0, 0, 0, 98.5, 98.5, 98.5, 98.5, 98.5, 95.0});
    u32(b, 0);
    return b;   // 264 bytes
}

QByteArray RQ197XMeter::iseGlp(int c) const
{
    const Channel& ch = channels[size_t(c)];
    QByteArray b;
    u16s(b, {quint32(ch.ionUnit), 2});
    const double standards[5][2] = {{120.0, 10.0}, {62.0, 100.0}, {0, 0}, {0, 0}, {0, 0}};
    for (int k = 0; k < 5; ++k) {
        f32s(b, {standards[k][0], standards[k][1], 0, 25.0});
        u16(b, 1);
        u32(b, meterStamp(BaseStamp - 7200U));
        u16s(b, {0, 0});
    }
    text11(b, "NO3");
    f32(b, 62.0);
    u16s(b, {2, 0});
    f32s(b, {0, 0});
    // Here glpVersion moves only the stamp, by one minute per change. The values around it stay
    // the same.
    u32(b, meterStamp(BaseStamp - 7200U + 60U * quint32(ch.glpVersion)));
    f32s(b, {-58.0, -58.0, -58.0, -58.0, -58.0});
    u32(b, 0);
    return b;   // 189 bytes
}

QByteArray RQ197XMeter::relMvGlp(int c) const
{
    QByteArray b;
    u32(b, meterStamp(BaseStamp - 600U));
    f32(b, 1.5 + 0.5 * channels[size_t(c)].glpVersion);
    return b;   // 8 bytes
}

QByteArray RQ197XMeter::reading(int c, quint32 extraBits, qint64 at) const
{
    const Channel& ch = channels[size_t(c)];
    // The values climb in ten steps and start over: the second reading of channel 1 gives pH 7.022
    // and -12.2 mV, the eleventh is back at 7.012 and -12.3. The lower bound keeps the step from
    // going negative before any reading is counted.
    const double step = (std::max(ch.readings - 1, 0) % 10) / 100.0;
    QByteArray b;
    // The time is in milliseconds and is cut to whole seconds, so 2500 adds 2.
    u32(b, BaseStamp + quint32(at / 1000));
    f32s(b, {ch.ph + step, ch.mv + 10 * step, ch.relMv + step, ch.ion * (1 + step), ch.temperature});
    u32(b, 0);
    // The mode takes the two lowest bits. The channel's own bits last from reading to reading,
    // while extraBits belong to this reply alone.
    u32(b, quint32(ch.mode & 3) | ch.bits | extraBits);
    return b;   // 32 bytes
}

// ---- lot memory ----------------------------------------------------------------------

QByteArray RQ197XMeter::lotBytes(const Lot& lot) const
{
    // The calibration builders index the channel array with this number, so it is held to 1 or 2.
    const int c = std::clamp(lot.channel, 1, 2);
    QByteArray b = glpHeader(lot.channel, lot.mode);
    QByteArray block;
    if (lot.mode == 0)
        block = phGlp(c);
    else if (lot.mode == 2)
        block = relMvGlp(c);
    else if (lot.mode == 3)
        block = iseGlp(c);
    // Padding to 264 bytes, the size of the pH block, puts the records at offset 338 (74 + 264)
    // for every mode. Mode 1 has no block and sends zeros.
    b += block.leftJustified(264, '\0', true);
    // Only the records sent are shortened, while directory still counts them all: 3 readings with
    // shortRecords 1 give 402 bytes against a listed 434.
    const int n = std::max(0, lot.readings - shortRecords);
    for (int i = 0; i < n; ++i) {
        u32(b, lot.stamp + 60U * quint32(i));
        f32s(b, {7.0 + 0.01 * i, -10.0 + i, 5.0 + 0.5 * i, 0.001 * (i + 1), 20.0 + 0.1 * i});
        u32(b, 0);
        u32(b, quint32(lot.mode & 3) | (i % 2 == 1 ? lotBits : 0U));
    }
    return b;
}

QByteArray RQ197XMeter::directory() const
{
    QByteArray b;
    for (const Lot& lot : lots) {
        // An entry is 23 bytes: name, stamp and size. Longer names are cut to 15 characters, and
        // lotNamed compares against the same cut.
        b += lot.name.left(15).leftJustified(15, '\0', true);
        u32(b, lot.stamp);
        u32(b, 338U + 32U * quint32(std::max(lot.readings, 0)));
    }
    return b;
}

void RQ197XMeter::nextBlock()
{
    // At the end the position stays put, so further calls give "T" again. A 150-byte stream in
    // blocks of 64 yields 64, 64 and 22 bytes, then "T". With endlessNext it starts over, unless
    // the stream is empty.
    if (m_streamPos >= m_stream.size()) {
        if (!endlessNext || m_stream.isEmpty()) {
            m_last = QStringLiteral("T");
            return;
        }
        m_streamPos = 0;
    }
    // At least one byte is taken, since a block size of 0 would never move the position on.
    const QByteArray b = m_stream.mid(m_streamPos, std::max(blockSize, 1));
    m_streamPos += b.size();
    m_last = hexOf(b);
}

void RQ197XMeter::status(const QString& letter, qint64 at)
{
    // Status letters are remembered too, so a following ":LASTR" repeats the letter.
    m_last = letter;
    reply(frame(letter), at);
}

bool RQ197XMeter::answerLots(const QString& command, qint64 at)
{
    // Gives the index of the first lot with that name, or -1. The -1 is cast because both returns
    // must have the same type for the lambda to compile.
    auto lotNamed = [this](const QString& hex) {
        const QByteArray name = QByteArray::fromHex(hex.toLatin1());
        for (qsizetype i = 0; i < lots.size(); ++i)
            if (lots.at(i).name.left(15) == name)
                return i;
        return qsizetype(-1);
    };
    // Starts a new stream and sends its first block at once, so ":NEXTR" continues with the
    // second. Clearing m_prepared keeps a block held back from an earlier stream out of this one.
    auto serve = [this, at](const QByteArray& stream) {
        m_stream = stream;
        m_streamPos = 0;
        m_prepared = false;
        nextBlock();
        reply(frame(m_last), at);
    };
    if (command == u":LSALR") {
        status(lots.isEmpty() ? QStringLiteral("X") : QStringLiteral("O"), at);
    } else if (command == u":LISTR") {
        serve(directory());
    } else if (command == u":NEXTR") {
        // When a busy reply has already fetched the block, fetching again would skip it.
        if (!m_prepared)
            nextBlock();
        m_prepared = false;
        reply(frame(m_last), at);
    } else if (command == u":LASTR") {
        // The block a busy reply held back is delivered now.
        m_prepared = false;
        // With the flag cleared, the following ":NEXTR" fetches a new block instead of sending
        // this one twice.
        reply(frame(m_last), at);
    } else if (command.startsWith(QLatin1String(":LOGGR"))) {
        const qsizetype i = lotNamed(command.mid(6));
        if (i < 0)
            status(QStringLiteral("O"), at);
        else
            serve(lotBytes(lots.at(i)));
    } else if (command.startsWith(QLatin1String(":DELTS"))) {
        const qsizetype i = lotNamed(command.mid(6));
        if (i >= 0)
            lots.removeAt(i);
        status(i >= 0 ? QStringLiteral("O") : QStringLiteral("X"), at);
    } else if (command == u":DELAS") {
        lots.clear();
        status(QStringLiteral("O"), at);
    } else {
        return false;
    }
    return true;
}

// ---- exchange -----------------------------------------------------------------------

void RQ197XMeter::onByte(char byte, qint64 at)
{
    m_recent.append(byte);
    if (m_recent.size() > 4)
        m_recent.remove(0, m_recent.size() - 4);
    // Clearing the window makes eight "z" count as two wake-ups and five as one.
    if (m_recent == "zzzz") {
        ++wakeUps;
        m_recent.clear();
    }
    if (byte == CR) {
        const qsizetype colon = m_text.lastIndexOf(':');
        // Starting at the last colon drops wake-up bytes and any broken-off command before it. A
        // line without a colon gets no reply.
        const QByteArray text = colon >= 0 ? m_text.mid(colon) : QByteArray();
        m_text.clear();
        if (!text.isEmpty())
            answer(QString::fromLatin1(text), at);
        return;
    }
    m_text.append(byte);
    if (m_text.size() > MaxCommand)
        m_text.clear();
}

void RQ197XMeter::data(const QByteArray& bytes, qint64 at)
{
    // Both faults change the text before frame computes the checksum, so the reply still carries a
    // matching checksum over the altered payload.
    QString hex = hexOf(bytes);
    if (lowerHex.active()) {
        lowerHex.use();
        hex = hex.toLower();
    }
    if (oddDigits.active()) {
        oddDigits.use();
        hex.chop(1);
    }
    reply(frame(hex), at);
}

void RQ197XMeter::answer(const QString& framedCommand, qint64 at)
{
    // The checksum: two digits, or one when it is below 16.
    QString command;
    auto sumOf = [](const QString& t) { return checksum(t.toLatin1()); };
    bool ok = false;
    if (framedCommand.size() > 2) {
        const int two = framedCommand.right(2).toInt(&ok, 16);
        const QString c = framedCommand.left(framedCommand.size() - 2);
        // A two-digit sum must be 16 or more and in upper case, so ":INFOR9A" passes while a
        // padded "0A" does not. Smaller sums are tried as one digit below.
        if (ok && two >= 16 && framedCommand.right(2) == framedCommand.right(2).toUpper() && sumOf(c) == two)
            command = c;
    }
    if (command.isEmpty() && framedCommand.size() > 1) {
        const int one = framedCommand.right(1).toInt(&ok, 16);
        const QString c = framedCommand.left(framedCommand.size() - 1);
        if (ok && one < 16 && sumOf(c) == one)
            command = c;
    }
    if (command.isEmpty()) {
        // The mark tells refused commands from accepted ones in the log. A time is stored here as
        // well, so both lists keep the same length.
        commands << QStringLiteral("?") + framedCommand;
        commandTimes << at;
        reply(frame(QStringLiteral("N")), at);
        return;
    }
    commands << command;
    commandTimes << at;
    if (!commandLogPath.isEmpty()) {
        QFile log(commandLogPath);
        if (log.open(QIODevice::Append | QIODevice::Text))
            log.write(QByteArray::number(at) + ' ' + command.toLatin1() + '\n');
    }
    // A busy meter has moved on: ":LASTR" then brings the next block. A
    // meter asking for the command again has not.
    if (command == u":NEXTR" && !m_prepared) {
        // The script is looked at before replyScripted handles the command. Because of m_prepared,
        // two busy replies in a row move the stream by one block, not two.
        const QList<Scripted> queued = scripted.value(command);
        if (!queued.isEmpty() && queued.first().payload != u"N") {
            nextBlock();
            m_prepared = true;
        }
    }
    // A scripted reply stands in for the command's effect as well: a scripted ":DELAS" deletes
    // nothing, and a scripted ":MES1R" does not count as a reading.
    if (replyScripted(command, at))
        return;
    if (answerLots(command, at))
        return;

    const QString head = command.left(4);
    // The channel digit is the fifth character, as in ":MES1R". Other shapes and non-digits give
    // 0, which matches no channel.
    const int c = command.size() == 6 && command.endsWith(QLatin1Char('R')) ? command.mid(4, 1).toInt() : 0;
    if (command == u":INFOR") {
        data((reportedModel + firmware).toLatin1(), at);
    } else if (command == u":FACTR") {
        if (noFactory.active()) {
            noFactory.use();
            return;
        }
        data(factoryBlock(), at);
    } else if (command.startsWith(QLatin1String(":SERNS"))) {
        // The length is given because the text starts with a NUL, at which a plain C string would
        // end.
        data(QByteArray("\0O", 2), at);
    } else if (c == 1 || c == 2) {
        Channel& ch = channels[size_t(c)];
        if (head == u":PHS")
            data(phSetup(c), at);
        else if (head == u":MVS")
            data(relMvSetup(c), at);
        else if (head == u":ISS")
            data(iseSetup(c), at);
        else if (head == u":CHS")
            data(commonSetup(c), at);
        else if (head == u":PGL")
            data(glpHeader(c, 0) + phGlp(c), at);
        else if (head == u":IGL")
            data(glpHeader(c, 3) + iseGlp(c), at);
        else if (head == u":MGL")
            data(glpHeader(c, 2) + relMvGlp(c), at);
        else if (head == u":MES") {
            // Counting comes before the timeline check, so a change for reading 1 already applies
            // to the first reply.
            ++ch.readings;
            quint32 extra = 0;
            for (const Change& k : timeline) {
                if (k.channel != c || k.reading != ch.readings)
                    continue;
                if (k.mode >= 0)
                    ch.mode = k.mode;
                // Clearing comes last and wins over setting: setBits 0x30 with clearBits 0x10
                // leaves 0x20 on.
                ch.bits = (ch.bits | k.setBits) & ~k.clearBits;
                if (k.glpChanged) {
                    // The flag goes out with this reading only, while the raised version stays and
                    // alters the calibration blocks sent from now on.
                    extra |= 1U << 8;
                    ++ch.glpVersion;
                }
                if (k.setupChanged) {
                    extra |= 1U << 7;
                    ++ch.setupVersion;
                }
            }
            data(reading(c, extra, at), at);
        } else {
            reply(frame(QStringLiteral("N")), at);
        }
    } else {
        reply(frame(QStringLiteral("N")), at);
    }
}

} // namespace sim
