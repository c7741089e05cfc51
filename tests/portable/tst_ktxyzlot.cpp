// The KTXYZ portables' lot directory and lot replies as text fixtures: the
// directory records with their mode captions and the 100-lot limit, the lot
// selection's clipping, the request bytes, the reply reader's limits, the
// lot header and the 14-character samples with their masks, range marks and
// temperature units, and the window columns by mode.
#include "core/Globals.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Regional.h"
#include "families/ktxyz/KTXYZLotDecode.h"

#include <QTest>

using namespace KTXYZCode;

namespace {

// A text the program writes with the regional decimal separator.
QString reg(QString s)
{
    // The expected literals are written with a point and converted only here, so the rows hold
    // under whatever separator the machine has. The separator is read at each call, so a test that
    // changes the regional settings must not restore them before it calls this.
    return s.replace(QLatin1Char('.'), basic::regional().sDecimal);
}

// One directory record of 8 characters: lot in 2, samples in 4, mode in 2, so entry(1, 200, 0)
// gives 01020000. The widths only pad and never cut: a lot of 100 would make the record 9
// characters long and shift every record after it, so callers must keep each number within its
// width.
QString entry(int lot, int samples, int mode)
{
    return QStringLiteral("%1%2%3")
        .arg(lot, 2, 10, QLatin1Char('0'))
        .arg(samples, 4, 10, QLatin1Char('0'))
        .arg(mode, 2, 10, QLatin1Char('0'));
}

// Header: lot, mode, count, yymmddhhmmss, interval and the two header values.
QString header(int lot, int mode, int count, const QString& stamp = QStringLiteral("261213230000"),
               const QString& interval = QStringLiteral("003600"), const QString& values = QStringLiteral("  7.000 25.00"))
{
    // With the default arguments the header is 2 + 2 + 4 + 12 + 6 + 13 = 39 characters, and the
    // samples test appends its records straight after it. A default of another length would shift
    // the 14-character records.
    return QStringLiteral("%1%2%3").arg(lot, 2, 10, QLatin1Char('0')).arg(mode, 2, 10, QLatin1Char('0'))
               .arg(count, 4, 10, QLatin1Char('0')) +
           stamp + interval + values;
}

// The row is built once and shared by the tests as a const reference, so a test that needs another
// prefix changes a copy, as requests() does. Prefix 27 is the ESC character that the expected
// commands start with as \x1b.
const PrinterCommandSet& ktRow()
{
    static const PrinterCommandSet row = [] {
        PrinterCommandSet r;
        r.prefix = 27;
        r.requestprefix = QStringLiteral("---");
        r.ACK = 6;
        r.end = 3;
        r.TimeOut = 2000;
        r.nch = 2;
        return r;
    }();
    return row;
}

} // namespace

// The tests follow a download in order: the directory gives the channel caption, the caption gives
// the channel number, the number picks the request, the reader collects the reply, and the
// header's mode and count steer how the samples are decoded. They work on plain texts, with no
// meter or window.
class KtxyzLotTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before every data row, so no row depends on what an earlier one left in
    // the globals. The range marks and the status texts of the expected samples are these four
    // entries, not the texts of a real dictionary.
    void init()
    {
        Globals::DictTexts[264] = QStringLiteral("LOW");
        Globals::DictTexts[265] = QStringLiteral("HIGH");
        Globals::DictTexts[268] = QStringLiteral("S0");
        Globals::DictTexts[269] = QStringLiteral("S1");
        Globals::TemperatureUnit = 1;
    }

    void directory_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<QStringList>("first");   // channel, mode, lot, samples of entry 1
        QTest::addColumn<QStringList>("second");

        // The text is 0102000003001513: lot 1 with 200 samples in mode 0, then lot 3 with 15
        // samples in mode 13. The mode alone decides both captions; here modes 0, 1, 3 and 4
        // belong to channel 1 and modes 13, 14 and 15 to channel 2.
        const QString example = entry(1, 200, 0) + entry(3, 15, 13);
        QTest::newRow("worked example") << example << 2 << 0
                                        << QStringList{" 1 - pH  ", " pH 0.001 ", "1", "200"}
                                        << QStringList{" 2 - ISE ", " mV  ", "3", "15"};
        QTest::newRow("17th character adds nothing") << example + QStringLiteral("9") << 2 << 0
                                                     << QStringList{" 1 - pH  ", " pH 0.001 ", "1", "200"}
                                                     << QStringList{" 2 - ISE ", " mV  ", "3", "15"};
        QTest::newRow("modes 1 3 4") << entry(2, 5, 1) + entry(4, 6, 3) << 2 << 0
                                     << QStringList{" 1 - pH  ", " pH 0.01  ", "2", "5"}
                                     << QStringList{" 1 - pH  ", " mV  ", "4", "6"};
        QTest::newRow("modes 14 15") << entry(5, 7, 14) + entry(6, 8, 15) << 2 << 0
                                     << QStringList{" 2 - ISE ", " Rel mV  ", "5", "7"}
                                     << QStringList{" 2 - ISE ", " ppm  ", "6", "8"};
        QTest::newRow("mode 4") << entry(9, 1, 4) << 1 << 0 << QStringList{" 1 - pH  ", " Rel mV  ", "9", "1"}
                                << QStringList{};
        // Mode 9 has no captions, so the texts already in the table stay, while the lot and the
        // sample count are still overwritten. A table reused for a second directory can therefore
        // show older captions beside new numbers.
        QTest::newRow("unknown mode keeps the texts") << entry(7, 12, 9) << 1 << 0
                                                      << QStringList{"old channel", "old mode", "7", "12"}
                                                      << QStringList{};
        // The fields are two blanks, then "1 2X", then "00". The blank lot reads as 0, and the
        // samples read as 12 because the blank between the digits is skipped and reading stops at
        // the X.
        QTest::newRow("blank fields read 0") << QStringLiteral("  1 2X00") << 1 << 0
                                             << QStringList{" 1 - pH  ", " pH 0.001 ", "0", "12"} << QStringList{};
        QTest::newRow("5 characters: no entry") << QStringLiteral("01020") << 0 << 0 << QStringList{}
                                                << QStringList{};
        QString many;
        // Lot 100 has to be written as 00 to stay two digits wide. The three entries past the
        // limit carry mode 13 instead of 1, so one of them written over a kept entry would show in
        // the captions.
        for (int k = 1; k <= 103; ++k)
            many += entry(k % 100, k, k <= 100 ? 1 : 13);
        QTest::newRow("103 entries: first 100 kept") << many << 100 << 3
                                                     << QStringList{" 1 - pH  ", " pH 0.01  ", "1", "1"}
                                                     << QStringList{" 1 - pH  ", " pH 0.01  ", "2", "2"};
    }
    void directory()
    {
        QFETCH(QString, payload);
        QFETCH(int, count);
        QFETCH(int, leftOut);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        LotDirectory79XTable table;
        // Only entry 1 gets old texts, for the row with the unknown mode; in the other rows that
        // have an entry, the parser must replace them.
        table[1].ChannelText = QStringLiteral("old channel");
        table[1].ModeText = QStringLiteral("old mode");
        const LotDirectoryRead read = ParseLotDirectoryRQ79X(payload, table);
        QCOMPARE(read.count, count);
        QCOMPARE(read.leftOut, leftOut);
        // The table counts from 1: entry 1 is the first record, and the entry of the 100-lot limit
        // stands at index 100, so the table needs room for that index.
        auto row = [&](int k) {
            const LotDirectoryEntry79X& e = table[size_t(k)];
            return QStringList{e.ChannelText, e.ModeText, QString::number(e.LotNumber), QString::number(e.SampleCount)};
        };
        // An empty list means the row expects no such entry, so the table is not looked at and
        // only the counts are checked.
        if (!first.isEmpty())
            QCOMPARE(row(1), first);
        if (!second.isEmpty())
            QCOMPARE(row(2), second);
        if (count == 100)
            QCOMPARE(row(100), (QStringList{" 1 - pH  ", " pH 0.01  ", "0", "100"}));
    }

    void selection_data()
    {
        QTest::addColumn<double>("lotCell");
        QTest::addColumn<double>("countCell");
        QTest::addColumn<int>("lot");
        QTest::addColumn<int>("count");
        QTest::newRow("in range") << 7.0 << 100.0 << 7 << 100;
        QTest::newRow("zero") << 0.0 << 0.0 << 1 << 1;
        QTest::newRow("negative") << -4.0 << -9.0 << 1 << 1;
        QTest::newRow("too large") << 150.0 << 25000.0 << 99 << 19999;
        // The clipping has to come before any narrowing. Cut to 16 bits first, 70000 would become
        // 4464, which is a valid sample count and would pass unnoticed instead of ending at 19999.
        QTest::newRow("beyond 16 bits") << 70000.0 << 70000.0 << 99 << 19999;
        // An exact half goes to the even neighbour: 2.5 becomes 2, while 3.5 becomes 4. Ordinary
        // rounding would give 3 for the lot.
        QTest::newRow("halves to even") << 2.5 << 3.5 << 2 << 4;
    }
    void selection()
    {
        QFETCH(double, lotCell);
        QFETCH(double, countCell);
        QFETCH(int, lot);
        QFETCH(int, count);
        LotHeader79X h;
        SelectLotRQ79X(lotCell, countCell, h);
        QCOMPARE(int(h.LotNumber), lot);
        QCOMPARE(h.SampleCount, count);
        // 41 is the 39-character header plus the start and end characters, and 14 is one sample.
        // The largest count gives 19999 * 14 + 41 = 280027, so the length needs more than 16 bits.
        QCOMPARE(h.ExpectedLength, count * 14 + 41);
    }

    void requests()
    {
        // The request is built from the prefix, the set prefix, MLP for channel 1 or MLI for
        // channel 2, the lot text as given and a carriage return. The stored request prefix "---"
        // stays out of it.
        QCOMPARE(LotRequestRQ79X(ktRow(), 1, QStringLiteral("007")), QByteArray("\x1bMLP007\r"));
        QCOMPARE(LotRequestRQ79X(ktRow(), 2, QStringLiteral("007")), QByteArray("\x1bMLI007\r"));
        QCOMPARE(LotRequestRQ79X(ktRow(), 1, QString()), QByteArray("\x1bMLP\r"));
        // Channel 0 is what LotChannelRQ79X gives for a caption it does not know, so an unknown
        // channel ends in an empty request and not in one for the wrong channel.
        QVERIFY(LotRequestRQ79X(ktRow(), 0, QStringLiteral("007")).isEmpty());
        PrinterCommandSet withSet = ktRow();
        withSet.setprefix = QStringLiteral("#");
        QCOMPARE(LotRequestRQ79X(withSet, 2, QStringLiteral("012")), QByteArray("\x1b#MLI012\r"));
        // The get-lot command keeps the stored request prefix, "---" included.
        const std::array<QByteArray, 2> getlot = GetLotCommandRQ79X(ktRow(), QString());
        QCOMPARE(getlot[0], QByteArray("\x1b"));
        QCOMPARE(getlot[1], QByteArray("---\r"));
        // The captions are the ones the directory parser writes, blanks included. Changing their
        // wording there can break the way from the directory to the request.
        QCOMPARE(LotChannelRQ79X(QStringLiteral(" 1 - pH  ")), 1);
        QCOMPARE(LotChannelRQ79X(QStringLiteral(" 2 - ISE ")), 2);
        QCOMPARE(LotChannelRQ79X(QStringLiteral("old channel")), 0);
    }

    void replyReader()
    {
        using State = LotReplyReader79X::State;
        const QByteArray body(1439, 'A');
        // 100 samples: at most 1441 characters, start and end included.
        {
            // The arguments are the end character, the largest length, the silence allowed in ms
            // and the start time. The reply is 1 + 1439 + 1 = 1441 characters, exactly the largest
            // length, and must still be accepted.
            LotReplyReader79X r(3, 1441, 2000, 0);
            QCOMPARE(r.feed("\x02" + body.left(700), 10), State::Reading);
            // 701 of 1441 characters are in, about 48.6 percent, and the fraction is dropped
            // rather than rounded up to 49.
            QCOMPARE(r.percent(), 48);
            QCOMPARE(r.feed(body.mid(700) + "\x03", 20), State::Complete);
            QCOMPARE(r.payload(), body);
        }
        {
            LotReplyReader79X r(3, 1441, 2000, 0);
            // One character more makes 1442. The length wins over the end character, so the reply
            // counts as too long although it is properly closed.
            QCOMPARE(r.feed("\x02" + body + "A\x03", 10), State::TooLong);
        }
        // Silence before the end character: incomplete, nothing lost.
        {
            LotReplyReader79X r(3, 1441, 2000, 0);
            // The literal is split because a hex escape takes every hex digit that follows it:
            // unsplit, the digits 0701ABC would become part of the \x02.
            QCOMPARE(r.feed("\x02" "0701ABC", 100), State::Reading);
            // The silence counts from the last characters, which came at 100, and must be longer
            // than 2000 ms: 2100 is still within it, 2101 is not.
            QCOMPARE(r.idle(2100), State::Reading);
            QCOMPARE(r.idle(2101), State::Silence);
            QCOMPARE(r.reply(), QByteArray("\x02" "0701ABC"));
            // Without the end character the payload is the reply as it came, start character
            // included. The complete reply above has both taken off.
            QCOMPARE(r.payload(), QByteArray("\x02" "0701ABC"));
        }
        // No character at all for 50000 ms.
        {
            LotReplyReader79X r(3, 1441, 2000, 0);
            // Before the first character the 2000 ms do not apply. The longer wait ends at exactly
            // 50000 ms, unlike the silence limit, which has to be exceeded.
            QCOMPARE(r.idle(49999), State::Reading);
            QCOMPARE(r.idle(50000), State::NoReply);
        }
        // Error answers in any letter case.
        {
            LotReplyReader79X r(3, 1441, 2000, 0);
            // The error is recognised without an end character and despite the leading blank. In
            // the next case it comes framed, and the answer is Err8, not Complete.
            QCOMPARE(r.feed(" err7\r", 5), State::Err7);
            LotReplyReader79X r8(3, 0, 2000, 0);
            QCOMPARE(r8.feed("\x02" "Err8" "\x03", 5), State::Err8);
        }
        // Without a largest length only the end character counts.
        {
            LotReplyReader79X r(3, 0, 2000, 0);
            // A largest length of 0 means no limit. 70000 characters is more than a 16-bit counter
            // holds, so the reader has to keep going beyond that size too.
            QCOMPARE(r.feed(QByteArray(70000, 'A'), 5), State::Reading);
            QCOMPARE(r.feed("\x03", 6), State::Complete);
        }
    }

    void lotHeader_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("lot");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("count");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("value1");
        QTest::addColumn<QString>("value2");
        const QDateTime dec13(QDate(2026, 12, 13), QTime(23, 0));
        QTest::newRow("whole") << header(7, 1, 3) << 7 << 1 << 3 << dec13 << 3600 << "7.0" << "25.0";
        // Two-digit years are split between the centuries: 29 and 95 fall in the 2000s, 98 in the
        // 1900s, so the turn lies after 95 and no later than 98.
        QTest::newRow("year 95") << header(7, 1, 3, QStringLiteral("950101000000")) << 7 << 1 << 3
                                 << QDateTime(QDate(2095, 1, 1), QTime(0, 0)) << 3600 << "7.0" << "25.0";
        QTest::newRow("year 98") << header(7, 1, 3, QStringLiteral("980101000000")) << 7 << 1 << 3
                                 << QDateTime(QDate(1998, 1, 1), QTime(0, 0)) << 3600 << "7.0" << "25.0";
        QTest::newRow("year 29") << header(7, 1, 3, QStringLiteral("290101000000")) << 7 << 1 << 3
                                 << QDateTime(QDate(2029, 1, 1), QTime(0, 0)) << 3600 << "7.0" << "25.0";
        // Month 13 of 2026 is carried over to January 2027 instead of being refused, so the stamp
        // still gives a usable start time.
        QTest::newRow("month 13 rolls over") << header(7, 1, 3, QStringLiteral("261302103000")) << 7 << 1 << 3
                                             << QDateTime(QDate(2027, 1, 2), QTime(10, 30)) << 3600 << "7.0"
                                             << "25.0";
        // Values are shown with one decimal, but a large one loses it: -1234.5 becomes -1235,
        // while 12.34 becomes 12.3.
        QTest::newRow("large header value") << header(7, 3, 3, QStringLiteral("261213230000"),
                                                      QStringLiteral("000010"), QStringLiteral("-1234.5  12.34"))
                                            << 7 << 3 << 3 << dec13 << 10 << "-1235" << "12.3";
        // Reading stops at the first field that is no number. The second value is readable here,
        // yet it stays empty because the first one failed.
        QTest::newRow("first value no number") << header(7, 1, 3, QStringLiteral("261213230000"),
                                                         QStringLiteral("003600"), QStringLiteral("  -.-.-  25.00"))
                                               << 7 << 1 << 3 << dec13 << 3600 << "" << "";
        QString badMode = header(7, 1, 3);
        // Characters 2 and 3 are the mode. The lot before them is taken, and everything after them
        // keeps what the header held: the count stays at the 55 preset in lotHeader(), and the
        // start time stays 0.
        badMode.replace(2, 2, QStringLiteral("X1"));
        QTest::newRow("mode no number") << badMode << 7 << 0 << 55 << QDateTime() << 0 << "" << "";
        QString badDay = header(7, 1, 3);
        // Offset 12 is the day: the stamp starts at 8 and has the year at 8 and the month at 10.
        // The count comes earlier and is already read, so it is 3 here and not 55.
        badDay.replace(12, 2, QStringLiteral("  "));
        QTest::newRow("day blank") << badDay << 7 << 1 << 3 << QDateTime() << 0 << "" << "";
    }
    void lotHeader()
    {
        QFETCH(QString, payload);
        QFETCH(int, lot);
        QFETCH(int, mode);
        QFETCH(int, count);
        QFETCH(QDateTime, start);
        QFETCH(int, interval);
        QFETCH(QString, value1);
        QFETCH(QString, value2);
        LotHeader79X h;
        // The presets differ from the values in the replies, so a field the parser skipped can be
        // told from one it read.
        h.LotNumber = 12;
        h.SampleCount = 55;   // from the status row
        ParseLotHeaderRQ79X(payload, h);
        QCOMPARE(int(h.LotNumber), lot);
        QCOMPARE(int(h.LotMode), mode);
        QCOMPARE(h.SampleCount, count);
        if (start.isValid())
            QCOMPARE(basic::SerialToDateTime(h.StartTime), start);
        else
            QCOMPARE(h.StartTime, 0.0);
        QCOMPARE(h.Interval, interval);
        QCOMPARE(h.HeaderValue1, reg(value1));
        QCOMPARE(h.HeaderValue2, reg(value2));
    }

    void sample_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("mv");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("remark");
        // The record is 08, 09C4, 04D2, 02BC: status byte, temperature in hundredths (2500 is
        // 25.00), mV in tenths (1234 is 123.4) and the reading (700). The status byte 08 gives the
        // reading two decimals, so it shows as 7.00.
        QTest::newRow("pH 0.01") << "0809C404D202BC" << 1 << 1 << "7.00" << "123.4" << "25.0" << "S0" << "";
        QTest::newRow("Fahrenheit") << "0809C404D202BC" << 1 << 0 << "7.00" << "123.4" << "77.0" << "S0" << "";
        // 0E is 0C with bit 1 set. The bits of 0C give three decimals, so 1B58, which is 7000,
        // reads 7.000, and bit 1 turns the status text from S0 to S1.
        QTest::newRow("pH 0.001, bit 1") << "0E09C4000A1B58" << 0 << 1 << "7.000" << "1.0" << "25.0" << "S1" << "";
        QTest::newRow("8000 below range") << "0809C404D28000" << 1 << 1 << "----" << "123.4" << "25.0" << "S0"
                                          << "LOW -2.00 pH";
        QTest::newRow("7FFF above range") << "0809C404D27FFF" << 1 << 1 << "----" << "123.4" << "25.0" << "S0"
                                          << "HIGH 16.00 pH";
        // In the reading both 7FFF and 8001 mean above the range, and 8000 means below it. These
        // are exact codes: 805A in the next row is near them but is the signed number -32678,
        // shown as -326.78.
        QTest::newRow("8001 above range") << "0409C404D28001" << 3 << 1 << "----" << "123.4" << "25.0" << "S0"
                                          << "HIGH 2000.0 Rel mV";
        QTest::newRow("805A is a reading") << "0809C404D2805A" << 1 << 1 << "-326.78" << "123.4" << "25.0" << "S0"
                                           << "";
        // When both fields are out of range, the remark names the reading first and the mV second,
        // although the mV stands earlier in the record.
        QTest::newRow("both out of range") << "0809C47FFF8000" << 1 << 1 << "----" << "----" << "25.0" << "S0"
                                           << "LOW -2.00 pH;  HIGH 2000 mV";
        // 303A is 12346, or 1234.6 mV. As with the large header value the decimal is dropped,
        // which gives 1235.
        QTest::newRow("mV below range alone") << "0009C480000064" << 13 << 1 << "100" << "----" << "25.0" << "S0"
                                              << "LOW -2000 mV";
        QTest::newRow("mV above 10000") << "0009C4303A0064" << 14 << 1 << "100" << "1235" << "25.0" << "S0" << "";
        // 8001 is a mark only in the reading. In the mV field it is the number -32767, or -3276.7
        // mV, shown as -3277.
        QTest::newRow("mV -32767 is a value") << "0009C480010064" << 13 << 1 << "100" << "-3277" << "25.0" << "S0"
                                              << "";
        QTest::newRow("ppm 0.001") << "0C09C404D204D2" << 15 << 1 << "1.234" << "123.4" << "25.0" << "S0" << "";
        QTest::newRow("ppm below range") << "0009C404D28000" << 15 << 1 << "----" << "123.4" << "25.0" << "S0"
                                         << "LOW 0 ppm";
        // Without a known mode the reading has no meaning and stays empty, but the mV, temperature
        // and status do not depend on the mode and are still decoded.
        QTest::newRow("unknown mode: no reading") << "0809C404D202BC" << 7 << 1 << "" << "123.4" << "25.0" << "S0"
                                                  << "";
        QTest::newRow("negative temperature") << "08FF9C04D202BC" << 1 << 1 << "7.00" << "123.4" << "-1.0" << "S0"
                                              << "";
    }
    void sample()
    {
        QFETCH(QString, record);
        QFETCH(int, mode);
        QFETCH(int, unit);
        QFETCH(QString, value);
        QFETCH(QString, mv);
        QFETCH(QString, temperature);
        QFETCH(QString, status);
        QFETCH(QString, remark);
        const LotSample79X s = DecodeLotSampleRQ79X(record, mode, unit);
        QCOMPARE(s.ValueText, reg(value));
        QCOMPARE(s.MvText, reg(mv));
        QCOMPARE(s.TemperatureText, reg(temperature));
        QCOMPARE(s.StatusText, status);
        QCOMPARE(s.RemarkText, reg(remark));
    }

    // Meter texts keep their point whatever the regional separator; the
    // texts for the sheet take the regional one.
    void regionalComma()
    {
        const basic::RegionalSettings saved = basic::regional();
        basic::regional().sDecimal = QStringLiteral(",");
        // With the point as thousands mark, a header value such as 7.000 read by the regional
        // rules could be taken for 7000.
        basic::regional().sThousand = QStringLiteral(".");
        LotHeader79X h;
        ParseLotHeaderRQ79X(header(7, 1, 3), h);
        const LotSample79X s = DecodeLotSampleRQ79X(QStringLiteral("0809C404D202BC"), 1, 0);
        // The settings are put back before the first comparison, because a failing QCOMPARE
        // returns at once and would leave the comma to the tests that follow. The expected texts
        // are therefore written with the comma and not through reg().
        basic::regional() = saved;
        QCOMPARE(h.HeaderValue1, QStringLiteral("7,0"));
        QCOMPARE(h.HeaderValue2, QStringLiteral("25,0"));
        QCOMPARE(s.ValueText, QStringLiteral("7,00"));
        QCOMPARE(s.TemperatureText, QStringLiteral("77,0"));
    }

    // Every whole record of the count is kept, however many; a short reply
    // keeps its whole records and counts the rest as missing.
    void samples_data()
    {
        QTest::addColumn<int>("announced");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("extra");   // characters of a cut record
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("missing");
        QTest::newRow("whole") << 3 << 3 << 0 << 3 << 0;
        QTest::newRow("more records than announced") << 3 << 5 << 0 << 3 << 0;
        // Three whole records and 9 characters of a fourth: the cut one is dropped and counted as
        // missing, so 5 announced less 3 kept gives 2.
        QTest::newRow("fewer records") << 5 << 3 << 9 << 3 << 2;
        QTest::newRow("no record") << 2 << 0 << 0 << 0 << 2;
        QTest::newRow("1200 samples") << 1200 << 1200 << 0 << 1200 << 0;
    }
    void samples()
    {
        QFETCH(int, announced);
        QFETCH(int, records);
        QFETCH(int, extra);
        QFETCH(int, kept);
        QFETCH(int, missing);
        QString payload = header(7, 1, announced);
        // Record k carries k as its reading, so a record that is lost or out of place shows in the
        // value. The count stops at 1999, well below the codes that mark a reading out of range.
        for (int k = 0; k < records; ++k)
            payload += QStringLiteral("0809C404D2%1").arg(k % 2000, 4, 16, QLatin1Char('0')).toUpper();
        payload += QString(extra, QLatin1Char('0'));
        LotHeader79X h;
        ParseLotHeaderRQ79X(payload, h);
        // The start value is one the decoder should never return, so a call that leaves the number
        // unset fails the comparison.
        int32_t lost = -1;
        const std::vector<LotSample79X> s = DecodeLotSamplesRQ79X(payload, h, lost);
        QCOMPARE(int(s.size()), kept);
        QCOMPARE(int(lost), missing);
        for (const LotSample79X& sample : s)
            QVERIFY(!sample.ValueText.contains(QLatin1String("9999")));
        if (kept >= 2) {
            // 23:00:00 plus 3600 s is midnight of the next day.
            QCOMPARE(basic::SerialToDateTime(s[1].Time), QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
            QCOMPARE(s[1].ValueText, reg(QStringLiteral("0.01")));
        }
        // Sample 1199 lies 1199 hours after the start, which is 49 days and 23 hours: from 13
        // December 23:00 to 1 February 22:00. That is 4316400 seconds, so the offset must not be
        // kept in 16 bits.
        if (kept == 1200)
            QCOMPARE(basic::SerialToDateTime(s[1199].Time), QDateTime(QDate(2027, 2, 1), QTime(22, 0)));
    }

    void columns()
    {
        // The fields are turned into a list of numbers so that one comparison checks which columns
        // there are and their order as well.
        auto fields = [](LotGroup79X g) {
            QList<int> out;
            for (const LotColumn79X& c : LotColumnsRQ79X(g))
                out << int(c.field);
            return out;
        };
        using F = LotField79X;
        QCOMPARE(fields(LotGroup79X::PH), (QList<int>{int(F::Value), int(F::Mv), int(F::Temperature), int(F::Status),
                                                      int(F::HeaderValue1), int(F::HeaderValue2), int(F::Remark)}));
        QCOMPARE(fields(LotGroup79X::MV), (QList<int>{int(F::Value), int(F::Mv), int(F::Temperature), int(F::Status),
                                                      int(F::HeaderValue1), int(F::Remark)}));
        QCOMPARE(fields(LotGroup79X::PPM), (QList<int>{int(F::Value), int(F::Mv), int(F::Temperature),
                                                       int(F::Status), int(F::HeaderValue2), int(F::Remark)}));
        QVERIFY(LotColumnsRQ79X(LotGroup79X::None).isEmpty());
        QCOMPARE(QString::fromLatin1(LotColumnsRQ79X(LotGroup79X::MV).first().literalTitle),
                 QStringLiteral(" Rel mV "));
        // Mode 2 is known but belongs to no group, so it has no columns, while mode 5 is not known
        // at all. A caller has to test the result before reading its group.
        QCOMPARE(LotModeRQ79X(2)->group, LotGroup79X::None);
        QVERIFY(!LotModeRQ79X(5));
        // Only the bits of 0C count for the divisor: with both set it is 1000, and bit 1, which
        // picks the status text, leaves it at 1.
        QCOMPARE(ResolutionDivisor(0x0C), 1000);
        QCOMPARE(ResolutionDivisor(0x02), 1);
    }
};

// The tests need no window, so the program runs on a core application without a display.
QTEST_GUILESS_MAIN(KtxyzLotTest)
#include "tst_ktxyzlot.moc"
