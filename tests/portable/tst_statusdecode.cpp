// The status replies of the portable meters as pure functions: generic lot
// records, binary lot directories, sample counts and calibration reports.
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "portable/StatusDecode.h"

#include <QTest>

using namespace portable;

namespace {

// A dictionary whose entry n reads as its number.
QString dict(int n)
{
    // Expected report texts can thus name the entries used, independent of any language.
    return QStringLiteral("<%1>").arg(n);
}

// One directory entry: fields a to f with their separator bytes.
QByteArray entry(int byteCount, int flags, const char* date = "150302", const char* time = "1430",
                 const char* interval = "5")
{
    // Builds the fields in wire order, each closed by a blank: two fixed bytes, byte count, date
    // as DDMMYY, time as HHMM, flag byte, interval in minutes. With the default arguments an entry
    // is 22 bytes long.
    QByteArray e;
    // The explicit length is needed, since the first byte is zero and would end a C string at
    // once.
    e += QByteArray("\x00\x10", 2) + ' ';
    // High byte first: 0x2003 goes out as 20 03. Both bytes are raw and can take the value of a
    // blank or of a frame byte.
    e += char((byteCount >> 8) & 0xFF);
    e += char(byteCount & 0xFF);
    e += ' ';
    e += QByteArray(date) + ' ' + QByteArray(time) + ' ';
    e += char(flags);
    e += ' ';
    e += QByteArray(interval) + ' ';
    return e;
}

// Frames the text as STX, head, entries, ETX. The head has three numbers: the sample count of lot
// 0, the number of entries, and the lot number that precedes the first entry. "0 1 3 " thus
// announces one entry, which becomes lot 4. Head and entries are not checked against each other,
// so tests can make them disagree.
QByteArray directory(const char* head, const QList<QByteArray>& entries)
{
    QByteArray d(1, '\x02');
    d += head;
    for (const QByteArray& e : entries)
        d += e;
    d += '\x03';
    return d;
}

} // namespace

// Pure decoding tests without a meter or a line: replies are built byte by byte by the helpers
// above or written out as text, then compared with worked results.
class StatusDecodeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A record is two characters of lot number, four of count, then the channel flags, and the
    // next one starts ten characters on. "030045100" is therefore lot 3 with 45 samples and
    // channel 1 on. With nch 2 the third flag character reaches no channel checked here.
    void generic()
    {
        // Three records, nch 2: lot, count, flags.
        const GenericStatus s = DecodeGenericStatus("050012110 030045100 070003010 ", 2);
        QVERIFY(s.ok);
        QCOMPARE(s.records.size(), 3);
        QCOMPARE(s.records[1].lot, 3.0);
        QCOMPARE(*s.records[1].samples, 45.0);
        QVERIFY(s.records[1].channel[1]);
        QVERIFY(!s.records[1].channel[2]);
        QVERIFY(!s.records[2].channel[1]);
        QVERIFY(s.records[2].channel[2]);
    }

    // Replies that break off: what was read before the break is kept, and ok tells whether the
    // reading succeeded.
    void genericEdges()
    {
        QVERIFY(DecodeGenericStatus("abc", 1).records.isEmpty());
        // 15 characters: a short second record, count from characters 13-15.
        GenericStatus s = DecodeGenericStatus("010012110 02045", 2);
        QVERIFY(s.ok);
        QCOMPARE(s.records.size(), 2);
        QCOMPARE(*s.records[1].samples, 45.0);
        // The flag characters are missing altogether, which reads as channel off and not as a
        // failure.
        QVERIFY(!s.records[1].channel[1]);
        // 12 characters: the second count is empty, the read fails after
        // its lot number.
        s = DecodeGenericStatus("010012110 02", 2);
        // The record stays in the list with its lot number although ok is false, so samples must
        // be tested before it is dereferenced.
        QVERIFY(!s.ok);
        QCOMPARE(s.records.size(), 2);
        QVERIFY(!s.records[1].samples);
    }

    // Worked sample counts. On the temperature loggers a sample takes two bytes per channel that
    // is on. In the pH logger rows the divisor comes out as four.
    void lotDirectory_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("nch");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QList<int>>("samples");
        QTest::addColumn<QList<int>>("channels");   // bits 1..4 of the flags written

        // 0x40 is 64 bytes, and 64 / 4 = 16 samples. The lot after 3 is 4.
        QTest::newRow("ph614 worked example") << "PH 614" << 3 << directory("0 1 3 ", {entry(0x40, 3)})
                                              << QList<int>{4} << QList<int>{16} << QList<int>{0b011};
        // Numbers count on from 15 and start again at 1 after 16, so there is never a lot 17, nor
        // a wrapped lot 0.
        QTest::newRow("wrap past 16") << "RQ 53347" << 1
                                      << directory("0 3 15 ", {entry(10, 1), entry(10, 1), entry(10, 1)})
                                      << QList<int>{16, 1, 2} << QList<int>{5, 5, 5}
                                      << QList<int>{1, 1, 1};
        // A first head number above zero adds lot 0 in front of the entries, with that number as
        // its sample count and no channel set. The rows with 0 there have no lot 0.
        QTest::newRow("lot 0 first") << "RQ 53347" << 1 << directory("40 1 0 ", {entry(10, 1)})
                                     << QList<int>{0, 1} << QList<int>{40, 5} << QList<int>{0, 1};
        // Two channels on: 200 / (2 * 2) = 50. The next row has the same bytes with one channel
        // on: 200 / 2 = 100.
        QTest::newRow("two channels on") << "RQ 53394" << 2 << directory("0 1 0 ", {entry(200, 3)})
                                         << QList<int>{1} << QList<int>{50} << QList<int>{0b11};
        QTest::newRow("channel 2 off") << "RQ 53394" << 2 << directory("0 1 0 ", {entry(200, 1)})
                                       << QList<int>{1} << QList<int>{100} << QList<int>{0b01};
        // Flags 5 are bits 0 and 2, so channels 1 and 3 are on and 400 / 4 = 100.
        QTest::newRow("four channels") << "RQ 53314" << 4 << directory("0 1 0 ", {entry(400, 5)})
                                       << QList<int>{1} << QList<int>{100} << QList<int>{0b0101};
        // All channels off: the lot shows without samples, the next lot reads.
        QTest::newRow("all channels off") << "RQ 53347" << 1
                                          << directory("0 2 0 ", {entry(10, 0), entry(10, 1)})
                                          << QList<int>{1, 2} << QList<int>{0, 5} << QList<int>{0, 1};
        // The byte count is a signed 16-bit number: 0x8000 is -32768, and half of that is -16384.
        // The negative result is passed on, not clamped.
        QTest::newRow("signed size") << "RQ 53347" << 1 << directory("0 1 0 ", {entry(0x8000, 1)})
                                     << QList<int>{1} << QList<int>{-16384} << QList<int>{1};
        // 10 / 4 = 2.5 rounds to the even 2 and not up to 3.
        QTest::newRow("tie to even") << "RQ 53964" << 2 << directory("0 1 0 ", {entry(10, 6)})
                                     << QList<int>{1} << QList<int>{2} << QList<int>{0b10};
        // 0x20 and 0x03 inside the size field must not be taken for a separator or the end of the
        // reply. 0x2003 is 8195, and 8195 / 4 = 2048.75 rounds to 2049. The divisor stays four
        // even with no flag set.
        QTest::newRow("blank and ETX as size bytes") << "RQ 53914" << 3 << directory("0 1 0 ", {entry(0x2003, 0)})
                                                     << QList<int>{1} << QList<int>{2049} << QList<int>{0};
    }

    void lotDirectory()
    {
        QFETCH(QString, model);
        QFETCH(int, nch);
        QFETCH(QByteArray, reply);
        QFETCH(QList<int>, numbers);
        QFETCH(QList<int>, samples);
        QFETCH(QList<int>, channels);
        const auto d = DecodeLotDirectory(reply);
        QVERIFY(d);
        const auto lots = DirectoryLots(*d, model, nch);
        QVERIFY(lots);
        QCOMPARE(int(lots->size()), numbers.size());
        for (int i = 0; i < numbers.size(); ++i) {
            QCOMPARE(int((*lots)[i].LotNumber), numbers[i]);
            QCOMPARE(int((*lots)[i].SampleCount), samples[i]);
            // Packs Channel[1] to Channel[4] into bits 0 to 3, so that one number compares all
            // four, including channels that must be off.
            int bits = 0;
            for (int j = 1; j <= 4; ++j)
                bits |= (*lots)[i].Channel[j] ? 1 << (j - 1) : 0;
            QCOMPARE(bits, channels[i]);
        }
    }

    // The years sit on both sides of the century change: 97 reads as 2097 and 98 as 1998.
    void directoryFields()
    {
        const auto d = DecodeLotDirectory(
            directory("0 2 0 ", {entry(10, 1, "311297", "2359", "15"), entry(10, 1, "010198", "0000", "5")}));
        QVERIFY(d);
        const auto lots = DirectoryLots(*d, QStringLiteral("RQ 53347"), 1);
        QVERIFY(lots);
        QCOMPARE(basic::SerialToDateTime((*lots)[0].StartTime), QDateTime(QDate(2097, 12, 31), QTime(23, 59)));
        QCOMPARE(basic::SerialToDate((*lots)[1].StartTime), QDate(1998, 1, 1));
        // Interval is a fraction of a day, the same unit as the serial start time: 15 minutes are
        // 900 / 86400.
        QCOMPARE((*lots)[0].Interval, 15 * 60 / 86400.0);
        QCOMPARE((*lots)[0].FlagByte, uint8_t(1));
        QCOMPARE((*lots)[0].ByteCount, 10);
    }

    // The tagged directory: a 7-byte binary tag after a one-digit interval,
    // taken by position; a blank byte inside it or as its last byte cuts
    // nothing, and the lots after it read right.
    void taggedDirectory()
    {
        // The tag follows the blank that closes the interval and has a closing blank of its own.
        auto tagged = [](int byteCount, int flags, const QByteArray& tag) {
            return entry(byteCount, flags, "010298", "0815", "5") + tag + ' ';
        };
        // Besides blanks this tag holds a zero, an ETX and an STX byte, so neither a search for a
        // separator nor one for the frame end would find its real end. The length 7 is given
        // because of the zero byte.
        const QByteArray blankInside("\x0A\x20\x00\xFF\x20\x03\x02", 7);
        // Followed by the closing blank, this tag ends in two blanks, of which the first is still
        // data.
        const QByteArray blankLast("\x01\x02\x03\x04\x05\x06\x20", 7);
        const QByteArray plain("\x11\x22\x33\x44\x55\x66\x77", 7);
        const auto d = DecodeLotDirectory(
            directory("5 3 15 ", {tagged(600, 1, blankInside), tagged(0xFFFF, 1, blankLast), tagged(40, 1, plain)}),
            true);
        QVERIFY(d);
        QCOMPARE(d->entries.size(), 3);
        const auto lots = DirectoryLots(*d, QStringLiteral("RQ 53377"), 1);
        QVERIFY(lots);
        // Three entries plus lot 0, which exists because the head starts with 5.
        QCOMPARE(int(lots->size()), 4);
        // Lot 0 first, then the lots counted on from 15 and wrapped past 16.
        QList<int> numbers, samples;
        for (const auto& lot : *lots) {
            numbers << lot.LotNumber;
            samples << lot.SampleCount;
        }
        QCOMPARE(numbers, (QList<int>{0, 16, 1, 2}));
        // 600 bytes on one channel are 300 samples and 40 bytes are 20. For 0xFFFF the result is
        // -0.5, which rounds to 0.
        QCOMPARE(samples, (QList<int>{5, 300, 0, 20}));   // FFFF is -1: rounds to 0
        // Lot 0 comes from the head and not from an entry, so it has no tag.
        QCOMPARE((*lots)[0].LotTag, QString());
        // Two upper-case hex digits per byte, leading zeros kept, so seven bytes give 14
        // characters.
        QCOMPARE((*lots)[1].LotTag, QStringLiteral("0A2000FF200302"));
        QCOMPARE((*lots)[1].TagId, (*lots)[1].LotTag);
        QCOMPARE((*lots)[2].LotTag, QStringLiteral("01020304050620"));
        QCOMPARE((*lots)[3].LotTag, QStringLiteral("11223344556677"));
        QCOMPARE((*lots)[1].ByteCount, 600);
        // ByteCount keeps the signed value as read, even where the sample count came out as 0.
        QCOMPARE((*lots)[2].ByteCount, -1);
        QCOMPARE(basic::SerialToDateTime((*lots)[1].StartTime), QDateTime(QDate(1998, 2, 1), QTime(8, 15)));
        QCOMPARE((*lots)[1].Interval, 5 * 60 / 86400.0);
        // The same bytes read without tags do not make a directory.
        QVERIFY(!DecodeLotDirectory(directory("5 1 15 ", {tagged(600, 1, blankInside)}), false));
        // A tag cut short by the ETX is refused.
        QVERIFY(!DecodeLotDirectory(directory("0 1 0 ", {entry(600, 1, "010298", "0815", "5") + "abc"}), true));
    }

    void directoryRefused_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("byte after ETX") << directory("0 1 0 ", {entry(10, 1)}) + 'x';
        QTest::newRow("no ETX") << directory("0 1 0 ", {entry(10, 1)}).chopped(1);
        QTest::newRow("fewer entries than announced") << directory("0 2 0 ", {entry(10, 1)});
        // "15 302" still has six characters, so the later fields keep their positions and the
        // refusal comes from the date itself.
        QTest::newRow("date not digits") << directory("0 1 0 ", {entry(10, 1, "15 302")});
        QTest::newRow("nothing") << QByteArray();
    }

    void directoryRefused()
    {
        QFETCH(QByteArray, reply);
        QVERIFY(!DecodeLotDirectory(reply));
    }

    // No lots is a valid answer and differs from a refused reply: the directory decodes and its
    // list is empty.
    void emptyDirectory()
    {
        const auto d = DecodeLotDirectory(directory("0 0 0 ", {}));
        QVERIFY(d);
        QVERIFY(DirectoryLots(*d, QStringLiteral("RQ 53347"), 1)->empty());
        // More entries than the directory holds.
        QList<QByteArray> many;
        for (int i = 0; i < 17; ++i)
            many << entry(10, 1);
        // Decoding accepts the 17 entries, and it is DirectoryLots that returns nothing. Since
        // numbers wrap after 16, the seventeenth lot would be number 1 again.
        const auto full = DecodeLotDirectory(directory("5 17 0 ", many));
        QVERIFY(full);
        QVERIFY(!DirectoryLots(*full, QStringLiteral("RQ 53347"), 1));
    }

    void sampleCount_data()
    {
        QTest::addColumn<QByteArray>("payload");
        // "0" is a real count, so a missing one needs a value of its own in this column.
        QTest::addColumn<int>("count");   // -1: no count
        QTest::newRow("375") << QByteArray("375") << 375;
        QTest::newRow("0") << QByteArray("0") << 0;
        // More than a signed 16-bit number can hold, so the count must be parsed into a wider
        // type.
        QTest::newRow("40000") << QByteArray("40000") << 40000;
        QTest::newRow("CAN") << QByteArray(1, '\x18') << -1;
        QTest::newRow("NAK") << QByteArray(1, '\x15') << -1;
        QTest::newRow("text") << QByteArray("ERR") << -1;
        QTest::newRow("empty") << QByteArray() << -1;
    }

    void sampleCount()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, count);
        const auto parsed = ParseSampleCount(payload);
        QCOMPARE(parsed ? *parsed : -1, count);
    }

    void glpPH614_data()
    {
        // Formatted by the same functions the report relies on, so the expected text does not hang
        // on one fixed date format.
        const QString date = basic::FormatDate(basic::DateSerial(2002, 3, 15), QStringLiteral("Short Date"));
        const QString time = basic::FormatDate(basic::TimeSerial(9, 5, 0), QStringLiteral("Short Time"));
        const QString head = QStringLiteral("<67> 12\r\n\r\n<107>\r\n\r\n");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("complete");
        // One calibration flag is enough for the RQ 53964. The RQ 53914 in the next row expects a
        // second one, so the same payload gives the heading of the second part and then ends
        // incomplete.
        QTest::newRow("53964 none") << "RQ 53964" << "12 0" << head + "<109>\r\n\r\n" << true;
        QTest::newRow("53914 second missing")
            << "RQ 53914" << "12 0" << head + "<109>\r\n\r\n\r\n\r\n<108>\r\n\r\n" << false;
        // N in place of the offset drops the whole offset line, and the following values keep
        // their own lines.
        QTest::newRow("53964 offset N") << "RQ 53964" << "12 1 1503 2002 0905 N 58.2 4.01 7.00"
                                        << head + date + " " + time +
                                               "\r\n\r\n<111> \t58.2 mV/pH\r\n<112> \t4.01 pH\r\n<113> \t7.00 pH\r\n"
                                        << true;
        // The date digits are joined before they are read, so "150320 02" means the same as "1503
        // 2002".
        QTest::newRow("date split six and two") << "RQ 53964" << "12 1 150320 02 0905 1 2 3 4"
                                                << head + date + " " + time +
                                                       "\r\n\r\n<110> \t1 mV\r\n<111> \t2 mV/pH\r\n"
                                                       "<112> \t3 pH\r\n<113> \t4 pH\r\n"
                                                << true;
        // The first flag is 0, so entry 109 is printed and the date belongs to the second part. x
        // and y do not appear in the text. Here N does not drop the line but shows 350 mV.
        QTest::newRow("ph614 S8 N") << "PH 614" << "12 0 1 1503 2002 0905 x y 120 N"
                                    << head + "<109>\r\n\r\n\r\n\r\n<108>\r\n\r\n" + date + " " + time +
                                           "\r\n\r\n<112> \t120 mV\r\n<113> \t350 mV\r\n"
                                    << true;
        // The lines whose values arrived are kept in the text, and complete alone tells that the
        // rest is missing.
        QTest::newRow("values token missing") << "RQ 53964" << "12 1 1503 2002 0905 1 2"
                                              << head + date + " " + time + "\r\n\r\n<110> \t1 mV\r\n<111> \t2 mV/pH\r\n"
                                              << false;
    }

    void glpPH614()
    {
        QFETCH(QString, model);
        QFETCH(QString, payload);
        QFETCH(QString, text);
        QFETCH(bool, complete);
        const GlpReport r = GlpReportPH614(payload, model, dict);
        QCOMPARE(r.text, text);
        QCOMPARE(r.complete, complete);
        // The id is padded to four digits here, while the report text shows it as received, "12".
        QCOMPARE(r.instrumentId, QStringLiteral("0012"));
    }

    void glp53314()
    {
        const QString date = basic::FormatDate(basic::DateSerial(2004, 3, 1), QStringLiteral("Short Date"));
        const QString head = QStringLiteral("<67> 0012\r\n\r\n") + QString(18, QLatin1Char(' ')) +
                             QStringLiteral("<82>\r\n\r\n");
        // The second argument is the number of channels to read. Each channel has a flag and a
        // date as DDMM and YYYY.
        GlpReport r = GlpReport53314(QStringLiteral("0012 1 0103 2004"), 1, dict);
        QVERIFY(r.complete);
        QCOMPARE(r.text, head + "<14>\r\n<84>: " + date + "\r\n\r\n");
        QCOMPARE(r.instrumentId, QStringLiteral("0012"));
        // The family sends the date tokens after a "0" flag too.
        r = GlpReport53314(QStringLiteral("0012 0"), 1, dict);
        // The flag alone is not enough for this family: its date tokens are missing, so the report
        // is incomplete.
        QVERIFY(!r.complete);
        // Channel 1 is flagged 0 and its two zero tokens are skipped. If they were not, the flag
        // of channel 2 would be read from the wrong place.
        r = GlpReport53314(QStringLiteral("0012 0 0000 0000 1 0103 2004"), 2, dict);
        QVERIFY(r.complete);
        QCOMPARE(r.text, head + "<14>\r\n<109>\r\n\r\n<15>\r\n<84>: " + date + "\r\n\r\n");
        // RQ 53341 / 53347: no date tokens after "0", no channel name.
        r = GlpReport53341(QStringLiteral("7 0"), dict);
        QVERIFY(r.complete);
        QCOMPARE(r.instrumentId, QStringLiteral("0007"));
        QCOMPARE(r.text, QStringLiteral("<67> 7\r\n\r\n") + QString(18, QLatin1Char(' ')) +
                             QStringLiteral("<82>\r\n\r\n<109>\r\n\r\n"));
        // Without any flag token the report is incomplete.
        QVERIFY(!GlpReport53341(QStringLiteral("7"), dict).complete);
    }
};

QTEST_GUILESS_MAIN(StatusDecodeTest)
#include "tst_statusdecode.moc"
