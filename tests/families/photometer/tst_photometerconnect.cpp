// Photometer identification, method files and the connect on the virtual
// clock against the simulated meter, with the shipped Y7XX.mdb, instr.mdb
// rows and method files of a fresh application folder.
#include "PhotometerBench.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/ShellGlobals.h"
#include "core/link/BenchGlobals.h"
#include "core/link/LinkGlobals.h"
#include "families/photometer/PhotometerConnect.h"
#include "families/photometer/PhotometerLink.h"
#include "core/PhotometerModels.h"
#include "platform/profile/Profile.h"
#include "platform/ui/Prompts.h"
#include "core/PhotometerGlobals.h"

#include <QDir>
#include <QtTest>

using namespace Modulo1;
using platform::ui::Mb::OK;

class TestPhotometerConnect : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void indexTables()
    {
        YxxProgramNumber = 53;
        QCOMPARE(LookUpModelCodeY944(3), QStringLiteral("Y941"));
        QCOMPARE(LookUpModelCodeY944(21), QStringLiteral("Y997"));
        YxxProgramNumber = 52;
        QCOMPARE(LookUpModelCodeY944(3), QStringLiteral("Y948"));
        QCOMPARE(LookUpModelCodeY944(15), QStringLiteral("Y55"));
        for (int program : {52, 53}) {
            YxxProgramNumber = program;
            QCOMPARE(LookUpModelCodeY944(0), QStringLiteral("YABS"));
            QCOMPARE(LookUpModelCodeY944(1), QStringLiteral("Y944"));
            QCOMPARE(LookUpModelCodeY944(22), QStringLiteral("Y944"));
            QCOMPARE(LookUpModelCodeY944(-1), QStringLiteral("Y944"));
        }
        QCOMPARE(LookUpModelCodeY644(0), QStringLiteral("YABS"));
        QCOMPARE(LookUpModelCodeY644(20), QStringLiteral("Y55"));
        QCOMPARE(LookUpModelCodeY644(200), QStringLiteral("Y644"));
        QCOMPARE(LookUpModelCodeRQ50277(11), QStringLiteral("RQ 50277"));
        QCOMPARE(LookUpModelCodeRQ50277(12), QString());
    }

    void takeNextField_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::newRow("name and unit") << "Iron,mg/L" << "Iron" << "mg/L";
        QTest::newRow("comma first") << ",mg/L" << "" << "mg/L";
        QTest::newRow("no comma") << "Iron" << "Iron" << "";
        QTest::newRow("two commas") << "Iron,mg/L,LR" << "Iron" << "mg/L";
        QTest::newRow("comma last") << "Iron," << "Iron" << "";
    }
    void takeNextField()
    {
        QFETCH(QString, value);
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QCOMPARE(TakeNextField(value), name);
        QCOMPARE(TakeNextField(value), unit);
        QVERIFY(value.isEmpty() || value == QLatin1String("LR"));
    }

    // Every shipped method file has a section for the language of every
    // shipped dictionary, with as many methods as it counts.
    void shippedMethodFilesSpeakEveryLanguage()
    {
        PhotometerBench b(QStringLiteral("Y644"));
        const QDir folder(b.folder);
        QStringList codes;
        for (int i = 1; i <= PhotometerModelCodeCount; ++i)
            if (!PhotometerModelCodes[size_t(i)].isEmpty())
                codes << MethodFileName(PhotometerModelCodes[size_t(i)], 0);
        codes << QStringLiteral("y970a.PAR");
        QVERIFY(codes.contains(QStringLiteral("RQ50277.PAR")));
        for (const QString& voc : folder.entryList({QStringLiteral("8944*.voc")})) {
            const QString language =
                ArkiFunz::ReadIni(QStringLiteral("Index"), QStringLiteral("000"), folder.filePath(voc));
            for (const QString& file : codes) {
                const QString path = FindFileInFolder(b.folder, file);
                const QString count = ArkiFunz::ReadIni(language, QStringLiteral("000"), path);
                QVERIFY2(count.toInt() >= 1, qPrintable(voc + QLatin1Char(' ') + file));
                const QString last = ArkiFunz::ReadIni(language, QStringLiteral("%1").arg(count.toInt(), 3, 10, QLatin1Char('0')), path);
                QVERIFY2(last.contains(QLatin1Char(',')), qPrintable(voc + QLatin1Char(' ') + file));
            }
        }
    }

    // The section of the dictionary's language, read in its code page.
    void languageSections_data()
    {
        QTest::addColumn<QString>("voc");
        QTest::addColumn<QString>("first");
        QTest::newRow("Spanish") << "8944es.voc" << QStringLiteral("Cloro libre");
        QTest::newRow("Greek") << "8944gr.voc" << QStringLiteral("Ελεύθερο χλώριο");
        QTest::newRow("English") << "8944en.voc" << QStringLiteral("Free Chlorine");
    }
    void languageSections()
    {
        QFETCH(QString, voc);
        QFETCH(QString, first);
        PhotometerBench b(QStringLiteral("RQ 50277"));
        Globals::LanguageName = ArkiFunz::ReadIni(QStringLiteral("Index"), QStringLiteral("000"), b.folder + voc);
        LoadMethodTable();
        QCOMPARE(YxxMethodCount, 2);
        QCOMPARE(YxxMethods[1].Name, first);
        QCOMPARE(YxxMethods[1].Unit, QStringLiteral("mg/L"));
        QCOMPARE(YxxMethods[2].Unit, QStringLiteral("mg/L"));
    }

    // The file is found whatever the case of its name; the Y970 takes
    // y970a.PAR from program 53 on.
    void methodFileNames()
    {
        PhotometerBench b(QStringLiteral("Y970"));
        YxxProgramNumber = 52;
        LoadMethodTable();
        QCOMPARE(YxxMethodCount, 2);
        YxxProgramNumber = 53;
        LoadMethodTable();
        QCOMPARE(YxxMethodCount, 5);
        QVERIFY(QFile::rename(b.folder + QStringLiteral("y970a.PAR"), b.folder + QStringLiteral("Y970A.par")));
        LoadMethodTable();
        QCOMPARE(YxxMethodCount, 5);
        QCOMPARE(RemoveBlanks(QStringLiteral(" RQ 50277 ")), QStringLiteral("RQ50277"));
    }

    // A model with fewer methods after one with more: no entry keeps a
    // method of the model before.
    void noStaleMethods()
    {
        PhotometerBench b(QStringLiteral("Y944"));
        QCOMPARE(YxxMethodCount, 24);
        Globals::CurrentModel = QStringLiteral("Y941");
        LoadMethodTable();
        QCOMPARE(YxxMethodCount, 2);
        for (int n = 3; n <= MaxMethods; ++n)
            QVERIFY(YxxMethods[size_t(n)].Name.isEmpty() && YxxMethods[size_t(n)].Unit.isEmpty());
    }

    // A model missing from Y7XX_Params, a missing or damaged method file:
    // a message, an empty method table, and the program goes on.
    void unreadableMethodList_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("damage");   // "remove", "garble" or ""
        QTest::addColumn<QString>("named");
        QTest::newRow("not in Y7XX_Params") << "Y999" << "" << "Y7XX.mdb";
        QTest::newRow("file missing") << "Y941" << "remove" << "Y941.PAR";
        QTest::newRow("count not a number") << "Y941" << "garble" << "Y941.PAR";
    }
    void unreadableMethodList()
    {
        QFETCH(QString, model);
        QFETCH(QString, damage);
        QFETCH(QString, named);
        PhotometerBench b(QStringLiteral("Y944"));
        QVERIFY(YxxMethodCount > 0);
        if (damage == QLatin1String("remove"))
            QVERIFY(QFile::remove(b.folder + QStringLiteral("Y941.PAR")));
        if (damage == QLatin1String("garble"))
            QVERIFY(platform::profile::writeString(b.folder + QStringLiteral("Y941.PAR"), "English", "000", "many"));
        Globals::CurrentModel = model;
        b.prompts.answer(OK, PhotometerBench::D(485));
        LoadMethodTable();
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QVERIFY(b.prompts.asked().last().message.text.contains(named));
        QCOMPARE(YxxMethodCount, 0);
        QVERIFY(YxxMethods[1].Name.isEmpty());
    }

    // Identification through the index byte of a family code.
    void identification_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("meter");
        QTest::addColumn<int>("program");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("connects");
        QTest::newRow("Y944 index 3 at 53 is Y941") << "Y941" << "Y941" << 53 << 3 << true;
        QTest::newRow("Y944 index 3 at 52 is Y948") << "Y941" << "Y941" << 52 << 3 << false;
        QTest::newRow("Y948 at 52") << "Y948" << "Y948" << 52 << 3 << true;
        QTest::newRow("index 0 is YABS") << "YABS" << "Y944" << 53 << 0 << true;
        QTest::newRow("beyond the table: the family code") << "Y944" << "Y944" << 53 << 40 << true;
        QTest::newRow("Y644 index 9") << "Y674" << "Y674" << 53 << 9 << true;
        QTest::newRow("RQ 50277 index 11") << "RQ 50277" << "RQ 50277" << 53 << 11 << true;
        QTest::newRow("RQ 50277 index 12") << "RQ 50277" << "RQ 50277" << 53 << 12 << false;
    }
    void identification()
    {
        QFETCH(QString, selected);
        QFETCH(QString, meter);
        QFETCH(int, program);
        QFETCH(int, index);
        QFETCH(bool, connects);
        PhotometerBench b(selected);
        if (meter != selected) {
            // The meter of another model reporting its family code.
            b.meter.model = meter;
            b.meter.reportedCode = QStringLiteral("Y944");
        }
        b.meter.program = program;
        b.meter.index = index;
        if (!connects)
            b.prompts.answer(OK, PhotometerBench::D(126));
        ConnectPhotometer(b.port, b.window);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(b.port.PortOpen(), connects);
        QCOMPARE(Globals::YxxPortOpened, connects);
        QVERIFY(b.commands().contains(QStringLiteral("?R")));
    }

    // A good connect: the bytes in order, the method on LCD(1), the buttons.
    void connectShowsTheMethod_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QByteArray>("sent");
        const QByteArray r = QByteArray("?R") + QByteArray(1, 0) + QByteArray(1, 1) + "\r";
        QTest::newRow("Y644") << "Y644" << "2400,n,8,1" << QByteArray("zzzz?MOD\r") + r + "?PR#\r";
        QTest::newRow("RQ 50277") << "RQ 50277" << "9600,n,8,1" << QByteArray("zzzz?MOD\r") + r + "?PR#\r";
        // Neither Y6, Y9 nor 502: the prefix before each command.
        QTest::newRow("YABS, family 0") << "YABS" << "2400,n,8,1" << QByteArray("zzzz\x1b?MOD\r\x1b?PR#\r");
    }
    void connectShowsTheMethod()
    {
        QFETCH(QString, model);
        QFETCH(QString, settings);
        QFETCH(QByteArray, sent);
        PhotometerBench b(model);
        b.meter.method = 2;
        ConnectPhotometer(b.port, b.window);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(b.meter.received(), sent);
        QCOMPARE(b.port.Settings(), settings);
        QCOMPARE(b.window.lcds[1], YxxMethods[2].Name);
        QVERIFY(b.window.lcd1Visible && b.window.lcd1Points == 12);
        QCOMPARE(b.window.lcds[0], QStringLiteral("----"));
        QCOMPARE(b.window.ums[0], YxxMethods[2].Unit);
        QCOMPARE(YxxConnectedModel, model);
        QCOMPARE(b.window.connectCaption, PhotometerBench::D(4));
        QVERIFY(b.window.enabled.value(Control::b_logsample) && !b.window.enabled.value(Control::cmb_model));
        QVERIFY(b.window.timerOn);
        QCOMPARE(b.window.status, PhotometerBench::D(31));
        QCOMPARE(YxxConnected, model != QLatin1String("YABS"));

        // The disconnect frees the port for the tag read.
        DisconnectPhotometer(b.port, b.window);
        QVERIFY(!b.port.PortOpen());
        QVERIFY(!Globals::YxxPortOpened);
        QVERIFY(!YxxConnected);
        QCOMPARE(b.window.connectCaption, PhotometerBench::D(3));
        QVERIFY(b.window.enabled.value(Control::cmb_model) && !b.window.enabled.value(Control::LogCmd));
        QCOMPARE(b.window.lcdClears, 1);
    }

    // Two connects without an answer: the warning, then the selected model
    // is taken and the connect fails on "?PR#".
    void twoSilentConnects()
    {
        PhotometerBench b(QStringLiteral("Y644"));
        b.meter.faults.silence.times = -1;
        b.prompts.answer(OK, PhotometerBench::D(186)).answer(OK, PhotometerBench::D(25));
        ConnectPhotometer(b.port, b.window);
        QVERIFY(!b.port.PortOpen());
        QVERIFY(!Globals::YxxWarnNoAnswer);
        QCOMPARE(b.meter.commands.count(QStringLiteral("?PR#")), 0);
        ConnectPhotometer(b.port, b.window);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QVERIFY(!b.port.PortOpen());
        QCOMPARE(b.meter.commands.count(QStringLiteral("?PR#")), 5);
        QCOMPARE(b.window.status, PhotometerBench::D(32));
        QVERIFY(b.window.enabled.value(Control::b_open));
    }

    // A meter that speaks another line rate hears noise: the RQ 50277 at
    // 9600 against a photometer that expects 2400.
    void lineRate()
    {
        PhotometerBench b(QStringLiteral("RQ 50277"));
        b.meter.requiredBaud = 2400;
        b.prompts.answer(OK, PhotometerBench::D(186));
        ConnectPhotometer(b.port, b.window);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(b.meter.wakeUps, 0);
        QCOMPARE(Globals::BaudRateText, QStringLiteral("9600"));
        QCOMPARE(Globals::BaudListIndex, 3);
    }

    // A wrong model code, and a "?PR#" number that is no method number.
    void failures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("cnqMethod");
        QTest::addColumn<int>("latency");
        QTest::addColumn<int>("message");
        QTest::newRow("a code no model has") << "YABS" << "Z123" << "" << 20 << 126;
        QTest::newRow("method number 71") << "YABS" << "" << "71" << 20 << 187;
        // A reply that holds no number is no answer to "?PR#": a failed try
        // every time, so the meter does not answer.
        QTest::newRow("method number no number") << "YABS" << "" << "x" << 20 << 25;
    }
    void failures()
    {
        QFETCH(QString, model);
        QFETCH(QString, reported);
        QFETCH(QString, cnqMethod);
        QFETCH(int, latency);
        QFETCH(int, message);
        PhotometerBench b(model);
        b.meter.latencyMs = latency;
        if (!reported.isEmpty())
            b.meter.reportedCode = reported;
        if (!cnqMethod.isEmpty())
            b.meter.script(QStringLiteral("?PR#"), QStringLiteral("\x06") + cnqMethod + QStringLiteral("\r"), 5,
                           sim::Meter::Scripted::Raw);
        b.prompts.answer(OK, PhotometerBench::D(message));
        ConnectPhotometer(b.port, b.window);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QVERIFY(!b.port.PortOpen());
        QVERIFY(!Globals::YxxPortOpened);
        QCOMPARE(b.window.status, PhotometerBench::D(32));
    }

    // A meter whose every answer comes after its window is read all the
    // same: each late answer is taken while the retry waits, and the next
    // command never gets it.
    void slowMeterConnects()
    {
        PhotometerBench b(QStringLiteral("Y644"));
        b.meter.latencyMs = 1500;
        b.meter.method = 2;
        ConnectPhotometer(b.port, b.window);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QVERIFY(b.port.PortOpen());
        QCOMPARE(b.window.lcds[1], YxxMethods[2].Name);
    }

    // A first "?MOD" try that brings no answer (none, a lone ACK, garbage
    // without its CR), then the right answer to the retry: the meter is
    // identified by the right answer alone, never by it joined to what the
    // failed try heard, and connected; the failed try costs the connect its
    // own windows, the requests after it nothing more.
    void oneFailedIdentifyTry_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("first");   // the first answer as sent; empty: none
        QTest::newRow("Y944 unanswered") << "Y944" << QString();
        QTest::newRow("Y944 lone ACK") << "Y944" << QStringLiteral("\x06");
        QTest::newRow("Y944 garbage without CR") << "Y944" << QStringLiteral("#~%");
        QTest::newRow("RQ 50277 lone ACK") << "RQ 50277" << QStringLiteral("\x06");
        QTest::newRow("Y644 unanswered") << "Y644" << QString();
        QTest::newRow("Y644 lone ACK") << "Y644" << QStringLiteral("\x06");
    }
    void oneFailedIdentifyTry()
    {
        QFETCH(QString, model);
        QFETCH(QString, first);
        qint64 healthy = 0;
        {
            PhotometerBench h(model);
            h.meter.lead = sim::PhotometerMeter::Lead::Ack;
            ConnectPhotometer(h.port, h.window);
            QVERIFY(h.port.PortOpen());
            healthy = h.elapsed();
        }
        PhotometerBench b(model);
        b.meter.lead = sim::PhotometerMeter::Lead::Ack;
        if (first.isEmpty()) {
            b.meter.faults.onCommand = "?MOD";
            b.meter.faults.silence.times = 1;
        } else {
            b.meter.script(QStringLiteral("?MOD"), first, 1, sim::Meter::Scripted::Raw);
        }
        ConnectPhotometer(b.port, b.window);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QVERIFY(b.port.PortOpen());
        QCOMPARE(YxxConnectedModel, model);
        QCOMPARE(b.meter.commands.count(QStringLiteral("?MOD")), 2);
        // The failed try (a start heard waits one window more for its rest),
        // then about one window before the next request.
        const qint64 window = ReaderRowOf(ReplyFamily(Globals::PhotometerFamily), Kind::Identify).windowMs;
        const qint64 more = b.elapsed() - healthy;
        // A lone ACK is not taken as the failed try's answer (it may be a
        // stray before a late one), so the connect still waits out that
        // try's span before the next request: slower, not wrong.
        if (first == QStringLiteral("\x06"))
            QEXPECT_FAIL("", "a lone ACK leaves its try owed: the connect waits the try's span", Continue);
        QVERIFY2(more <= 3 * window, qPrintable(QString::number(more)));
    }

    // The Y997 shows method 1 whatever number the meter reports.
    void y997TakesMethodOne()
    {
        PhotometerBench b(QStringLiteral("Y997"));
        b.meter.index = 21;
        b.meter.method = 9;
        ConnectPhotometer(b.port, b.window);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QVERIFY(b.port.PortOpen());
        QCOMPARE(b.window.lcds[1], YxxMethods[1].Name);
        QCOMPARE(b.window.ums[0], QStringLiteral("brix"));
    }
};

QTEST_MAIN(TestPhotometerConnect)
#include "tst_photometerconnect.moc"
