// Photometer service exchanges against the simulated meter on the virtual
// clock: the erase commands and how each is judged, the clock read and set
// with their wire bytes (a payload byte 13 included), the payload builders
// and the checks of the typed date and time.
#include "PhotometerBench.h"

#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "families/photometer/PhotometerConnect.h"
#include "families/photometer/PhotometerLink.h"
#include "families/photometer/PhotometerService.h"

#include <QtTest>

using namespace Modulo1;

namespace {

// Builds the text of a command as the meter records it, one character for each byte, so that bytes
// such as 13 or 232 can be written as numbers.
QString bytes(const char* head, std::initializer_list<int> codes)
{
    QString s = QString::fromLatin1(head);
    // Going through char16_t keeps the byte's value as the character code: 232 becomes U+00E8,
    // with no sign or text encoding in between.
    for (int c : codes)
        s += QChar(char16_t(c));
    return s;
}

// Enters a date and time as a user would. The two checks do more than judge: they store the parts
// in YxxDateTimes[2], from which the payloads are built, so they cannot be replaced by a plain
// assignment of the texts.
void typed(const QString& date, const QString& time)
{
    ClearDateTimes();
    QVERIFY(IsValideDate(date));
    QVERIFY(IsValideTime(time));
}

} // namespace

// Two entries of YxxDateTimes carry the clock: 2 holds what was typed and goes to the meter, 1
// holds what was read from it. The exchange slots open the port directly instead of connecting, so
// the meter's record begins with the commands under test, and they set YxxConnected by hand where
// the link state is checked afterwards.
class TestPhotometerService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dateChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("2024/05/17") << "2024/05/17" << true;
        // The length and the figures at their places are judged, not the separators.
        QTest::newRow("other separators pass") << "2024-05-17" << true;
        QTest::newRow("9 characters") << "2024/5/17" << false;
        // The year has a range of its own: 2100 and 1999 are refused although both are real dates,
        // while payloads uses 2061.
        QTest::newRow("2100") << "2100/01/01" << false;
        QTest::newRow("1999") << "1999/12/31" << false;
        QTest::newRow("month 13") << "2024/13/01" << false;
        QTest::newRow("day 0") << "2024/05/00" << false;
        // The day is judged against its month and year: 31 fails for February, and 29 passes for
        // 2024 but not for 2023.
        QTest::newRow("beyond the month: 2023/02/31") << "2023/02/31" << false;
        QTest::newRow("leap day 2024") << "2024/02/29" << true;
        QTest::newRow("leap day 2023") << "2023/02/29" << false;
        QTest::newRow("not a number") << "2024/ab/17" << false;
        QTest::newRow("the format text") << "yyyy/mm/dd" << false;
    }
    void dateChecks()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        // Clears what the previous row stored, so that a valid flag can only come from this call.
        ClearDateTimes();
        QCOMPARE(IsValideDate(text), valid);
        QCOMPARE(YxxDateTimes[2].DateValid, valid);
        if (valid) {
            QCOMPARE(YxxDateTimes[2].Year, text.left(4));
            // The year is kept whole and also split, "20" and "24" for 2024. The two forms must
            // agree.
            QCOMPARE(YxxDateTimes[2].Century + YxxDateTimes[2].YearInCentury, text.left(4));
            QCOMPARE(YxxDateTimes[2].Day, text.right(2));
        }
    }

    void timeChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("hour");
        QTest::newRow("13:07") << "13:07" << true << "13";
        QTest::newRow("13.07 passes") << "13.07" << true << "13";
        // A leading blank passes for the tens of the hour but is not stored: " 7" becomes "07".
        QTest::newRow(" 7:05 blank allowed") << " 7:05" << true << "07";
        QTest::newRow("12:5") << "12:5" << false << "";
        QTest::newRow("25:00") << "25:00" << false << "";
        QTest::newRow("12:60") << "12:60" << false << "";
        QTest::newRow("no number") << "hh:mm" << false << "";
    }
    void timeChecks()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, hour);
        ClearDateTimes();
        QCOMPARE(IsValideTime(text), valid);
        QCOMPARE(YxxDateTimes[2].TimeValid, valid);
        // A refused time leaves the hour empty, so no part of it can reach a later payload.
        QCOMPARE(YxxDateTimes[2].Hour, hour);
    }

    void payloads()
    {
        typed(QStringLiteral("2024/05/05"), QStringLiteral("13:07"));
        // The argument selects the part: 3 the year, 4 month and day, 5 hour and minute. The year
        // goes as two bytes, high byte first: 7 * 256 + 232 = 2024.
        QCOMPARE(BuildClockPayload(3), bytes("", {7, 232}));
        // The RQ 50277 takes the year as one byte counted from 2000, so 2024 is 24.
        QCOMPARE(BuildClockPayloadRQ50277(3), bytes("", {24}));
        QCOMPARE(BuildClockPayload(4), bytes("", {5, 5}));
        QCOMPARE(BuildClockPayload(5), bytes("", {13, 7}));
        QVERIFY(BuildClockPayload(6).isEmpty());
        typed(QStringLiteral("2061/01/01"), QStringLiteral("00:00"));
        // 2061 is 8 * 256 + 13, so its low byte equals a carriage return. The payload must keep it
        // as a plain value.
        QCOMPARE(BuildClockPayload(3), bytes("", {8, 13}));
        // A value that is no number clears the flag and gives nothing.
        YxxDateTimes[2].Month = QStringLiteral("x1");
        QVERIFY(BuildClockPayload(4).isEmpty());
        QVERIFY(!YxxDateTimes[2].DateValid);
        // The year itself is still good, but the flag covers the whole date, so one bad month
        // withholds the year too.
        QVERIFY(BuildClockPayload(3).isEmpty());
    }

    // The set commands on the wire, a CR inside the payload included; the
    // meter takes every byte as the value.
    void setClock_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QStringList>("sent");
        // Three commands in a fixed order: year, month with day, hour with minute. The hour 13
        // puts a carriage return inside the last one.
        QTest::newRow("Y644 2024") << "Y644" << "2024/05/05" << "13:07"
                                   << QStringList{bytes("/Y", {7, 232}), bytes("/D", {5, 5}), bytes("/T", {13, 7})};
        // The year has another command here, "/YR" with a single byte; the day and the minute are
        // both 13.
        QTest::newRow("RQ 50277 day 13") << "RQ 50277" << "2024/12/13" << "08:13"
                                         << QStringList{bytes("/YR", {24}), bytes("/D", {12, 13}), bytes("/T", {8, 13})};
    }
    void setClock()
    {
        QFETCH(QString, model);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QStringList, sent);
        PhotometerBench b(model);
        b.open();
        // The port is opened without the connect routine, so the flag is set here to show at the
        // end that setting the clock leaves it on.
        YxxConnected = true;
        typed(date, time);
        const int16_t r = model == QLatin1String("Y644") ? SetDateTime(b.port, b.window) : SetDateTimeRQ50277(b.port, b.window);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(b.meter.commands, sent);
        // The commands may look right and still be misread, so the clock as the meter understood
        // it is compared as well.
        QCOMPARE(b.meter.log.clock.toString(QStringLiteral("yyyy/MM/dd HH:mm")), date + QLatin1Char(' ') + time);
        QVERIFY(!YxxBusy && YxxConnected);
    }

    // A date or time the meter refuses ("Invalid Date", "Invalide Time") is
    // no clock set: nothing more is sent after it, and the link stays up.
    void setClockRefused_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("date");
        QTest::addColumn<int>("sent");
        // The year goes out first, so a refused date ends the set after two commands and a refused
        // time after three.
        QTest::newRow("Y644 date") << "Y644" << true << 2;
        QTest::newRow("Y644 time") << "Y644" << false << 3;
        QTest::newRow("RQ 50277 date") << "RQ 50277" << true << 2;
        QTest::newRow("RQ 50277 time") << "RQ 50277" << false << 3;
    }
    void setClockRefused()
    {
        QFETCH(QString, model);
        QFETCH(bool, date);
        QFETCH(int, sent);
        PhotometerBench b(model);
        b.open();
        YxxConnected = true;
        typed(QStringLiteral("2024/05/05"), QStringLiteral("13:07"));
        (date ? b.meter.log.invalidDate : b.meter.log.invalidTime) = true;
        const int16_t r = model == QLatin1String("Y644") ? SetDateTime(b.port, b.window) : SetDateTimeRQ50277(b.port, b.window);
        QCOMPARE(r, int16_t(1));
        QCOMPARE(b.meter.commands.size(), sent);
        QVERIFY(!YxxBusy && YxxConnected && b.port.PortOpen());
        QVERIFY(b.prompts.finished());
    }

    // An empty payload stops the set at once: status 274, nothing more sent.
    void setStopsOnEmptyPayload()
    {
        PhotometerBench b(QStringLiteral("Y644"));
        b.open();
        typed(QStringLiteral("2024/05/05"), QStringLiteral("13:07"));
        // Only the time is made invalid after typing, so the year and the date are still sent
        // before the empty payload stops the set.
        YxxDateTimes[2].TimeValid = false;
        // Static because the callback captures nothing and still has to reach it; cleared because
        // a static keeps its text between runs.
        static QString line;
        line.clear();
        QCOMPARE(SetDateTime(b.port, b.window, [](const QString& t) { line = t; }), int16_t(1));
        QCOMPARE(b.meter.commands.size(), 2);
        QCOMPARE(line, PhotometerBench::D(274));
        QVERIFY(!YxxBusy);
    }

    void requestClock()
    {
        PhotometerBench b(QStringLiteral("Y644"));
        b.open();
        // Single digits in day, hour and minute show that the parts are stored with two digits
        // each: the joined text below is 2025 11 03 07 09.
        b.meter.log.clock = QDateTime(QDate(2025, 11, 3), QTime(7, 9));
        ClearDateTimes();
        QCOMPARE(RequestDateTime(b.port, b.window), int16_t(0));
        QCOMPARE(b.commands(), QStringLiteral("?DAT ?TIM"));
        const YxxDateTime& e = YxxDateTimes[1];
        QVERIFY(e.DateValid && e.TimeValid);
        QCOMPARE(e.Year + e.Month + e.Day + e.Hour + e.Minute, QStringLiteral("202511030709"));

        PhotometerBench q(QStringLiteral("RQ 50277"));
        q.open();
        // Day, hour, minute and second are all 13, the value of a carriage return, and the year
        // must come back with four digits.
        q.meter.log.clock = QDateTime(QDate(2024, 12, 13), QTime(13, 13, 13));
        ClearDateTimes();
        QCOMPARE(RequestDateTimeRQ50277(q.port, q.window), int16_t(0));
        QCOMPARE(YxxDateTimes[1].Year + YxxDateTimes[1].Day + YxxDateTimes[1].Hour, QStringLiteral("20241313"));
    }

    // "?TIM" failing after "?DAT" answered: a failure of the whole request.
    void requestFails()
    {
        PhotometerBench b(QStringLiteral("Y644"));
        b.open();
        YxxConnected = true;
        // The meter answers one command and then falls silent, so the date arrives and the time
        // does not.
        b.meter.silentAfter = 1;
        b.prompts.answer(1, PhotometerBench::D(25));
        QCOMPARE(RequestDateTime(b.port, b.window), int16_t(1));
        // Only the command without an answer is repeated, "?TIM" five times in all, before the
        // prompt appears and the link is closed.
        QCOMPARE(b.commands(), QStringLiteral("?DAT ?TIM ?TIM ?TIM ?TIM ?TIM"));
        QVERIFY(b.prompts.finished());
        QVERIFY(!YxxConnected && !YxxBusy && !b.port.PortOpen());
    }

    // Each erase is judged by its own reply: a refusal after an acknowledged
    // erase is "not done", and the link stays up.
    void eraseJudgedByItsOwnReply_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("Y644") << "Y644";
        QTest::newRow("RQ 50277") << "RQ 50277";
    }
    void eraseJudgedByItsOwnReply()
    {
        QFETCH(QString, model);
        PhotometerBench b(model);
        b.open();
        YxxConnected = true;
        b.meter.log.generate(20);
        // Record 13 is chosen because its number travels as one raw byte after "/LD", here equal
        // to a carriage return.
        int16_t thirteen = 13;
        QCOMPARE(EraseLogRecord(b.port, b.window, thirteen), int16_t(0));
        QCOMPARE(b.meter.commands.last(), bytes("/LD", {13}));
        QCOMPARE(b.meter.log.records.size(), 19);
        b.meter.log.nakErase = true;
        int16_t two = 2;
        // The acknowledgement of the first erase must not count for the second: the command goes
        // out, but the result is 1 and the 19 records remain.
        QCOMPARE(EraseLogRecord(b.port, b.window, two), int16_t(1));
        QCOMPARE(b.meter.commands.size(), 2);
        QVERIFY(YxxConnected && !YxxBusy);
        QCOMPARE(b.meter.log.records.size(), 19);

        b.meter.log.nakErase = false;
        // With the link marked busy the erase is turned away before it sends anything, so the
        // command count stays at 2.
        YxxBusy = true;
        QCOMPARE(EraseAllLogRecords(b.port, b.window), int16_t(1));
        QCOMPARE(b.meter.commands.size(), 2);
        YxxBusy = false;
        // Erasing all records differs by model in routine and command, "/LAL" or "/LDA", but both
        // must leave the log empty.
        const int16_t all = model == QLatin1String("Y644") ? EraseAllLogRecords(b.port, b.window)
                                                           : EraseAllLogRecordsRQ50277(b.port, b.window);
        QCOMPARE(all, int16_t(0));
        QCOMPARE(b.meter.commands.last(), model == QLatin1String("Y644") ? QStringLiteral("/LAL") : QStringLiteral("/LDA"));
        QVERIFY(b.meter.log.records.isEmpty());
    }
};

// As in the sample tests, the moc output has to be included here because the class with Q_OBJECT
// lives in the source file.
QTEST_MAIN(TestPhotometerService)
#include "tst_photometerservice.moc"
