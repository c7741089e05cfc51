// The RQ556XX family's frames, tokens, signed fields, identification,
// reading decoder, panel texts, measure of a saved sheet, clock step and
// sheet rows.
#include "families/rq556xx/RQ556XX.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/ScriptedPrompts.h"
#include "core/link/BenchGlobals.h"
#include "platform/basic/Regional.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "core/link/PortableFrame.h"
#include "workbook/WorkbookGlobals.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace RQ556XX;

namespace {

// Payload and check byte, as ReadReply hands a reply on.
QByteArray checked(const QByteArray& payload)
{
    // The check byte makes the payload sum up to a multiple of 256: for "02" the sum is 0x30 +
    // 0x32 = 0x62, so the byte is 0x9E. The char cast matters, because the byte has to be appended
    // as one character.
    return payload + char(StxEtxCheckFrame::CheckByte(payload));
}

// The text comes in by value, so the replacement works on a copy. Expected values are written with
// a point and turned into the separator of the machine that runs the test, which keeps the tables
// independent of its regional settings.
QString regional(QString text)
{
    return text.replace(QLatin1Char('.'), basic::regional().sDecimal);
}

const QString CrLf = QStringLiteral("\r\n");

} // namespace

// A slot with a matching _data slot runs once for each row of that table, the others run once. The
// dictionary texts are filled a single time for the whole class, while rows() also writes globals
// such as InputChannel, SheetRow and AutologOn and sets them anew for every row.
class TestRQ556XXProtocol : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Every text becomes its own index in angle brackets, so an expected "<164>" proves which
        // entry the code picked, whatever the language. Entry 0 is left alone, as the numbering
        // starts at 1.
        for (int n = 1; n < Globals::DictTexts.size(); ++n)
            Globals::DictTexts[n] = QStringLiteral("<%1>").arg(n);
        InitUnits();
    }

    // Result 0 means that the check byte fits, 1 that it does not. An empty reply has no check
    // byte to look at and counts as a mismatch.
    void checkReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::newRow("02 with 0x9E") << QByteArray("02\x9E") << 0;
        QTest::newRow("02 with another byte") << QByteArray("02\x9F") << 1;
        // "~~" and 0x04 sum to 256: the check byte 0 is right.
        QTest::newRow("sum 0 mod 256 with 0") << QByteArray("~~\x04\x00", 4) << 0;
        // The byte for a sum that is a multiple of 256 must be 0; 0xFF is next to it when counting
        // down from 256 and has to be refused.
        QTest::newRow("sum 0 mod 256 with 256's byte") << QByteArray("~~\x04\xFF", 4) << 1;
        QTest::newRow("empty") << QByteArray() << 1;
    }
    void checkReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QCOMPARE(CheckReply(reply), result);
    }

    // The reader on chunks: STX goes, ETX goes once the check byte is in.
    void readerChunks_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("complete");
        // A frame is STX, payload, ETX and check byte. The reader must give back the payload with
        // the check byte directly behind it, which is just what checked() builds.
        const QByteArray f = StxEtxCheckFrame::Frame("+123422 +025018");
        QTest::newRow("whole") << QList<QByteArray>{f} << checked("+123422 +025018") << true;
        // One chunk per byte: the reader has to keep its state between calls, since neither STX,
        // ETX nor the check byte arrives together with its neighbours.
        QTest::newRow("byte by byte") << [&] {
            QList<QByteArray> l;
            for (const char c : f)
                l << QByteArray(1, c);
            return l;
        }() << checked("+123422 +025018") << true;
        // The first chunk ends in ETX. The reader may not report completion there, because the
        // byte still to come belongs to the reply.
        QTest::newRow("ETX and check byte apart") << QList<QByteArray>{f.chopped(1), f.right(1)}
                                                  << checked("+123422 +025018") << true;
        // ETX, check byte and more at once: the read goes on to its time-out.
        QTest::newRow("more after the check byte") << QList<QByteArray>{f + "\x06"} << f.mid(1) + "\x06" << false;
        // A byte outside any frame is kept as the reply but never completes it, so the caller can
        // still recognise a CAN once the wait is over.
        QTest::newRow("lone CAN") << QList<QByteArray>{QByteArray("\x18")} << QByteArray("\x18") << false;
        // STX is taken off although no ETX follows. The partial payload can be read, and only
        // complete() tells it from a whole reply.
        QTest::newRow("no ETX") << QList<QByteArray>{QByteArray("\x02" "R5363")} << QByteArray("R5363") << false;
    }
    void readerChunks()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QByteArray, reply);
        QFETCH(bool, complete);
        ReplyReader r;
        for (const QByteArray& c : chunks)
            r.feed(c);
        QCOMPARE(r.reply(), reply);
        QCOMPARE(r.complete(), complete);
    }

    // NextToken cuts at the first blank and drops that blank. LastToken cuts behind the last blank
    // and leaves the blank on the rest, so "ab cd" gives "cd" and "ab ". A further LastToken on
    // "ab " returns an empty token and leaves the text as it is. A single blank at the very start
    // is the exception: " ab" leaves nothing.
    void tokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("nextRest");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("lastRest");
        QTest::newRow("two tokens") << "ab cd" << "ab" << "cd" << "cd" << "ab ";
        QTest::newRow("one token") << "ab" << "ab" << "" << "ab" << "";
        QTest::newRow("leading blank") << " ab" << "" << "ab" << "ab" << "";
        QTest::newRow("trailing blank") << "ab " << "ab" << "" << "" << "ab ";
    }
    void tokens()
    {
        QFETCH(QString, text);
        QFETCH(QString, next);
        QFETCH(QString, nextRest);
        QFETCH(QString, last);
        QFETCH(QString, lastRest);
        // Both functions shorten the string they are given, so each needs a copy of its own.
        QString a = text, b = text;
        QCOMPARE(NextToken(a), next);
        QCOMPARE(a, nextRest);
        QCOMPARE(LastToken(b), last);
        QCOMPARE(b, lastRest);
    }

    // A token is a sign, one flag digit and an integer. The integer is divided by ten for each
    // decimal, and flag 1 multiplies by 10000: "-012" with two decimals is -12 / 100 = -0.12,
    // "+112" with none is 12 x 10000 = 120000.
    void signedField_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("error");   // 0 none
        QTest::newRow("-0.12") << "-012" << 2 << -0.12 << 0;
        // Kept in 32 bits: the flagged value is no overflow.
        QTest::newRow("12 x 10000") << "+112" << 0 << 120000.0 << 0;
        QTest::newRow("3") << "+03" << 0 << 3.0 << 0;
        QTest::newRow("blanks around the integer") << "+0 25 " << 0 << 25.0 << 0;
        QTest::newRow("flag no digit") << "+x1" << 0 << 0.0 << 13;
        // The first character is used up as the sign and the second as the flag, so "10" has no
        // integer left and raises 13, the type mismatch of Basic.
        QTest::newRow("no integer") << "10" << 0 << 0.0 << 13;
        QTest::newRow("integer no number") << "+0ab" << 0 << 0.0 << 13;
        // The integer itself must fit 16 bits: 40000 is above 32767 and raises 6, overflow. The
        // limit is on the digits read, not on the flagged product.
        QTest::newRow("integer beyond 16 bits") << "+040000" << 0 << 0.0 << 6;
    }
    void signedField()
    {
        QFETCH(QString, token);
        QFETCH(int, decimals);
        QFETCH(double, value);
        QFETCH(int, error);
        // Either path checks the error column. A token that should raise but returns fails on the
        // comparison with 0, and one that raises unexpectedly fails because its number is not 0.
        try {
            const double v = SignedField(token, decimals);
            QCOMPARE(error, 0);
            QCOMPARE(v, value);
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), error);
        }
    }

    // The number is what stands between the leading letter and the first dash, at most six
    // characters long. Without a dash there is no end to cut at, and the result is empty rather
    // than a guess.
    void identify_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("number");   // "-": cannot be cut
        QTest::newRow("RQ 5363") << checked("R5363-V1.02") << "5363";
        QTest::newRow("RQ 55694") << checked("R55694-V1.02") << "55694";
        QTest::newRow("eight digits cut to six") << checked("R55694123-V1") << "556941";
        QTest::newRow("no dash") << checked("R5363 V1.02") << "-";
    }
    void identify()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, number);
        const std::optional<QString> n = ModelNumber(reply);
        QCOMPARE(n ? *n : QStringLiteral("-"), number);
        // The model name of the program is brought to the same form as the meter's reply, without
        // prefix and outer blanks, so that the two can be compared directly.
        QCOMPARE(ExpectedNumber(QStringLiteral(" RQ 55694 ")), QStringLiteral("55694"));
    }

    // Each of the two fields is a sign, four digits, one digit for the decimals and one for the
    // unit. "+123422" is 1234 with 2 decimals and unit 2, so 12.34 mS/cm; "+025018" is 250 with 1
    // decimal and unit 8, so 25.0 °C.
    void decode_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("valueUnit");   // "-": left as it was
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("temperatureUnit");
        QTest::newRow("the example") << QByteArray("+123422 +025018") << 0 << regional("12.34") << "mS/cm"
                                     << regional("25.0") << "°C";
        // The channel is the measure the program expects: 0 goes with µS/cm and mS/cm, 1 with ppm,
        // 2 with % and 3 with MOhm. When the unit belongs to another measure only the value is
        // replaced; its unit and the temperature are still decoded.
        QTest::newRow("another measure") << QByteArray("+123422 +025018") << 1 << "Wrong Channel" << "mS/cm"
                                         << regional("25.0") << "°C";
        // Unit 0 marks the whole reading as failed: the temperature is given up too, although its
        // own field is sound, and both units stay unset.
        QTest::newRow("unit 0") << QByteArray("+123420 +025018") << 0 << "Err" << "-" << "Err" << "-";
        // A unit code without a text gives an empty unit, which is not the same as an unset one:
        // the empty text overwrites what the panel shows.
        QTest::newRow("unit 9") << QByteArray("+123409 +025018") << 2 << "Wrong Channel" << "" << regional("25.0")
                                << "°C";
        QTest::newRow("MOhm") << QByteArray("+001836 -005027") << 3 << regional("0.018") << "MOhm"
                              << regional("-0.50") << "°F";
        QTest::newRow("no value") << QByteArray("+----03 +----08") << 1 << "----" << "ppm" << "----" << "°C";
        // Decimals the meter does not use give no value, not an old one.
        QTest::newRow("decimals 4") << QByteArray("+123441 +025048") << 0 << "----" << "µS/cm" << "----" << "°C";
        // 0 with no decimals shows 0, not an empty text.
        QTest::newRow("zero, no decimals") << QByteArray("+000001 +000008") << 0 << "0" << "µS/cm" << "0" << "°C";
        QTest::newRow("negative whole number") << QByteArray("-001205 +025018") << 2 << "-12" << "%"
                                               << regional("25.0") << "°C";
    }
    void decode()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, channel);
        QFETCH(QString, value);
        QFETCH(QString, valueUnit);
        QFETCH(QString, temperature);
        QFETCH(QString, temperatureUnit);
        const std::optional<Reading> r = DecodeReading(checked(payload), channel);
        // The optional has to be checked before the lines below dereference it; QVERIFY leaves the
        // slot when it is empty.
        QVERIFY(r);
        // Blanks around the numbers are left out of the comparison; only the digits and the sign
        // count here.
        QCOMPARE(r->value.trimmed(), value);
        QCOMPARE(r->valueUnit ? *r->valueUnit : QStringLiteral("-"), valueUnit);
        QCOMPARE(r->temperature.trimmed(), temperature);
        QCOMPARE(r->temperatureUnit ? *r->temperatureUnit : QStringLiteral("-"), temperatureUnit);
    }

    // A reply that cannot be decoded is refused (a failed try).
    void undecodable_data()
    {
        // Bad digits in either field refuse the reply as a whole, even if the other field is good.
        // Dashes in place of digits are different: they are a valid reply without a value.
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("short") << QByteArray("+12342 8+0250");
        QTest::newRow("decimals no digit") << checked("+1234x2 +025018");
        QTest::newRow("unit no digit") << checked("+123422 +02501x");
        QTest::newRow("value no number") << checked("+12a422 +025018");
    }
    void undecodable()
    {
        QFETCH(QByteArray, reply);
        QVERIFY(!DecodeReading(reply, 0));
    }

    void lcdText()
    {
        QCOMPARE(LcdText(QStringLiteral("err")), QStringLiteral("----"));
        QCOMPARE(LcdText(QStringLiteral(" ----")), QStringLiteral("----"));
        QCOMPARE(LcdText(QStringLiteral("12.5")), QStringLiteral("12.5"));
    }

    // The numbers are the same measures as the channels of the decoder. An unknown heading gives
    // 0, so a caller cannot tell it from µS/cm, and the comparison minds upper and lower case:
    // "mohm" is unknown.
    void measureFromHeading_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("measure");
        QTest::newRow("µS/cm") << "µS/cm" << 0;
        QTest::newRow("g/l") << "g/l" << 1;
        QTest::newRow("ppm") << "ppm" << 1;
        QTest::newRow("%") << "%" << 2;
        QTest::newRow("MOhm") << "MOhm" << 3;
        QTest::newRow("other") << "pH" << 0;
        QTest::newRow("case differs") << "mohm" << 0;
    }
    void measureFromHeading()
    {
        QFETCH(QString, heading);
        QFETCH(int, measure);
        QCOMPARE(int(MeasureFromHeading(heading)), measure);
    }

    void correctedMeasure()
    {
        // Measure 3 is turned into 0 for the RQ 9644 alone among these models; the RQ 5363 keeps
        // it.
        QCOMPARE(int(CorrectedMeasure(QStringLiteral("RQ 9644"), 3)), 0);
        QCOMPARE(int(CorrectedMeasure(QStringLiteral("RQ 5363"), 3)), 3);
        QCOMPARE(int(CorrectedMeasure(QStringLiteral("RQ 5569"), 2)), 2);
    }

    // After the first token come three sections, each led by a digit: 0 prints "not done" as
    // <158>, 1 is followed by the section's data. Dates are day first and split over two tokens,
    // so "1503 2026 0930" becomes 15/03/2026 and 09:30. The values are printed with the meter's
    // own point, so no regional() is applied to them.
    void calibrationText_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("text");
        const QString head = QStringLiteral("<164>\r\n\r\n<156> K1.00\r\n\r\n");
        QTest::newRow("all sections")
            << QByteArray("K1.00 1 1503 2026 0930 1413 N 0.98 1 1503 2026 0935 1410 25.0 1 1603 2026 1000 0.50")
            << head + "<157>\r\n<192>: 15/03/2026\r\n<193>: 09:30\r\n<159>: 1413\r\n<160>: 0.98 µS/cm\r\n\r\n"
                      "<161>\r\n<192>: 15/03/2026\r\n<193>: 09:35\r\n<151>: 1410 µS/cm\r\n<162>: 25.0 °C\r\n\r\n"
                      "<163>\r\n<192>: 16/03/2026\r\n<193>: 10:00\r\n<159>: 0.50 %\r\n\r\n";
        // An empty second token ends the text right after the heading, with no section lines at
        // all.
        QTest::newRow("second token empty") << QByteArray("K1.00 ") << head;
        QTest::newRow("all three not done")
            << QByteArray("K1.00 0 0 0")
            << head + "<157>: <158>\r\n\r\n<161>: <158>\r\n\r\n<163>: <158>\r\n\r\n\r\n";
        // A digit other than 0 or 1 prints neither a title nor <158> for its section, just the
        // line break, and the next sections go on as usual.
        QTest::newRow("first section 2") << QByteArray("K1.00 2 0 0")
                                         << head + "\r\n<161>: <158>\r\n\r\n<163>: <158>\r\n\r\n\r\n";
        // N stands for a value that was not sent. "N 0.98" prints one <160> line, "N N" prints
        // none. As the payload stops here, the text stops after the first section too.
        QTest::newRow("both values N") << QByteArray("K1.00 1 1503 2026 0930 1413 N N")
                                       << head + "<157>\r\n<192>: 15/03/2026\r\n<193>: 09:30\r\n<159>: 1413\r\n\r\n";
    }
    void calibrationText()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, text);
        QCOMPARE(CalibrationText(checked(payload)), text);
    }

    // The fields are the tokens that SignedField reads. "+0100" is 100 with two decimals and
    // prints as 1, "+065" prints as 0.65, and the second field selects <167>, <168> or <169> for
    // 1, 2 or 0. The version shows the last digit of its token after the point: 1019 gives 1.9 and
    // 1021 gives 1.1.
    void setupText_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("text");
        const QString head = QStringLiteral("<165>\r\n<166>:  1<176>\r\n<175>: <167>\r\n");
        QTest::newRow("RQ 5363") << "RQ 5363" << QByteArray("+0100 +01 +065 +00 +01 +00 +00 +00 +00 1019 ")
                                 << head + regional("<170>: 0.65\r\n") + "<171>: <173>\r\n<172>: 1.9\r\n";
        QTest::newRow("RQ 9644 with its reference")
            << "RQ 9644" << QByteArray("+0100 +01 +025 +065 +00 +01 +00 +00 +00 +00 +00 1021 ")
            << head + "<180>:  25<181>\r\n" + regional("<170>: 0.65\r\n") + "<171>: <173>\r\n<172>: 1.1\r\n";
        // An older RQ 9644 has no reference field: the next ones shift.
        QTest::newRow("RQ 9644 without it")
            << "RQ 9644" << QByteArray("+0100 +02 +065 +00 +00 +00 +00 +00 +00 +00 1019 ")
            << QStringLiteral("<165>\r\n<166>:  1<176>\r\n<175>: <168>\r\n") + regional("<170>: 0.65\r\n")
                   + "<171>: <174>\r\n<172>: 1.9\r\n";
        // A flagged value is no overflow; a two-character version token
        // does not convert and ends the text.
        QTest::newRow("flagged value, short version") << "RQ 5569" << QByteArray("+1100 +00 +065 +00 +01 +00 +00 +00 +00 10 ")
                                                      << QStringLiteral("<165>\r\n<166>:  10000<176>\r\n<175>: <169>\r\n")
                                                             + regional("<170>: 0.65\r\n") + "<171>: <173>\r\n";
        // A field that does not convert raises no error to the caller. The lines built so far are
        // returned, and the good "+065" behind the bad field is not read.
        QTest::newRow("stops at a bad field") << "RQ 5363" << QByteArray("+0100 +x1 +065")
                                              << QStringLiteral("<165>\r\n<166>:  1<176>\r\n");
    }
    void setupText()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, payload);
        QFETCH(QString, text);
        QCOMPARE(SetupText(checked(payload), model), text);
    }

    // The 10-second step after a reading that stalled 25 s: the mark moves
    // one step at a time, so two steps follow at once, then every 10 s.
    void clockAfterStall()
    {
        qint64 now = 0;
        // The mark lies one full step in the past and the reading counter starts at StepMs, so the
        // first step and its reading are both due at time 0.
        qint64 lastTick = now - StepMs;
        int32_t lcd = StepMs, autolog = 0;
        const bool autologOn = true;
        QList<qint64> samples, rows;
        bool stalled = false;
        for (; now <= 50100; now += 60)
            LcdStep(
                now, lastTick, lcd, 10000, autologOn, autolog, 10000,
                [&] {
                    samples << now;
                    if (!stalled) {
                        stalled = true;
                        // The reading itself moves the clock, as a slow meter would. The loop then
                        // goes on from 25000 and next calls the step at 25060.
                        now += 25000;
                    }
                    return 0;
                },
                [] {}, [&] { rows << now; });
        // The mark is at 0 after the first step, so 25060 moves it to 10000 and 25120 to 20000.
        // The next step is due from 30000 on and is met at 30040, the first call on the 60 ms grid
        // behind it. The first row has 25000, because a row is written after the reading of its
        // step has come back.
        QCOMPARE(samples, (QList<qint64>{0, 25060, 25120, 30040, 40000, 50020}));
        QCOMPARE(rows, (QList<qint64>{25000, 25060, 25120, 30040, 40000, 50020}));
    }

    void clockPeriods()
    {
        // With a period of 30 s a reading comes at every third step.
        qint64 lastTick = -StepMs;
        int32_t lcd = StepMs, autolog = 0;
        int n = 0;
        for (qint64 now = 0; now < 100000; now += 60)
            LcdStep(now, lastTick, lcd, 30000, false, autolog, 0, [&] {
                ++n;
                return 0;
            }, [] {}, [] {});
        // The 100 s hold ten steps. Four readings mean that the first comes at once; if it waited
        // for a full period there would be three.
        QCOMPARE(n, 4);   // 0, 30 s, 60 s, 90 s
    }

    // Rows: the value in µS/cm or ppm (a reading in mS/cm or g/l times 1000),
    // no temperature for resistivity, "----" for no value, a full sheet stops
    // autolog.
    void rows_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("cell3");
        QTest::addColumn<QString>("cell4");
        QTest::newRow("mS/cm") << "mS/cm" << regional("1.234") << regional("25.0") << "1234" << "25";
        QTest::newRow("g/l") << "g/l" << regional("0.5") << regional("20.5") << "500" << "20.5";
        QTest::newRow("µS/cm") << "µS/cm" << "1413" << regional("25.0") << "1413" << "25";
        QTest::newRow("MOhm") << "MOhm" << regional("0.018") << "" << "0.018" << "";
        QTest::newRow("failed reading") << "µS/cm" << "Err" << "Err" << "----" << "----";
        QTest::newRow("zero") << "µS/cm" << "0" << "0" << "0" << "0";
    }
    void rows()
    {
        QFETCH(QString, unit);
        QFETCH(QString, value);
        QFETCH(QString, temperature);
        QFETCH(QString, cell3);
        QFETCH(QString, cell4);
        // The host is declared before the label and the button, so these are destroyed first and
        // take themselves off their parent. In the other order the host would try to delete
        // objects that live on the stack.
        QWidget host;
        platform::book::F1Book book(&host);
        // The reading holds no unit, so the scaling by 1000 takes it from the text of this label.
        QLabel um0(unit, &host);
        QPushButton autologButton(&host);
        QString status;
        bench::MeterPanel p;
        p.book = &book;
        p.um[0] = &um0;
        p.b_autolog = &autologButton;
        // The function has to return the message it replaces, which std::exchange does while it
        // stores the new one.
        p.putmsg = [&](const QString& m) { return std::exchange(status, m); };
        // The measure is set before the columns are laid out, as the sheet for resistivity has one
        // column less.
        Globals::InputChannel = unit == QLatin1String("MOhm") ? 3 : 0;
        Globals::BenchCommands.nmisure = 2;
        SetupColumns(book);
        // Two rows below the limit: LogSample fills row 99 and leaves autolog running, and
        // AutologRow below fills row 100, the last one allowed.
        Globals::SheetRow = 98;
        Globals::MaxSamples = 100;
        Globals::AutologOn = true;
        RQ556XXReading = {QStringLiteral("03/15/2026"), QStringLiteral("10:20:30"), value, temperature};
        LogSample(p);
        QCOMPARE(Globals::SheetRow, 99);
        QVERIFY(Globals::AutologOn);
        // What a cell holds: "----", a number, or nothing.
        auto held = [&](int c) {
            // Dashes and empty cells are compared as text. Numbers go through QString::number,
            // which always writes a point, so the expected cells need no regional().
            if (book.TextRC(99, c).isEmpty() || book.TextRC(99, c) == QLatin1String("----"))
                return book.TextRC(99, c);
            return QString::number(book.NumberRC(99, c));
        };
        QCOMPARE(held(3), cell3);
        QCOMPARE(held(4), cell4);
        QCOMPARE(book.EntryRC(99, 2), QStringLiteral("10:20:30"));
        QVERIFY(Globals::DataModified);
        {
            // The row that fills the sheet ends autolog and says so.
            platform::ui::ScriptedPrompts full;
            // The answer is queued before the call, since the message is asked for inside
            // AutologRow. finished() then proves that it really came up.
            full.answer(platform::ui::Mb::OK, app::D(589).left(12));
            AutologRow(p);
            QVERIFY2(full.finished(), qPrintable(full.report()));
        }
        QCOMPARE(Globals::SheetRow, 100);
        QVERIFY(!Globals::AutologOn);
        QCOMPARE(status, QStringLiteral("<31>"));
        // Without the temperature column the sheet ends at column 4, otherwise at 5.
        QCOMPARE(book.MaxCol(), unit == QLatin1String("MOhm") ? 4 : 5);
    }
};

QTEST_MAIN(TestRQ556XXProtocol)
#include "tst_rq556xxprotocol.moc"
