// RQ 99X: identification by "MDR", the setup and GLP readings of the new
// ("04") and the old firmware, and the log record commands. The replies come
// from the simulator's reply builders.
#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/link/RQ99X.h"
#include "platform/basic/Basic.h"
#include "sim/RQ99XMeter.h"

#include <QtTest>

using namespace RQ99X;
using sim::RQ99XCalibration;
using sim::RQ99XMeter;

namespace {

const QDate Today(2003, 4, 24);

// Stands for the connected meter and the window in one: it answers commands from a map, notes each
// command in order and keeps what the reading shows. A default one has no replies, so its first
// command fails.
class FakeHost : public RQ99XSetupHost {
public:
    QMap<QString, QString> replies;       // a command without reply fails
    QStringList asked;
    QString secondMdr;                    // the answer to a second "MDR"
    int wrongModelBoxes = 0;
    bool wrongModelState = false;
    std::array<QString, 11> text{};
    QString caption;
    bool shown = false;

    std::optional<QString> GetCalStatus(const QString& command) override
    {
        // Noted before the answer is looked up, so an unanswered command is in the list too, and
        // the count of 2 below means the second "MDR" itself.
        asked << command;
        if (command == QLatin1String("MDR") && asked.count(command) == 2 && !secondMdr.isEmpty())
            return secondMdr;
        if (!replies.contains(command))
            return std::nullopt;
        return replies.value(command);
    }
    void ShowWrongModel() override { ++wrongModelBoxes; }
    void SetWrongModelState() override { wrongModelState = true; }
    QString Text(int n) const override { return text[n]; }
    void SetText(int n, const QString& t) override { text[n] = t; }
    QString InstInfo() const override { return caption; }
    void SetInstInfo(const QString& c) override { caption = c; }
    void ShowInstInfo() override { shown = true; }
    QDate Today() const override { return ::Today; }

    // Splits the caption at its line breaks and drops the one empty piece after the last break.
    // Blank lines in between are kept, since their places are part of the expected listing, and an
    // empty caption gives an empty list.
    QStringList lines() const
    {
        QStringList l = caption.split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
};

// A host whose three replies fit together. Only the exact code "04" gets the new GLP form; "4 ",
// an empty code and any other get the old one, in line with how FormatRQ99XParams() tells the two
// apart.
FakeHost meter(const QString& model, const QString& code, const RQ99XCalibration& cal, int validity = 30)
{
    FakeHost h;
    h.replies.insert(QStringLiteral("MDR"), RQ99XMeter::MdrReply(model, code));
    h.replies.insert(QStringLiteral("PAR"), RQ99XMeter::ParReply(42, validity));
    h.replies.insert(QStringLiteral("GLP"), code == QLatin1String("04") ? RQ99XMeter::GlpReplyNew(cal)
                                                                         : RQ99XMeter::GlpReplyOld(cal));
    // Markers in the text boxes: a box that still reads "was5" afterwards was not written by the
    // reading.
    for (int n = 1; n <= 8; ++n)
        h.text[n] = QStringLiteral("was%1").arg(n);
    return h;
}

// A calibration `daysAgo` days before Today.
RQ99XCalibration calibratedDaysAgo(int daysAgo)
{
    // With 10 days, 24 April gives 14 April 2003, stored as year 3, month 4, day 14. Time, buffers
    // and values keep the defaults of the record.
    RQ99XCalibration c;
    const QDate d = Today.addDays(-daysAgo);
    c.year = d.year() % 100;
    c.month = d.month();
    c.day = d.day();
    return c;
}

} // namespace

// The tests mostly hand a scripted host to FormatRQ99XParams() and check the text boxes, the
// caption and the global GLP record; a few call a single conversion directly. FormatRQ99XParams()
// returns true for a failed reading, so success is written as QVERIFY(!...).
class TestRQ99XSetup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Filled with unpadded numbers, "D82" for entry 82. An entry that the reading starts to
        // use has to be added here, or its text will not be such a mark.
        for (int n : {44, 45, 46, 47, 67, 82, 83, 84, 85, 86, 87, 110, 126, 130, 131, 221, 222, 223, 224, 225,
                      226, 227})
            Globals::DictTexts[n] = QStringLiteral("D%1").arg(n);
        basic::regional() = basic::RegionalSettings{};
    }
    void init()
    {
        // The reading leaves parts of this record alone in some cases, so without the reset the
        // values of an earlier test could pass for new ones.
        Globals::RQ99XGlpData = Globals::RQ99XGlpRecord{};
        Globals::RQ99XMeterModel.clear();
        Globals::RQ99XFirmwareCode.clear();
    }

    void identification_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("refused");
        const QStringList oldRead = {"MDR", "MDR", "PAR", "GLP"};
        QTest::newRow("new firmware") << "RQ 997" << "RQ 997" << "04" << false << QStringList{"MDR", "PAR", "GLP"} << false;
        QTest::newRow("03") << "RQ 997" << "RQ 997" << "03" << false << oldRead << false;
        QTest::newRow("05") << "RQ 996" << "RQ 996" << "05" << false << oldRead << false;
        // "4 " is not "04": the code is compared as text, so this meter is read as an old one.
        QTest::newRow("4 and blank") << "RQ 997" << "RQ 997" << "4 " << false << oldRead << false;
        QTest::newRow("blank code") << "RQ 997" << "RQ 997" << "" << false << oldRead << false;
        QTest::newRow("RQ 999 old: MDR only") << "RQ 999" << "RQ 999" << "03" << false << QStringList{"MDR"} << false;
        QTest::newRow("another RQ 99X") << "RQ 997" << "RQ 999" << "04" << true << QStringList{"MDR"} << true;
        // The names need not be equal: "RQ 997" as the beginning of the selected "RQ 9971" is
        // enough.
        QTest::newRow("selected name longer") << "RQ 9971" << "RQ 997" << "04" << false
                                              << QStringList{"MDR", "PAR", "GLP"} << false;
    }
    void identification()
    {
        QFETCH(QString, selected);
        QFETCH(QString, reported);
        QFETCH(QString, code);
        QFETCH(bool, failed);
        QFETCH(QStringList, asked);
        QFETCH(bool, refused);
        FakeHost h = meter(reported, code, RQ99XCalibration{});
        QCOMPARE(FormatRQ99XParams(h, selected), failed);
        QCOMPARE(h.asked, asked);
        QCOMPARE(h.wrongModelBoxes, refused ? 1 : 0);
        QCOMPARE(h.wrongModelState, refused);
        // The reported name is kept even for a refused meter; the firmware
        // code only for an accepted one.
        QCOMPARE(Globals::RQ99XMeterModel, reported);
        // The code is kept two characters wide, so an empty one is stored as two blanks and not as
        // the empty string that a refused meter leaves.
        QCOMPARE(Globals::RQ99XFirmwareCode, refused ? QString() : code.leftJustified(2, QLatin1Char(' ')));
        if (asked == QStringList{"MDR"} && !refused) {
            QVERIFY(!h.shown);
            QVERIFY(h.caption.isEmpty());
        }
    }

    void identificationNotAnswered()
    {
        FakeHost h;
        QVERIFY(FormatRQ99XParams(h, "RQ 997"));
        QCOMPARE(h.wrongModelBoxes, 0);
        QVERIFY(!h.wrongModelState);
    }

    void newFirmwareFullListing()
    {
        // Ten days of the default thirty are gone, so the listing below carries no expiry line
        // between the blank and "D82".
        RQ99XCalibration c = calibratedDaysAgo(10);
        c.buffers = 2;
        c.offsetTenths = -125;
        // Each code picks one text: 32 gives "D224 1" below the first buffer, 128 gives "D222 -
        // D223" below the second. The percent codes give "< 10 %" for -01 and ten times the number
        // for +07.
        c.message1 = 32;
        c.message2 = 128;
        c.percent1 = "-01";
        c.percent2 = "+07";
        FakeHost h = meter("RQ 997", "04", c);
        h.caption = "before\r\n";
        QVERIFY(!FormatRQ99XParams(h, "RQ 997"));
        QVERIFY(h.shown);
        const QString date = basic::FormatDate(basic::ToSerial(Today.addDays(-10)), "Short Date");
        QCOMPARE(h.text[1], date);
        QCOMPARE(h.text[2], QString("10:30"));
        QCOMPARE(h.text[3], QString("4.00"));
        QCOMPARE(h.text[4], QString("-12.5"));
        QCOMPARE(h.text[5], QString("7.00"));
        QCOMPARE(h.text[6], QString("59.16"));
        QCOMPARE(h.text[7], QString("2"));
        QCOMPARE(h.text[8], QString("0042"));
        const QStringList expected = {
            "before", "D110:  RQ 997", "D67 ID:  0042", "", "D131", "", "D82:  D46", "D84:  " + date,
            "D83:  10:30", "D44:  2", "D86:  -12.5", "D45:  59.16", "D85:  4.00", "    D224 1", "D87:  7.00",
            "    D222 - D223", "D225  < 10 %", "D226  70 %"};
        QCOMPARE(h.lines(), expected);
        // The same values must reach the global record too, since the sheet writer takes its
        // calibration remark from there.
        const Globals::RQ99XGlpRecord& g = Globals::RQ99XGlpData;
        QCOMPARE(basic::SerialToDate(g.CalDate), Today.addDays(-10));
        QCOMPARE(g.OffsetText, QString("-12.5"));
        QCOMPARE(g.Buffer2Text, QString("7.00"));
        QCOMPARE(g.Percent1Code, QString("-01"));
        QCOMPARE(g.Percent2Text, QString("D226  70 %"));
    }

    void newFirmwareNotCalibrated()
    {
        RQ99XCalibration c;
        // Flag 0 ends the listing at "D82:  D47". Boxes 4 and 6, offset and slope, are still set,
        // while the date, time, count and buffer boxes keep what they had.
        c.flag = '0';
        FakeHost h = meter("RQ 996", "04", c);
        Globals::RQ99XGlpData.Buffer1Text = "kept";
        QVERIFY(!FormatRQ99XParams(h, "RQ 996"));
        QCOMPARE(h.text[4], QString("0.0"));
        QCOMPARE(h.text[6], QString("59.16"));
        for (int n : {1, 2, 3, 5, 7})
            QCOMPARE(h.text[n], QString("was%1").arg(n));
        QCOMPARE(h.lines().last(), QString("D82:  D47"));
        QCOMPARE(h.lines().size(), 6);
        QCOMPARE(Globals::RQ99XGlpData.Buffer1Text, QString("kept"));
        QCOMPARE(Globals::RQ99XGlpData.SlopeText, QString("59.16"));
    }

    // Flag "2" (or a flag that is no digit): every value is read and
    // stored, the short listing shown.
    void newFirmwareOtherFlag_data()
    {
        QTest::addColumn<char>("flag");
        QTest::newRow("2") << '2';
        QTest::newRow("not a digit") << 'x';
    }
    void newFirmwareOtherFlag()
    {
        QFETCH(char, flag);
        RQ99XCalibration c;
        c.flag = flag;
        FakeHost h = meter("RQ 997", "04", c);
        QVERIFY(!FormatRQ99XParams(h, "RQ 997"));
        QCOMPARE(h.text[4], QString("-12.5"));
        QCOMPARE(h.text[5], QString("7.00"));
        QCOMPARE(h.lines().last(), QString("D82:  D47"));
        QCOMPARE(h.lines().size(), 6);
    }

    void newFirmwareOneBuffer()
    {
        RQ99XCalibration c = calibratedDaysAgo(1);
        // With one buffer the second is passed over: box 5 and Buffer2Text keep their former
        // content, so neither may be taken as part of this calibration without looking at the
        // count.
        c.buffers = 1;
        c.message1 = 6;    // no such code
        // Message 2 is still decoded into the record, 64 as "D224 2", but it is not listed,
        // because its line belongs to the second buffer.
        c.message2 = 64;
        FakeHost h = meter("RQ 997", "04", c);
        Globals::RQ99XGlpData.Buffer2Text = "former";
        QVERIFY(!FormatRQ99XParams(h, "RQ 997"));
        QCOMPARE(h.text[5], QString("was5"));
        QCOMPARE(Globals::RQ99XGlpData.Buffer2Text, QString("former"));
        QCOMPARE(Globals::RQ99XGlpData.Message1Text, QString());
        QCOMPARE(Globals::RQ99XGlpData.Message2Text, QString("D224 2"));
        const QStringList l = h.lines();
        QCOMPARE(l.last(), QString("D85:  4.00"));
        for (const QString& line : l)
            QVERIFY(!line.startsWith("D87") && !line.startsWith("    "));
    }

    void expiryLine_data()
    {
        QTest::addColumn<int>("validity");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<QString>("line");
        QTest::newRow("expired 40 of 30 days") << 30 << 40 << "D227 ";
        // The last day counts as expired: 25 March plus 30 days is 24 April, which is Today. A
        // calibration of 26 March runs to the 25th and gets no line.
        QTest::newRow("expires today") << 30 << 30 << "D227 ";
        QTest::newRow("expires tomorrow") << 30 << 29 << "";
        QTest::newRow("no validity check") << 0 << 400 << "D130 ";
    }
    void expiryLine()
    {
        QFETCH(int, validity);
        QFETCH(int, daysAgo);
        QFETCH(QString, line);
        FakeHost h = meter("RQ 997", "04", calibratedDaysAgo(daysAgo), validity);
        QVERIFY(!FormatRQ99XParams(h, "RQ 997"));
        const QStringList l = h.lines();
        QCOMPARE(l.at(4), QString());
        QCOMPARE(l.at(5), line.isEmpty() ? QString("D82:  D46") : line);
    }

    void expiryYear()
    {
        // Two digits split at 98: 98 and 99 belong to the 1900s, lower ones such as 3 and 97 to
        // the 2000s.
        QCOMPARE(Util::MeterYear(99), 1999);
        QCOMPARE(Util::MeterYear(98), 1998);
        QCOMPARE(Util::MeterYear(3), 2003);
        QCOMPARE(Util::MeterYear(97), 2097);
        // Day 35 of March is 4 April.
        QCOMPARE(ExpiryOf(3, 3, 5, 30, QDate(2003, 4, 3)), Expiry::Valid);
        QCOMPARE(ExpiryOf(3, 3, 5, 30, QDate(2003, 4, 4)), Expiry::Expired);
        QCOMPARE(ExpiryOf(99, 12, 31, 1, QDate(2000, 1, 1)), Expiry::Expired);
    }

    void newFirmwareOffset_data()
    {
        QTest::addColumn<int>("tenths");
        QTest::addColumn<QString>("shown");
        QTest::newRow("-0125") << -125 << "-12.5";
        QTest::newRow("+0000") << 0 << "0.0";
        QTest::newRow("+0003") << 3 << "0.3";
    }
    void newFirmwareOffset()
    {
        QFETCH(int, tenths);
        QFETCH(QString, shown);
        RQ99XCalibration c;
        c.offsetTenths = tenths;
        FakeHost h = meter("RQ 997", "04", c);
        QVERIFY(!FormatRQ99XParams(h, "RQ 997"));
        QCOMPARE(h.text[4], shown);
    }

    // A date, time, count or buffer field that is no number fails the
    // reading before any listing.
    void newFirmwareBadField_data()
    {
        QTest::addColumn<int>("position");
        QTest::newRow("year") << 2;
        QTest::newRow("day") << 7;
        QTest::newRow("minute") << 11;
        QTest::newRow("buffer count") << 12;
        QTest::newRow("first buffer") << 24;
        QTest::newRow("second buffer") << 28;
    }
    void newFirmwareBadField()
    {
        QFETCH(int, position);
        FakeHost h = meter("RQ 997", "04", RQ99XCalibration{});
        QString glp = h.replies.value("GLP");
        glp[position - 1] = QLatin1Char('x');
        h.replies.insert("GLP", glp);
        // The failure is returned, not thrown, and nothing was shown: these fields are all
        // converted before the first line of the listing is written.
        QVERIFY(FormatRQ99XParams(h, "RQ 997"));
        QVERIFY(h.caption.isEmpty());
        QVERIFY(!h.shown);
    }

    // Offset or slope that are no number count as 0; validity days too.
    void newFirmwareLenientFields()
    {
        // At 500 days any two-digit validity would have run out, so the "D130" line below can only
        // come from "xx" counting as 0.
        FakeHost h = meter("RQ 997", "04", calibratedDaysAgo(500));
        QString glp = h.replies.value("GLP");
        // replace() counts from 0: this spoils characters 14 to 17, behind the offset's sign, and
        // the next one characters 19 to 22.
        glp.replace(13, 4, "ab12");
        glp.replace(18, 4, "????");
        h.replies.insert("GLP", glp);
        h.replies.insert("PAR", "0042xx0100");
        QVERIFY(!FormatRQ99XParams(h, "RQ 997"));
        QCOMPARE(h.text[4], QString("0.0"));
        QCOMPARE(h.text[6], QString("0.00"));
        QCOMPARE(h.lines().at(5), QString("D130 "));
    }

    void codeTables_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("text");
        QTest::newRow("msg 002") << "002" << false << "D221";
        QTest::newRow("msg 004") << "004" << false << "D221 / D223";
        QTest::newRow("msg 008") << "008" << false << "D221 / D224";
        QTest::newRow("msg 032") << "032" << false << "D224 1";
        QTest::newRow("msg 006") << "006" << false << "";
        // 12 is 8 plus 4, both known codes, yet it yields nothing: codes are matched whole and not
        // bit by bit.
        QTest::newRow("msg 012 two bits") << "012" << false << "";
        QTest::newRow("msg not a number") << "0x2" << false << "";
        QTest::newRow("pct -01") << "-01" << true << "D225  < 10 %";
        QTest::newRow("pct +10") << "+10" << true << "D225  100 %";
        // +00, -02 and +11 lie just outside the known codes and give an empty text, as does a
        // number without its sign.
        QTest::newRow("pct +00") << "+00" << true << "";
        QTest::newRow("pct -02") << "-02" << true << "";
        QTest::newRow("pct +11") << "+11" << true << "";
        QTest::newRow("pct 001") << "001" << true << "";
    }
    void codeTables()
    {
        QFETCH(QString, code);
        QFETCH(bool, percent);
        QFETCH(QString, text);
        QCOMPARE(percent ? PercentText(code, 225) : CalMessageText(code), text);
    }

    void oldFirmwareFullListing_data()
    {
        QTest::addColumn<int>("tenths");
        QTest::addColumn<QString>("offset");
        QTest::newRow("positive offset, fields in place") << 125 << "12.5";
        QTest::newRow("negative offset, fields shifted") << -125 << "-12.5";
    }
    void oldFirmwareFullListing()
    {
        QFETCH(int, tenths);
        QFETCH(QString, offset);
        RQ99XCalibration c;
        c.offsetTenths = tenths;
        c.slopeHundredths = 5916;
        // 400 hundredths come out as "4" and 1001 as "10.01": the old reading drops trailing
        // zeros, where the new one writes "4.00".
        c.buffer1Hundredths = 400;
        c.buffer2Hundredths = 1001;
        FakeHost h = meter("RQ 997", "03", c);
        QVERIFY(!FormatRQ99XParams(h, "RQ 997"));
        QCOMPARE(h.text[1], QString("03 15, 2003"));
        QCOMPARE(h.text[3], QString("4"));
        QCOMPARE(h.text[4], offset);
        QCOMPARE(h.text[5], QString("10.01"));
        QCOMPARE(h.text[6], QString("59.16"));
        QCOMPARE(h.text[7], QString("2"));
        // Calibrated on 15 March with 30 days, it ran out on 14 April, ten days before Today, yet
        // no expiry line is expected: the old reading lists none. It lists no messages or
        // percentages either.
        const QStringList expected = {"D110:  RQ 997", "D67 ID:  0042", "", "D131", "", "D82:  D46",
                                      "D84:  03 15, 2003", "D83:  10:30", "D44:  2", "D86:  " + offset,
                                      "D45:  59.16", "D85:  4", "D87:  10.01"};
        QCOMPARE(h.lines(), expected);
        QVERIFY(h.shown);
        // The old reading leaves the new firmware's summary alone.
        QCOMPARE(Globals::RQ99XGlpData.OffsetText, QString());
    }

    void oldFirmwareNotCalibrated()
    {
        RQ99XCalibration c;
        c.flag = '0';
        FakeHost h = meter("RQ 996", "01", c);
        QVERIFY(!FormatRQ99XParams(h, "RQ 996"));
        // Here offset and slope stay untouched too, unlike with the new firmware. Box 8 is set all
        // the same, because the ID comes from "PAR" and does not depend on the calibration flag.
        for (int n = 1; n <= 7; ++n)
            QCOMPARE(h.text[n], QString("was%1").arg(n));
        QCOMPARE(h.text[8], QString("0042"));
        QCOMPARE(h.lines().last(), QString("D82:  D47"));
    }

    // The second buffer is always read: one buffer whose characters 26-29
    // are no digits fails the reading.
    void oldFirmwareSecondBufferMustBeNumber()
    {
        RQ99XCalibration c;
        c.buffers = 1;
        // Positive, so the fields are not shifted and characters 26 to 29 really are the second
        // buffer.
        c.offsetTenths = 10;
        FakeHost h = meter("RQ 997", "03", c);
        QString glp = h.replies.value("GLP");
        glp.replace(25, 4, "    ");
        h.replies.insert("GLP", glp);
        QVERIFY(FormatRQ99XParams(h, "RQ 997"));
        QVERIFY(h.caption.isEmpty());
    }

    // Conversion errors of the old reading reach the connect's handler.
    void oldFirmwareConversionErrors_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("position");
        QTest::newRow("ID") << "PAR" << 2;
        QTest::newRow("flag") << "GLP" << 1;
        QTest::newRow("offset") << "GLP" << 14;
        QTest::newRow("slope") << "GLP" << 19;
    }
    void oldFirmwareConversionErrors()
    {
        QFETCH(QString, command);
        QFETCH(int, position);
        RQ99XCalibration c;
        c.offsetTenths = 125;
        FakeHost h = meter("RQ 997", "02", c);
        QString reply = h.replies.value(command);
        reply[position - 1] = QLatin1Char('x');
        h.replies.insert(command, reply);
        try {
            // Expected to throw: the old reading does not turn a bad ID, flag, offset or slope
            // into a returned failure, so a caller has to catch it. QFAIL marks a normal return.
            FormatRQ99XParams(h, "RQ 997");
            QFAIL("no conversion error");
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), 13);
        }
    }

    // The old reading asks "MDR" again and checks the model once more.
    void oldFirmwareSecondModelCheck()
    {
        FakeHost s = meter("RQ 997", "03", RQ99XCalibration{});
        // The first reply names the selected RQ 997 and only the second another meter, so the
        // refusal must come from the repeated check; "PAR" is then not asked.
        s.secondMdr = RQ99XMeter::MdrReply("RQ 996", "03");
        QVERIFY(FormatRQ99XParams(s, "RQ 997"));
        QCOMPARE(s.wrongModelBoxes, 1);
        QVERIFY(s.wrongModelState);
        QCOMPARE(s.asked, QStringList({"MDR", "MDR"}));
    }

    void logRecordCommand()
    {
        QCOMPARE(LogRecordCommand(7), QString("LOD 007"));
        QCOMPARE(LogRecordCommand(42), QString("LOD 042"));
        QCOMPARE(LogRecordCommand(120), QString("LOD 120"));
        // Padded to at least three digits but not cut: 1000 keeps all four.
        QCOMPARE(LogRecordCommand(1000), QString("LOD 1000"));
    }
};

QTEST_MAIN(TestRQ99XSetup)
#include "tst_rq99xsetup.moc"
