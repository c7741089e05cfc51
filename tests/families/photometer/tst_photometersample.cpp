// Photometer samples on the virtual clock against the simulated meter: the
// reading, the display words, the battery, the method number and the
// failures that disconnect.
#include "PhotometerBench.h"

#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "families/photometer/PhotometerConnect.h"
#include "families/photometer/PhotometerLink.h"
#include "families/photometer/PhotometerSample.h"
#include "families/photometer/PhotometerSheet.h"
#include "workbook/WorkbookGlobals.h"
#include "platform/clock/Waits.h"

#include <QtTest>

using namespace Modulo1;
using platform::ui::Mb::OK;

// Makes sim::Faults known to Qt's meta-type system, so that a whole set of faults can travel as
// one QTest column and come back through QFETCH in valuesAreTheirOwnAnswers.
Q_DECLARE_METATYPE(sim::Faults)

namespace {
// The meter connected as the program leaves it after Connect.
void connectMeter(PhotometerBench& b)
{
    // Connecting goes through the program's own routine rather than by setting flags, so a sample
    // starts from the globals that a real connect leaves. Its commands stay in the meter's record,
    // and the slots below allow for them.
    ConnectPhotometer(b.port, b.window);
    // QVERIFY returns only from this helper. A failed connect is recorded as a failure, but the
    // calling slot still runs on.
    QVERIFY(b.port.PortOpen());
}
} // namespace

// The slots drive LogSample, or LogSampleAlt for the RQ 50277, and judge a sample by its result: 0
// for a completed sample, 1 when the link is busy, 2 for a failure, 3 when the display shows a
// word instead of a reading. The sample itself is left in globals such as YxxSampleValue and
// YxxSampleMethod, not in the bench, so what one slot leaves there can still be seen by the next.
class TestPhotometerSample : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pureRules()
    {
        // The number of decimals is the distance of the "1" from the right end of the mask: "0010"
        // has it one place in, so one decimal, and "1000" three places in, so three.
        QCOMPARE(DecimalsOfMask(QStringLiteral("0001")), std::optional<int>(0));
        QCOMPARE(DecimalsOfMask(QStringLiteral("0010")), std::optional<int>(1));
        QCOMPARE(DecimalsOfMask(QStringLiteral("0100")), std::optional<int>(2));
        QCOMPARE(DecimalsOfMask(QStringLiteral("1000")), std::optional<int>(3));
        QCOMPARE(DecimalsOfMask(QStringLiteral("0000")), std::nullopt);
        // Read from the right, this mask meets "x" before its "1" and gives nothing. The next one,
        // "1x01", meets its "1" at once and gives 0, so what stands further left does not matter.
        QCOMPARE(DecimalsOfMask(QStringLiteral("01x0")), std::nullopt);
        QCOMPARE(DecimalsOfMask(QStringLiteral("1x01")), std::optional<int>(0));
        // The letter means nothing without the model: "m" is ppm on a Y944, brix on a Y997 and no
        // unit on an RQ 50277. Case counts too, since "M" is known to the RQ 50277 and not to the
        // Y944.
        QCOMPARE(UnitOfLetter(QStringLiteral("Y944"), QLatin1Char('m')), std::optional<QString>(QStringLiteral("ppm")));
        QCOMPARE(UnitOfLetter(QStringLiteral("Y997"), QLatin1Char('m')), std::optional<QString>(QStringLiteral("brix")));
        QCOMPARE(UnitOfLetter(QStringLiteral("RQ 50277"), QLatin1Char('m')), std::nullopt);
        QCOMPARE(UnitOfLetter(QStringLiteral("RQ 50277"), QLatin1Char('M')), std::optional<QString>(QStringLiteral("mg/L")));
        QCOMPARE(UnitOfLetter(QStringLiteral("Y944"), QLatin1Char('M')), std::nullopt);
        // The two flags select between the models' words. Code 12 reads "-HI-" with the first flag
        // set and "L Hi" without it.
        QCOMPARE(DisplayWordFor(3, false, true).word, std::optional<QString>(QStringLiteral("CAL")));
        QCOMPARE(DisplayWordFor(12, true, false).word, std::optional<QString>(QStringLiteral("-HI-")));
        QCOMPARE(DisplayWordFor(12, false, false).word, std::optional<QString>(QStringLiteral("L Hi")));
        // With both flags off, these codes have no word and are a failure. 12 is left out of the
        // run because it has the word "L Hi".
        for (int code : {-1, 10, 11, 13, 20})
            QCOMPARE(DisplayWordFor(code, false, false).action, DisplayWord::Failure);
        QCOMPARE(DisplayWordForRQ50277(22).word, std::optional<QString>(QStringLiteral("-SA-")));
        // The RQ 50277 gives an empty word here, not an absent one. A caller must test for both,
        // because an empty word still means that the meter has no reading to give.
        QCOMPARE(DisplayWordForRQ50277(7).word, std::optional<QString>(QString()));
    }

    // "0123", mask "0010", "m": 12.3 ppm, one decimal.
    void reading_data()
    {
        // The "cnq" text has three parts: the digits, the decimal mask and the unit letter. The
        // value is the digits divided by ten to the number of decimals.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("cnq");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("unit");
        QTest::newRow("12.3 ppm") << "Y944" << "0123 0010 m" << 12.3 << 1 << "ppm";
        // The sign takes one of the four places: -012 with three decimals is -12 / 1000 = -0.012.
        QTest::newRow("negative, 3 decimals") << "Y644" << "-012 1000 h" << -0.012 << 3 << "pH";
        QTest::newRow("RQ 50277 M") << "RQ 50277" << "0250 0100 M" << 2.5 << 2 << "mg/L";
        // A letter without a unit does not spoil the sample: 0250 with two decimals is still 2.50
        // and the result is still 0.
        QTest::newRow("RQ 50277 m keeps the unit") << "RQ 50277" << "0250 0100 m" << 2.5 << 2 << "";
        QTest::newRow("unit letter outside the table") << "YABS" << "0007 0001 q" << 7.0 << 0 << "";
    }
    void reading()
    {
        QFETCH(QString, model);
        QFETCH(QString, cnq);
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, unit);
        PhotometerBench b(model);
        connectMeter(b);
        b.meter.reading = cnq;
        // The meter answers "?PR#" with this number, which is used directly as the index into
        // YxxMethods when the name is checked below.
        b.meter.method = 2;
        // The RQ 50277 has its own sample routine. Both routines have to leave their outcome in
        // the same globals, so the checks below are shared.
        const bool alt = model == QLatin1String("RQ 50277");
        QCOMPARE(alt ? LogSampleAlt(b.port, b.window) : LogSample(b.port, b.window), int16_t(0));
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        // The value is a double scaled by the decimals, so it is compared within a tolerance and
        // not for equality.
        QVERIFY(qAbs(YxxSampleValue - value) < 1e-9);
        QCOMPARE(YxxSampleDecimals, decimals);
        QCOMPARE(YxxSampleUnit, unit);
        QCOMPARE(YxxSampleMethod, YxxMethods[2].Name);
        QVERIFY(!YxxBusy);
        // Only the end of the record is compared, because connecting has already put commands
        // there. The order matters: method first, then status, and the result last, since the
        // status decides whether a result is asked at all.
        QVERIFY(b.commands().endsWith(QStringLiteral("?PR# ?ERR ?CNQ")));
    }

    // The window shows a sample's own share: a step at each exchange, so the
    // bar moves on through the whole sample, and forgotten once it is over.
    void shareStepsAtEachExchange_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("Y944") << "Y944";
        QTest::newRow("RQ 50277") << "RQ 50277";
    }
    void shareStepsAtEachExchange()
    {
        QFETCH(QString, model);
        PhotometerBench b(model);
        connectMeter(b);
        // Drops the commands sent while connecting, so that the count taken below is that of the
        // sample alone.
        b.meter.commands.clear();
        // Stands in for the window during waits. It notes the reported share whenever the wait
        // yields, and drops repeats, so that many yields within one exchange leave a single entry.
        struct Host final : platform::WaitHost {
            QList<int> shares;
            void yield(qint64, qint64) override
            {
                const int share = platform::ReportedWaitPercent();
                if (shares.isEmpty() || shares.last() != share)
                    shares << share;
            }
            bool cancelled() const override { return false; }
        } host;
        // The earlier host goes back before the first check, because a failing QCOMPARE leaves the
        // slot at once and would leave the global pointer on a local object that is gone.
        platform::WaitHost* const previous = platform::setWaitHost(&host);
        const bool alt = model == QLatin1String("RQ 50277");
        const int16_t result = alt ? LogSampleAlt(b.port, b.window) : LogSample(b.port, b.window);
        // Read straight after the sample while the host is still installed. -1 stands for no share
        // reported, which shows that the sample's share ended with it.
        const int after = platform::ReportedWaitPercent();
        platform::setWaitHost(previous);
        QCOMPARE(result, int16_t(0));
        const int exchanges = int(b.meter.commands.filter(QStringLiteral("?")).size());
        QVERIFY2(exchanges >= 3, qPrintable(b.commands()));
        QList<int> steps;
        // Integer division sets the steps: three exchanges give 0, 33 and 66. The share is that of
        // the exchanges already finished, so 100 is not among the steps.
        for (int k = 0; k < exchanges; ++k)
            steps << k * 100 / exchanges;
        QCOMPARE(host.shares, steps);
        QCOMPARE(after, -1);
    }

    // A mask without "1": dictionary 188, then 25, and the meter is
    // disconnected.
    void malformedReading()
    {
        PhotometerBench b(QStringLiteral("Y644"));
        connectMeter(b);
        b.meter.reading = QStringLiteral("0123 0000 m");
        // The prompts are answered in the order they must appear: first the one about the reading,
        // then the one that goes with the disconnect.
        b.prompts.answer(OK, PhotometerBench::D(188)).answer(OK, PhotometerBench::D(25));
        QCOMPARE(LogSample(b.port, b.window), int16_t(2));
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QVERIFY(!b.port.PortOpen());
        // A failed sample must still release the busy flag, or the next one would be turned away
        // with result 1.
        QVERIFY(!YxxBusy);
        QCOMPARE(b.window.status, PhotometerBench::D(32));
    }

    // Status 5: "----" on the LCD, the result still asked, -32000 stored.
    void statusFive()
    {
        for (const QString& model : {QStringLiteral("Y644"), QStringLiteral("RQ 50277")}) {
            PhotometerBench b(model);
            connectMeter(b);
            // Unlike the display words below, which end with result 3, status 5 counts as a
            // completed sample with result 0.
            b.meter.statuses = {QStringLiteral("5")};
            const bool alt = model == QLatin1String("RQ 50277");
            QCOMPARE(alt ? LogSampleAlt(b.port, b.window) : LogSample(b.port, b.window), int16_t(0));
            // The sample routine writes the dashes itself; ShowReading is not called in this slot.
            QCOMPARE(b.window.lcds[0], QStringLiteral("----"));
            QCOMPARE(YxxSampleValue, NoValue);
            QVERIFY(b.commands().endsWith(QStringLiteral("?CNQ")));
        }
    }

    // Display words: no reading, the word on LCD(0), result 3; an RQ 50277
    // status without a word says that no reading was taken.
    void displayWords_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("lcd0");
        QTest::addColumn<QString>("um0");
        QTest::addColumn<QString>("lcd1");   // "method" for the sample's method
        QTest::newRow("CAP") << "Y944" << "1" << "CAP" << "" << "method";
        // Here the LCD carries a fixed figure with its unit, yet the sample still ends with result
        // 3, because no result was asked of the meter.
        QTest::newRow("Y975 6") << "Y975" << "6" << "100.0" << "%" << "method";
        QTest::newRow("Y975 3") << "Y975" << "3" << "CAL" << "" << "method";
        // The battery is set to 87 below and shown as 85, so the LCD does not repeat the meter's
        // figure digit for digit. The second LCD then names the battery in place of the method.
        QTest::newRow("family 644 C: the battery") << "Y644" << "C" << "85" << "%" << "bAt";
        // The same status on family 944 only empties the first LCD. The unit and the second LCD
        // must keep the text put there before the sample.
        QTest::newRow("family 944 C") << "Y944" << "C" << "" << "unchanged" << "unchanged";
        // "<" lies 12 places after "0" in ASCII, and the word is the one that pureRules expects
        // for code 12 with the first flag set.
        QTest::newRow("family 644 <") << "Y644" << "<" << "-HI-" << "" << "method";
        QTest::newRow("RQ 50277 @") << "RQ 50277" << "@" << "" << "" << "method";
        QTest::newRow("RQ 50277 CAP") << "RQ 50277" << "1" << "CAP" << "" << "method";
    }
    void displayWords()
    {
        QFETCH(QString, model);
        QFETCH(QString, status);
        QFETCH(QString, lcd0);
        QFETCH(QString, um0);
        QFETCH(QString, lcd1);
        PhotometerBench b(model);
        connectMeter(b);
        b.meter.statuses = {status};
        b.meter.battery = 87;
        // Marker texts put in before the sample. They tell a field the routine left alone from one
        // it wrote, even when it wrote an empty text.
        b.window.lcds[1] = QStringLiteral("unchanged");
        b.window.ums[0] = QStringLiteral("unchanged");
        const bool alt = model == QLatin1String("RQ 50277");
        // Only the RQ 50277 prompts for an empty word. The Y944 row with status "C" also expects
        // an empty LCD, but no prompt, and finished() would expose a wrong expectation either way.
        if (alt && lcd0.isEmpty())
            b.prompts.answer(OK, PhotometerBench::D(188));
        QCOMPARE(alt ? LogSampleAlt(b.port, b.window) : LogSample(b.port, b.window), int16_t(3));
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(b.window.lcds[0], lcd0);
        QCOMPARE(b.window.ums[0], um0);
        QCOMPARE(b.window.lcds[1], lcd1 == QLatin1String("method") ? YxxSampleMethod : lcd1);
        // A display word ends the sample before the result is asked, and the link stays open for
        // the next one.
        QVERIFY(!b.commands().contains(QStringLiteral("?CNQ")));
        QVERIFY(b.port.PortOpen());
        QCOMPARE(b.window.status, PhotometerBench::D(31));
    }

    // "?PR#" equal to the method count is a method; one above it, or a
    // negative number, keeps the previous method after dictionary 187; a
    // reply that is no number is no answer to "?PR#": the meter is asked
    // again and its own method taken.
    void methodNumber_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("reaction");
        // The count is written as a word because the rows are built before this slot connects its
        // meter; the number is filled in from YxxMethodCount afterwards.
        QTest::newRow("count") << "count" << "taken";
        QTest::newRow("count + 1") << "count+1" << "187";
        QTest::newRow("letters") << "AB" << "asked again";
        QTest::newRow("negative") << "-1" << "187";
    }
    void methodNumber()
    {
        QFETCH(QString, reply);
        QFETCH(QString, reaction);
        PhotometerBench b(QStringLiteral("Y641"));
        b.meter.model = QStringLiteral("Y641");
        b.meter.index = 3;
        b.meter.method = 2;
        connectMeter(b);
        const QString n = reply == QLatin1String("count")     ? QString::number(YxxMethodCount)
                          : reply == QLatin1String("count+1") ? QString::number(YxxMethodCount + 1)
                                                              : reply;
        // The scripted reply replaces the meter's own answer once: ACK, the text, then CR, sent
        // raw. A second "?PR#" therefore gets the genuine method 2, which is what the "letters"
        // row relies on.
        b.meter.script(QStringLiteral("?PR#"), QStringLiteral("\x06") + n + QStringLiteral("\r"), 1,
                       sim::Meter::Scripted::Raw);
        // A marker name, so that a method kept from before can be told from one newly taken.
        YxxSampleMethod = QStringLiteral("before");
        if (reaction == u"187")
            b.prompts.answer(OK, PhotometerBench::D(187));
        // Counted after connecting, so that only the "?PR#" commands of this sample enter the
        // difference below.
        const int asked = int(b.meter.commands.count(QStringLiteral("?PR#")));
        // A method number out of range does not fail the sample: after the prompt it goes on to
        // the reading and ends with 0.
        QCOMPARE(LogSample(b.port, b.window), int16_t(0));
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(b.meter.commands.count(QStringLiteral("?PR#")) - asked, reaction == u"asked again" ? 2 : 1);
        // The method count itself is a usable index into YxxMethods, which is why a reply equal to
        // the count is taken and count + 1 is not.
        QCOMPARE(YxxSampleMethod, reaction == u"taken"         ? YxxMethods[size_t(YxxMethodCount)].Name
                                  : reaction == u"asked again" ? YxxMethods[2].Name
                                                               : QStringLiteral("before"));
    }

    // A "C" status on this family leads to "?BAT". A battery reply that is no number costs a
    // prompt but not the link: the result stays 3 and the port open, where a malformed reading
    // gives 2 and closes it.
    void batteryNotANumber()
    {
        PhotometerBench b(QStringLiteral("Y644"));
        connectMeter(b);
        b.meter.statuses = {QStringLiteral("C")};
        b.meter.script(QStringLiteral("?BAT"), QStringLiteral("\x06--\r"), 1, sim::Meter::Scripted::Raw);
        b.prompts.answer(OK, PhotometerBench::D(189));
        QCOMPARE(LogSample(b.port, b.window), int16_t(3));
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QVERIFY(b.port.PortOpen());
    }

    // Silence in the middle of a sample, a busy link, and the prefix of
    // family 0 with its "?FWC".
    void silenceDisconnects()
    {
        PhotometerBench b(QStringLiteral("Y944"));
        connectMeter(b);
        // The silence is set only after connecting, so that the failure falls inside the sample.
        b.meter.faults.silence.times = -1;
        b.prompts.answer(OK, PhotometerBench::D(25));
        QCOMPARE(LogSample(b.port, b.window), int16_t(2));
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QVERIFY(!b.port.PortOpen());
        YxxBusy = true;
        QCOMPARE(LogSample(b.port, b.window), int16_t(1));
        // Cleared by hand because this slot set it by hand. The flag is global, and left on it
        // would turn away the samples of the slots that follow.
        YxxBusy = false;
    }

    // A meter late on every try, late on the retry, or pausing inside its
    // replies, on any of the sample's commands: the value shown and the row
    // written are the meter's own reading, the method its own method.
    void valuesAreTheirOwnAnswers_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<sim::Faults>("faults");
        // The replies to the faults' command in turn late by this much, past
        // the faults.
        QTest::addColumn<QList<int>>("delays");
        for (const char* m : {"Y644", "Y944", "RQ 50277"}) {
            // The delays below are multiples of w, so they grow with the slower models: w * 5 / 2
            // is 2500 ms for the Y644 and 7500 ms for the other two.
            const int w = QByteArray(m) == "Y644" ? 1000 : 3000;
            for (const char* command : {"?PR#", "?ERR", "?CNQ"}) {
                sim::Faults f;
                f.onCommand = command;
                f.delay.times = 10;
                f.delayMs = w * 5 / 2;
                QTest::addRow("%s %s every try late", m, command) << QString::fromLatin1(m) << f << QList<int>{};
                // One Faults object serves three rows. Each row stores a copy, so changing it
                // afterwards leaves the earlier rows as they were, but what the last row set must
                // be taken back first.
                f.delay = {};
                f.delay.times = 1;
                f.after = 1;
                f.silence.times = 1;
                f.delayMs = w * 3 / 2;
                QTest::addRow("%s %s the retry late", m, command) << QString::fromLatin1(m) << f << QList<int>{};
                f.delay = {};
                f.silence = {};
                f.after = 0;
                f.pause.times = 10;
                // The reply starts in time and then stops after two bytes, so its beginning alone
                // must not be taken for the whole answer.
                f.pauseAfterBytes = 2;
                f.pauseMs = w * 5 / 2;
                QTest::addRow("%s %s every reply paused", m, command) << QString::fromLatin1(m) << f << QList<int>{};
            }
        }
        // A fresh object without faults of its own. Its command still has to be set, because the
        // hook in the test matches on it before it uses the delays.
        sim::Faults f;
        f.onCommand = "?PR#";
        QTest::newRow("RQ 50277 ?PR# the first try later than its retry")
            << "RQ 50277" << f << QList<int>{12000, 4000};
        f.onCommand = "?ERR";
        f.garbage.times = 1;
        QTest::newRow("RQ 50277 ?ERR garbled") << "RQ 50277" << f << QList<int>{};
        // A stray ACK or garbage where a try's answer was due answers no
        // try: the answers behind it, and the retry's late one, are waited
        // for before the next command, never read as its answer.
        for (const char* m : {"Y644", "RQ 50277"}) {
            const int w = QByteArray(m) == "Y644" ? 1000 : 3000;
            for (const bool garbage : {false, true}) {
                // Built anew for each row, so nothing has to be reset. The delays that go with it
                // let the first try answer without extra delay and hold the retry back by w * 19 /
                // 10, which is 1900 or 5700 ms.
                sim::Faults s;
                s.onCommand = "?PR#";
                s.stray.times = 1;
                s.strayGarbage = garbage;
                s.strayGapMs = w * 2;
                QTest::addRow("%s ?PR# %s before its answer, the retry late too", m, garbage ? "garbage" : "a stray ACK")
                    << QString::fromLatin1(m) << s << QList<int>{0, w * 19 / 10};
            }
        }
    }
    void valuesAreTheirOwnAnswers()
    {
        QFETCH(QString, model);
        QFETCH(sim::Faults, faults);
        QFETCH(QList<int>, delays);
        PhotometerBench b(model);
        connectMeter(b);
        const bool alt = model == QLatin1String("RQ 50277");
        // The letter is chosen so that both kinds of model know a unit for it, and the value is
        // 12.3 for all rows.
        b.meter.reading = alt ? QStringLiteral("0123 0010 M") : QStringLiteral("0123 0010 m");
        b.meter.method = 2;
        // Installed after connecting, so that the faults fall on the sample's commands and not on
        // the connect.
        b.meter.faults = faults;
        // Takes one delay from the list for each reply to the faulty command, so the first try and
        // its retry can be late by different amounts. The list is declared before the bench and
        // outlives the hook that refers to it.
        b.meter.beforeEachReply = [&delays](sim::Meter& m, const QByteArray& command, const QByteArray&) {
            if (!delays.isEmpty() && command.contains(m.faults.onCommand)) {
                m.faults.delay.times = 1;
                m.faults.delayMs = delays.takeFirst();
            }
        };
        // Rows are appended after SheetRow, so starting at 0 puts the two samples into rows 1 and
        // 2, matching the loop variable.
        Globals::SheetRow = 0;
        Globals::YxxManualSample = true;
        // Two samples in a row over the same link: a late answer left over from the first would
        // surface as a wrong value or method in the second.
        for (int row = 1; row <= 2; ++row) {
            QCOMPARE(alt ? LogSampleAlt(b.port, b.window) : LogSample(b.port, b.window), int16_t(0));
            ShowReading(b.window);
            AppendReadingRow(b.window);
            QCOMPARE(b.window.lcds[0], ValueText(12.3, 1));
            QCOMPARE(b.window.lcds[1], YxxMethods[2].Name);
            QCOMPARE(b.window.book.TextRC(row, 3), ValueText(12.3, 1));
            QCOMPARE(b.window.book.TextRC(row, 5), YxxMethods[2].Name);
        }
        Globals::YxxManualSample = false;
        b.meter.beforeEachReply = {};
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
    }

    void familyZeroAsksFirmware()
    {
        // The model decides whether "?FWC" comes first: for the YABS the sample asks the firmware
        // code before the usual three commands.
        PhotometerBench b(QStringLiteral("YABS"));
        connectMeter(b);
        QCOMPARE(LogSample(b.port, b.window), int16_t(0));
        QVERIFY(b.commands().endsWith(QStringLiteral("?FWC ?PR# ?ERR ?CNQ")));
        // A firmware code of no listed model: 126, then 25.
        b.meter.model = QStringLiteral("Z000");
        // The model changes only after one good sample, so the connect has already passed and it
        // is the sample's own "?FWC" that meets the unknown code.
        b.prompts.answer(OK, PhotometerBench::D(126)).answer(OK, PhotometerBench::D(25));
        QCOMPARE(LogSample(b.port, b.window), int16_t(2));
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestPhotometerSample)
#include "tst_photometersample.moc"
