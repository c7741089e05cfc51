/*
 * Keeps a photometer's records and clock and answers the commands that read, erase or set them.
 * framedLength tells the caller how long a command must be before a CR may end it; answer then
 * takes the complete text and returns a Reply for the caller to frame and delay, or nullopt for a
 * command that is not its own. The family given at construction decides the record layout, the
 * lead and which commands exist.
 */
#include "sim/PhotometerLogMemory.h"

#include <QtEndian>
#include <cstring>

namespace sim {

namespace {

char bcd(int v)
{
    // One decimal digit to each half byte: 24 becomes 0x24. Hundreds are dropped, so callers split
    // a year first.
    return char(((v / 10) % 10) << 4 | (v % 10));
}

QByteArray floatBytes(float v, bool highFirst)
{
    quint32 bits = 0;
    std::memcpy(&bits, &v, 4);
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[highFirst ? 3 - i : i] = char((bits >> (8 * i)) & 0xFF);
    return b;
}

const QByteArray Done = "0000";

} // namespace

void PhotometerLogMemory::generate(int count)
{
    static const int divisors[] = {1, 10, 100, 1000, 5};
    records.clear();
    const QDateTime start(QDate(2024, 5, 16), QTime(10, 15));
    for (int i = 1; i <= count; ++i) {
        PhotometerLogRecord r;
        r.number = i;
        r.sample = (i * 7) % 50;
        const int block = (i - 1) / 4;
        // Fourteen hex digits make the seven tag bytes. Blocks repeat after five, so records 1 to
        // 4 and 21 to 24 carry the same tag.
        r.tag = QByteArray::fromHex(QByteArray::number(0x0102030400 + block % 5, 16).rightJustified(14, '0'));
        r.method = 1 + (i % 9);
        r.when = start.addSecs(qint64((i - 1) / 3) * 60);
        r.raw = 1234 + i * 17;
        r.divisor = divisors[(i - 1) % 5];
        r.flagged = m_family == 502 && i % 5 == 0;
        // Dividing by 8 is exact in binary, so record 1 with raw 1251 carries precisely 156.375.
        r.value = float(r.raw) / 8.0f;
        records << r;
    }
}

QByteArray PhotometerLogMemory::encode(const PhotometerLogRecord& r) const
{
    const QDate d = r.when.date();
    const QTime t = r.when.time();
    QByteArray b;
    b += char(r.number & 0xFF);
    if (m_family == 502)
        b += r.tag.leftJustified(7, '\0', true);
    else
        b += char(r.sample);
    b += char(r.method);
    b += bcd(d.year() % 100);
    b += bcd(d.month());
    b += bcd(d.day());
    b += bcd(t.hour());
    b += bcd(t.minute());
    b += floatBytes(r.value, m_family == 502);
    // The top bit is the flag and the other 15 are the count: raw 1319 (0x0527) flagged goes out
    // as 85 27.
    b += char(((r.raw >> 8) & 0x7F) | (r.flagged ? 0x80 : 0));
    b += char(r.raw & 0xFF);
    b += char((r.divisor >> 8) & 0xFF);
    b += char(r.divisor & 0xFF);
    return b;
}

int PhotometerLogMemory::framedLength(const QByteArray& line) const
{
    if (m_family == 502 && line == "/LDA")
        return 0;
    // With 4 a CR in the payload does not end the command: "/LD" and 13 is still one character
    // short of its end when that 13 arrives.
    if (line.startsWith("/LD") || line.startsWith("/YR") || (m_family == 644 && line.startsWith("/Y"))
        || line.startsWith("/D") || line.startsWith("/T"))
        return 4;
    return 0;
}

std::optional<PhotometerLogMemory::Reply> PhotometerLogMemory::answer(const QString& command)
{
    const QByteArray c = command.toLatin1();
    const bool rq = m_family == 502;
    auto ack = [](const QByteArray& p) { return Reply{p, true, 0, false}; };
    if (c == "?LUR") {
        QByteArray count = QByteArray::number(int(records.size())).rightJustified(4, '0');
        if (zeroCounts > 0) {
            --zeroCounts;
            count = "0000";
        } else if (badCount) {
            count = "00X1";
        }
        return Reply{count, !rq, 0, false};
    }
    if (c == "?LOG") {
        if (nakLogs != 0) {
            // A negative count is left alone and so refuses without end.
            if (nakLogs > 0)
                --nakLogs;
            return Reply{QByteArray(1, 21), false, 0, false};
        }
        QByteArray all;
        for (const PhotometerLogRecord& r : records)
            all += encode(r);
        Reply log{all, !rq, 0, silentLog};
        log.endCr = !logWithoutCr;
        // Takes one entry for each log reply, a silent one included.
        if (!cutLogs.isEmpty())
            log.keepBytes = cutLogs.takeFirst();
        return log;
    }
    const QByteArray refused = QByteArray(1, 21) + "N";
    if ((c.startsWith("/LD") && c.size() == 4 && !(rq && c == "/LDA"))) {
        if (nakErase)
            return Reply{refused, false, 0, false};
        // char may be signed, so without uchar a record number above 127 would come out negative
        // and match nothing.
        const int n = uchar(c.at(3));
        for (qsizetype i = 0; i < records.size(); ++i)
            if ((records[i].number & 0xFF) == n) {
                // Only the first match goes: records 1 and 257 share the byte 1. The answer is the
                // same when no record matches.
                records.removeAt(i);
                break;
            }
        return ack(Done);
    }
    if ((c == "/LAL" && !rq) || (c == "/LDA" && rq)) {
        if (nakErase)
            return Reply{refused, false, 0, false};
        records.clear();
        // The records are gone at once; only the answer waits.
        return Reply{Done, true, rq ? 20000 : 0, false};
    }
    const QDate d = clock.date();
    const QTime t = clock.time();
    if (c == "?DAT" && !rq)
        return ack(QByteArray() + bcd(d.year() / 100) + bcd(d.year() % 100) + bcd(d.month()) + bcd(d.day()));
    if (c == "?TIM" && !rq)
        return ack(QByteArray() + bcd(t.hour()) + bcd(t.minute()));
    if (c == "?GDT" && rq)
        return Reply{QByteArray() + bcd(d.year() % 100) + bcd(d.month()) + bcd(d.day()) + bcd(t.hour())
                         + bcd(t.minute()) + bcd(t.second()) + char(d.dayOfWeek()),
                     false, 0, false};
    auto setDate = [&](int y, int m, int day) {
        // An impossible date leaves the clock as it was, though the command is still acknowledged:
        // on 29 February a change to 2023 does nothing.
        const QDate nd(y, m, day);
        if (nd.isValid())
            clock.setDate(nd);
    };
    if (c.size() == 4 && c.startsWith("/YR") && rq) {
        setDate(2000 + uchar(c.at(3)), d.month(), d.day());
        return ack(Done);
    }
    if (c.size() == 4 && c.startsWith("/Y") && !rq) {
        // The year comes high byte first: 7 and 232 give 7 * 256 + 232 = 2024.
        setDate(uchar(c.at(2)) * 256 + uchar(c.at(3)), d.month(), d.day());
        return ack(Done);
    }
    if (c.size() == 4 && c.startsWith("/D")) {
        if (invalidDate)
            return ack("Invalid Date");
        setDate(d.year(), uchar(c.at(2)), uchar(c.at(3)));
        return ack(Done);
    }
    if (c.size() == 4 && c.startsWith("/T")) {
        if (invalidTime)
            return ack("Invalide Time");
        clock.setTime(QTime(uchar(c.at(2)), uchar(c.at(3))));
        return ack(Done);
    }
    return std::nullopt;
}

} // namespace sim
