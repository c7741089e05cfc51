// The bench window's life: settings read at load, captions, the model list,
// putmsg, the exit sequence and the close request, the acquisition clock as
// the window runs it, autolog and Log Sample.
#include "BenchFixture.h"
#include "BenchLoop.h"
#include "ShippedModels.h"
#include "SmallFileSystem.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/InstanceMutex.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "core/link/BenchGlobals.h"
#include "bench/BenchHooks.h"
#include "bench/Fbench.h"
#include "bench/FbenchLink.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/db/Database.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/ScriptedPrompts.h"
#include "core/IniFiles.h"
#include "database/LoggerModels.h"
#include "platform/basic/DateTime.h"
#include "workbook/BenchWindow.h"
#include "workbook/Flot.h"
#include "workbook/LotWindow.h"
#include "workbook/WorkbookGlobals.h"
#include "families/rq56xyz/RQ56XYZGlobals.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "dialogs/PortChoices.h"

#include <QComboBox>
#include <QDir>
#include <algorithm>
#include <cerrno>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

namespace {
QString D(int n)
{
    return Globals::DictTexts.value(n);
}
} // namespace

class BenchWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Settings read at load, with the overrides by the stored model.
    void settingsOverrides_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("baudIndex");
        QTest::addColumn<int>("input");
        // AutoLogDelay 30000, Baud 9600, BaudIndex 3, SelectedInput 3 stored;
        // InputChannel is 9 before the load (kept when the key is not read).
        QTest::newRow("TZ 9444-77") << "TZ 9444-77" << 20000 << "9600,n,8,1" << 3 << 9;
        QTest::newRow("RQ 779") << "RQ 779" << 30000 << "9600,n,8,1" << 3 << 9;
        QTest::newRow("RQ 50984") << "RQ 50984" << 30000 << "2400,n,8,1" << 1 << 9;
        QTest::newRow("RQ 50914") << "RQ 50914" << 30000 << "2400,n,8,1" << 1 << 9;
        QTest::newRow("RQ 5362: 3 becomes 0") << "RQ 5362" << 30000 << "9600,n,8,1" << 3 << 0;
        QTest::newRow("RQ 5363: 3 stays") << "RQ 5363" << 30000 << "9600,n,8,1" << 3 << 3;
    }
    void settingsOverrides()
    {
        QFETCH(QString, model);
        QFETCH(int, period);
        QFETCH(QString, settings);
        QFETCH(int, baudIndex);
        QFETCH(int, input);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), model);
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("AutoLogDelay"), QStringLiteral("30000"));
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Baud"), QStringLiteral("9600"));
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("BaudIndex"), QStringLiteral("3"));
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("SelectedInput"), QStringLiteral("3"));
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("LCDIndex"), QStringLiteral("2"));
        Globals::InputChannel = 9;
        ScriptedPrompts script;
        bench::Fbench w;
        w.init_globals();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::CurrentModel, model);
        QCOMPARE(Globals::AutologPeriod, period);
        QCOMPARE(w.MSComm1->Settings(), settings);
        QCOMPARE(Globals::BaudListIndex, baudIndex);
        QCOMPARE(int(Globals::InputChannel), input);
        QCOMPARE(Globals::LcdPeriod, 20000);
        QCOMPARE(w.b_autolog->text(), D(5));
        QCOMPARE(w.status->text(), D(32));
    }

    // Hand-written [Bench] keys. Baud takes every rate the serial ports
    // take, also those beyond 16 bits; another value is refused with the
    // message naming it (an empty one with the message that says so) and the
    // port keeps 1200 baud. A number key that holds no number it takes (a
    // PortIndex no entry of the port list, a Port no port number) is refused
    // with a message naming section, key and value in the language loaded,
    // and keeps its value. Every refused setting is told, in the order read,
    // and the rest of the settings load. BaudListIndex, the Settings list's
    // entry, follows the rate in use whatever BaudIndex says; the exit writes
    // the values in use, the rate with the entry the Settings list shows it
    // in (a rate the list lacks gets the entry it adds after its four).
    void handWrittenPortKeys_data()
    {
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<QStringList>("keys");     // Key=value of [Bench], [Section]Key=value of another
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("baudIndex");
        QTest::addColumn<QStringList>("told");     // a text of each message, in order
        QTest::addColumn<QStringList>("written");  // [Bench] keys as the exit writes them
        const QString en = QStringLiteral("8944en.voc");
        const QString gr = QStringLiteral("8944gr.voc");
        const QStringList none;
        auto rate = [&](const char* name, const QStringList& keys, const QString& baud, int index, int written,
                        const QStringList& told = {}) {
            QTest::newRow(name) << en << keys << baud + QStringLiteral(",n,8,1") << index << told
                                << QStringList{QStringLiteral("Baud=") + baud,
                                               QStringLiteral("BaudIndex=%1").arg(written)};
        };
        rate("38400", {"Baud=38400"}, "38400", 0, 4);
        rate("57600", {"Baud=57600"}, "57600", 0, 4);
        rate("115200", {"Baud=115200"}, "115200", 0, 4);
        rate("230400", {"Baud=230400"}, "230400", 0, 4);
        rate("300", {"Baud=300"}, "300", 0, 4);
        rate("19200", {"Baud=19200", "BaudIndex=0"}, "19200", 4, 4);
        rate("9600 without BaudIndex", {"Baud=9600"}, "9600", 3, 3);
        rate("9600 with the BaudIndex of 1200", {"Baud=9600", "BaudIndex=0"}, "9600", 3, 3);
        rate("4800 with BaudIndex 4800", {"Baud=4800", "BaudIndex=2"}, "4800", 2, 2);
        rate("BaudIndex without Baud", {"BaudIndex=3"}, "1200", 0, 0);
        // A BaudIndex that does not read is told with the entry written,
        // the one showing the rate in use.
        rate("BaudIndex no number, 4800", {"Baud=4800", "BaudIndex=fast"}, "4800", 2, 2,
             {"The value fast in 8944.ini ([Bench] BaudIndex) is no whole number from -32768 to 32767: the program "
              "uses 2."});
        rate("BaudIndex no number, a rate the list lacks", {"Baud=38400", "BaudIndex=x"}, "38400", 0, 4,
             {"([Bench] BaudIndex) is no whole number from -32768 to 32767: the program uses 4."});
        rate("no standard rate", {"Baud=12345"}, "1200", 0, 0, {"12345 in 8944.ini ([Bench] Baud)"});
        rate("beyond 32 bits", {"Baud=99999999999"}, "1200", 0, 0, {"99999999999 in 8944.ini"});
        rate("no number", {"Baud=fast"}, "1200", 0, 0, {"fast in 8944.ini"});
        rate("zero", {"Baud=0"}, "1200", 0, 0, {"0 in 8944.ini"});
        rate("empty", {"Baud="}, "1200", 0, 0, {"8944.ini ([Bench] Baud) is empty"});

        auto key = [&](const char* name, const QString& dictionary, const QStringList& keys, const QString& told,
                       const QStringList& written) {
            QTest::newRow(name) << dictionary << keys << "1200,n,8,1" << 0 << QStringList{told} << written;
        };
        key("SmplMax no number", en, {"SmplMax=many", "LCDIndex=2"},
            "The value many in 8944.ini ([Bench] SmplMax) is no whole number from -32768 to 32767: the program "
            "uses 100.",
            {"SmplMax=100", "LCDIndex=2"});
        key("SmplMax no number, Greek", gr, {"SmplMax=many"},
            QString::fromUtf8("Η τιμή many στο 8944.ini ([Bench] SmplMax) δεν είναι ακέραιος αριθμός από -32768 "
                              "έως 32767: το πρόγραμμα χρησιμοποιεί 100."),
            {"SmplMax=100"});
        key("SmplMax empty", en, {"SmplMax="}, "The value in 8944.ini ([Bench] SmplMax) is empty: the program uses 100.",
            {"SmplMax=100"});
        key("AutoLogDelay overflow", en, {"AutoLogDelay=1e10", "SmplMax=250"},
            "The value 1e10 in 8944.ini ([Bench] AutoLogDelay) is no whole number from -2147483648 to 2147483647: "
            "the program uses 60000.",
            {"AutoLogDelay=60000", "SmplMax=250"});
        key("LCDIndex below 16 bits", en, {"LCDIndex=-99999"},
            "The value -99999 in 8944.ini ([Bench] LCDIndex) is no whole number from -32768 to 32767",
            {"LCDIndex=0"});
        key("CommType overflow", en, {"CommType=99999", "USBPort=7"}, "99999 in 8944.ini ([Bench] CommType)",
            {"CommType=0", "USBPort=7"});
        key("Port no port number", en, {"Port=0", "SmplMax=250"},
            "The value 0 in 8944.ini ([Bench] Port) is no whole number from 1 to 255: the program uses 1.",
            {"Port=1", "SmplMax=250"});
        key("PortIndex beyond the port list", en, {"PortIndex=99", "Port=3"},
            "The value 99 in 8944.ini ([Bench] PortIndex) is no entry of the port list, which has the entries 0 to "
            "9: the program uses 0.",
            {"PortIndex=0", "Port=3"});
        key("PortIndex negative, Greek", gr, {"PortIndex=-5"},
            QString::fromUtf8("Η τιμή -5 στο 8944.ini ([Bench] PortIndex) δεν είναι στοιχείο της λίστας θυρών, που "
                              "έχει τα στοιχεία 0 έως 9: το πρόγραμμα χρησιμοποιεί 0."),
            {"PortIndex=0"});
        key("PortIndex, last entry", en, {"PortIndex=9"}, QString(), {"PortIndex=9"});
        key("FontSize no number", en, {"[General]FontSize=big", "SmplMax=250"},
            "The value big in 8944.ini ([General] FontSize) is no whole number", {"SmplMax=250"});
        key("TempUnit no number", en, {"[53869]TempUnit=C"}, "The value C in 8944.ini ([53869] TempUnit)", {});

        QTest::newRow("refused rate, then SmplMax no number")
            << en << QStringList{"Baud=38401", "SmplMax=many"} << "1200,n,8,1" << 0
            << QStringList{"38401 in 8944.ini", "The value many in 8944.ini ([Bench] SmplMax)"}
            << QStringList{"Baud=1200", "SmplMax=100"};
        QTest::newRow("PortIndex overflow, then a refused rate")
            << en << QStringList{"PortIndex=99999", "Baud=38401", "BaudIndex=2"} << "1200,n,8,1" << 0
            << QStringList{"The value 99999 in 8944.ini ([Bench] PortIndex) is no entry", "38401 in 8944.ini"}
            << QStringList{"PortIndex=0", "Baud=1200", "BaudIndex=0"};
    }
    void handWrittenPortKeys()
    {
        QFETCH(QString, dictionary);
        QFETCH(QStringList, keys);
        QFETCH(QString, settings);
        QFETCH(int, baudIndex);
        QFETCH(QStringList, told);
        QFETCH(QStringList, written);
        dialogs::SetDeviceFolder(QStringLiteral("/nonexistent"));
        BenchFixture fx;
        fx.writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), dictionary);
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 779"));
        for (const QString& line : keys) {
            const bool other = line.startsWith(QLatin1Char('['));
            const QString section = other ? line.mid(1, line.indexOf(QLatin1Char(']')) - 1) : QStringLiteral("Bench");
            const QString pair = other ? line.section(QLatin1Char(']'), 1) : line;
            fx.writeIni(section, pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        }
        Globals::BaudListIndex = 3;
        Globals::PortListIndex = 0;
        Globals::CommKind = 0;
        Globals::RQ56XYZSettings[0] = 1;
        ScriptedPrompts script;
        for (const QString& text : told)
            if (!text.isEmpty())
                script.answer(Mb::OK, text);
        bench::Fbench w;
        w.init_globals();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        for (const auto& asked : script.asked()) {
            const QString text = asked.message.text;
            if (text.contains(QStringLiteral("Baud)")))
                QVERIFY2(text.contains(QStringLiteral("1200, 1800, 2400, 4800, 9600, 19200, 38400, 57600, 115200")),
                         qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("  ")), qPrintable(text));
        }
        QCOMPARE(w.MSComm1->Settings(), settings);
        QCOMPARE(Globals::BaudListIndex, baudIndex);
        QCOMPARE(Globals::CurrentModel, QStringLiteral("RQ 779"));
        QCOMPARE(w.b_connect->text(), D(3));
        QCOMPARE(w.status->text(), D(32));
        QCOMPARE(int(Globals::RQ56XYZSettings[0]), 1);
        w.save_ini();
        for (const QString& line : written)
            QCOMPARE(fx.ini(QStringLiteral("Bench"), line.section(QLatin1Char('='), 0, 0)), line.section(QLatin1Char('='), 1));
    }

    // Hand-written keys of [50277] with the RQ 50277 chosen, whose load
    // reads the section twice: a value that does not read is named once,
    // with section, key and the value used, in the language loaded; the
    // keys that read keep their values (a date with points too), and the
    // exit writes the values named.
    void handWrittenLoggerKeys_data()
    {
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("English") << "8944en.voc"
                                 << QStringList{"The value many in 8944.ini ([50277] TimeSelect) is no whole number "
                                                "from -32768 to 32767: the program uses 0.",
                                                "The value 25:99 in 8944.ini ([50277] EndTime) is no time of day: "
                                                "the program uses "};
        QTest::newRow("Greek") << "8944gr.voc"
                               << QStringList{QString::fromUtf8("Η τιμή many στο 8944.ini ([50277] TimeSelect) δεν "
                                                                "είναι ακέραιος αριθμός από -32768 έως 32767: το "
                                                                "πρόγραμμα χρησιμοποιεί 0."),
                                              QString::fromUtf8("Η τιμή 25:99 στο 8944.ini ([50277] EndTime) δεν "
                                                                "είναι ώρα της ημέρας: το πρόγραμμα χρησιμοποιεί ")};
    }
    void handWrittenLoggerKeys()
    {
        QFETCH(QString, dictionary);
        QFETCH(QStringList, told);
        BenchFixture fx;
        Globals::RQ50277Query = Globals::LoggerQuery{};
        fx.writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), dictionary);
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 50277"));
        const QString section = QStringLiteral("50277");
        fx.writeIni(section, QStringLiteral("TimeSelect"), QStringLiteral("many"));
        fx.writeIni(section, QStringLiteral("StartDate"), QStringLiteral("31.12.2026"));
        fx.writeIni(section, QStringLiteral("EndDate"), QStringLiteral("31.12.2026"));
        fx.writeIni(section, QStringLiteral("EndTime"), QStringLiteral("25:99"));
        ScriptedPrompts script;
        for (const QString& text : told)
            script.answer(Mb::OK, text);
        auto w = fx.load();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::CurrentModel, QStringLiteral("RQ 50277"));
        const Globals::LoggerQuery& q = Globals::RQ50277Query;
        QCOMPARE(q.TimeSelect, int16_t(0));
        QCOMPARE(basic::SerialToDate(q.StartDate), QDate(2026, 12, 31));
        QCOMPARE(q.EndTime, 0.0);
        w->bench_exit();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(fx.ini(section, QStringLiteral("TimeSelect")), QStringLiteral("0"));
        QCOMPARE(basic::SerialToDate(basic::CDate(fx.ini(section, QStringLiteral("StartDate")))), QDate(2026, 12, 31));
        const QString endTime = fx.ini(section, QStringLiteral("EndTime"));
        QCOMPARE(basic::CDate(endTime), 0.0);
        const QString named = script.asked().last().message.text;
        QVERIFY2(named.endsWith(endTime + QLatin1Char('.')), qPrintable(named));
    }

    // A dictionary whose [General] Bench is no whole number, or missing: the
    // message names the file and the key, the window keeps its texts, and
    // the logger's selection is read all the same, so that the exit writes
    // back the hand-written one.
    void dictionaryVersionKey_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("told");
        QTest::newRow("no number") << "one" << "holds no whole number in section [General], key Bench (it reads \"one\")";
        QTest::newRow("missing") << QString() << "has no key Bench in section [General]";
    }
    void dictionaryVersionKey()
    {
        QFETCH(QString, value);
        QFETCH(QString, told);
        BenchFixture fx;
        const QString dictionary = fx.folder() + QStringLiteral("8944en.voc");
        {
            QFile file(dictionary);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray text = file.readAll();
            file.close();
            const qsizetype at = text.indexOf("\nBench=");
            QVERIFY(at > 0);
            const qsizetype end = text.indexOf('\n', at + 1);
            const QByteArray line = text.mid(at, end - at);
            const QByteArray cr = line.endsWith('\r') ? QByteArray("\r") : QByteArray();
            text.replace(at, line.size(),
                         value.isEmpty() ? "\nBenchVersion=1" + cr : "\nBench=" + value.toLatin1() + cr);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        }
        fx.writeIni(QStringLiteral("50277"), QStringLiteral("TimeSelect"), QStringLiteral("1"));
        fx.writeIni(QStringLiteral("50277"), QStringLiteral("TagID"), QStringLiteral("00000000000007"));
        ScriptedPrompts script;
        script.answer(Mb::OK, QDir::toNativeSeparators(dictionary) + QLatin1Char(' ') + told);
        bench::Fbench w;
        w.init_globals();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(w.b_connect->text(), D(3));
        QCOMPARE(Globals::RQ50277Query.TimeSelect, int16_t(1));
        w.save_ini();
        QCOMPARE(fx.ini(QStringLiteral("50277"), QStringLiteral("TimeSelect")), QStringLiteral("1"));
        QCOMPARE(fx.ini(QStringLiteral("50277"), QStringLiteral("TagID")), QStringLiteral("00000000000007"));
    }

    // Missing keys: defaults; a missing FontBold keeps the font's boldness.
    void settingsDefaults()
    {
        BenchFixture fx;
        Globals::AppFont.setBold(true);
        ScriptedPrompts script;
        bench::Fbench w;
        w.init_globals();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(Globals::AppFont.bold());
        QCOMPARE(Globals::AppFont.pointSizeF(), 8.0);
        QCOMPARE(Globals::AppFont.family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(Globals::SelectedItemsMask, 0x7000);
        QCOMPARE(Globals::AutologPeriod, 60000);
        QCOMPARE(Globals::MaxSamples, 100);
        QCOMPARE(w.MSComm1->Settings(), QStringLiteral("1200,n,8,1"));
        // No name entered yet: empty, never the missing-key marker.
        QCOMPARE(Globals::UserName, QString());
        QCOMPARE(Globals::UserCompany, QString());
    }

    // A value that does not read is told with its message, and the window
    // is whole all the same: the language's texts and captions, the clock's
    // period.
    void settingsLoadError_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("SmplMax no number") << "SmplMax" << "many";
        QTest::newRow("AutoLogDelay overflow") << "AutoLogDelay" << "99999999999";
    }
    void settingsLoadError()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), key, value);
        std::fill(Globals::DictTexts.begin(), Globals::DictTexts.end(), QString());
        ScriptedPrompts script;
        script.answer(Mb::OK);
        bench::Fbench w;
        w.init_globals();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(!D(3).isEmpty());
        QCOMPARE(w.b_connect->text(), D(3));
        QCOMPARE(w.btnGetLot->text(), D(148));
        QCOMPARE(w.status->text(), D(32));
        // LCDIndex, read after the key, keeps its 0: every 10 seconds.
        QCOMPARE(Globals::LcdPeriod, 10000);
    }

    // The shipped Greek dictionary: the controls use the Arial font of the
    // hidden label, at the size of the settings.
    void greekDictionaryFont()
    {
        BenchFixture fx;
        QVERIFY(QFile::exists(fx.folder() + QStringLiteral("8944gr.voc")));
        fx.writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), QStringLiteral("8944gr.voc"));
        fx.writeIni(QStringLiteral("General"), QStringLiteral("FontName"), QStringLiteral("Courier"));
        fx.writeIni(QStringLiteral("General"), QStringLiteral("FontSize"), QStringLiteral("12"));
        ScriptedPrompts script;
        bench::Fbench w;
        w.init_globals();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::AppFont.family(), QStringLiteral("Arial"));
        QCOMPARE(Globals::AppFont.pointSizeF(), 12.0);
        QVERIFY(!Globals::AppFont.bold());
    }

    // The displays: their colour under the whole panel, their sunken frame
    // shaded from it, the readings in the display's text colour, and the
    // main reading of the thermometers in its own.
    void displayColours_data()
    {
        QTest::addColumn<bool>("thermometer");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("reading");
        QTest::newRow("meters") << false << QColor(0x18, 0x24, 0x1a) << QColor(0xa8, 0xf0, 0x8a);
        QTest::newRow("thermometers") << true << QColor(0x3a, 0x3d, 0x3f) << QColor(0x7c, 0xf0, 0x5a);
    }
    void displayColours()
    {
        QFETCH(bool, thermometer);
        QFETCH(QColor, background);
        QFETCH(QColor, reading);
        BenchFixture fx;
        bench::Fbench w;
        QFrame* panel = thermometer ? w.ThermoSSPanel : w.SSPanel1;
        QLabel* value = thermometer ? w.ThermoLcd[0] : w.LCD[0];
        value->setText(QStringLiteral("8888"));
        panel->show();
        const QImage image = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint inside = value->geometry().topLeft() - QPoint(1, 1);
        QCOMPARE(image.pixel(inside), background.rgb());
        QCOMPARE(image.pixel(0, 0), background.darker(150).rgb());
        QCOMPARE(image.pixel(image.width() - 1, image.height() - 1), background.lighter(115).rgb());
        bool drawn = false;
        const QRect area = value->geometry();
        for (int y = area.top(); y <= area.bottom() && !drawn; ++y)
            for (int x = area.left(); x <= area.right() && !drawn; ++x)
                drawn = image.pixel(x, y) == reading.rgb();
        QVERIFY2(drawn, "the reading is not drawn in the display's colour");
    }

    // Without the dictionary the load says so and the design captions stay.
    void dictionaryMissing()
    {
        BenchFixture fx;
        QVERIFY(QFile::remove(fx.folder() + QStringLiteral("8944en.voc")));
        ScriptedPrompts script;
        script.answer(Mb::OK, QStringLiteral("8944en.voc"));
        bench::Fbench w;
        w.init_globals();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(w.b_connect->text(), QStringLiteral("Connect"));
        QVERIFY(Globals::DictTexts.value(3).isEmpty());
    }

    // The model list: sorted, the stored model selected, lookups by text;
    // putmsg, and the window as the layers below it reach it.
    void modelList()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(w->cmb_model->count() > 10);
        for (int i = 1; i < w->cmb_model->count(); ++i)
            QVERIFY(w->cmb_model->itemText(i - 1).compare(w->cmb_model->itemText(i), Qt::CaseInsensitive) <= 0);
        QCOMPARE(w->cmb_model->currentText(), QStringLiteral("RQ 5469"));
        QCOMPARE(Globals::BenchCommands.nmisure, int16_t(2));
        QCOMPARE(w->um[0]->text(), QStringLiteral("µS"));
        QCOMPARE(w->LCD[0]->text(), QStringLiteral("----"));
        QCOMPARE(w->SetComboModel(QStringLiteral(" rq 5469")), int16_t(w->cmb_model->currentIndex()));
        QCOMPARE(w->SetComboModel(QStringLiteral("RQ 0000")), int16_t(-1));
        QCOMPARE(w->putmsg(QStringLiteral("first")), D(32));
        QCOMPARE(w->putmsg(QStringLiteral("second")), QStringLiteral("first"));
        QVERIFY(!w->tmr_lcd->isActive());
        QVERIFY(!Globals::DataModified);

        // What the services and dialogs below the window reach through the
        // window they are given: the window itself, its port, its status
        // panel and its GLP button.
        workbook::BenchWindow* b = workbook::benchWindow();
        QVERIFY(b);
        QCOMPARE(workbook::benchWidget(), static_cast<QWidget*>(w.get()));
        QCOMPARE(b->port(), w->MSComm1);
        QCOMPARE(b->putmsg(QStringLiteral("third")), QStringLiteral("second"));
        QCOMPARE(w->status->text(), QStringLiteral("third"));
        b->setGlpCaption(QStringLiteral("GLP?"));
        QCOMPARE(w->GLPCmd->text(), QStringLiteral("GLP?"));
    }

    // A Bench table without rows: the message, and the program ends.
    void noBenchModels()
    {
        BenchFixture fx;
        {
            auto db = platform::db::Database::open(fx.folder() + QStringLiteral("instr.mdb"));
            db.execute(QStringLiteral("DELETE FROM Bench"));
        }
        ScriptedPrompts script;
        script.answer(Mb::OK, D(39));
        auto w = fx.load();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(app::ProgramEnded());
    }

    // Save stops the clock for its run and gives it back. Only a written file
    // clears the unsaved mark; a cancelled or failed save leaves it as it was
    // (an empty workbook stays without unsaved data).
    void saveClearsTheMarkOnlyWhenWritten_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("after");
        QTest::newRow("cancelled, nothing unsaved") << false << "cancel" << false;
        QTest::newRow("cancelled, unsaved rows") << true << "cancel" << true;
        QTest::newRow("failed, nothing unsaved") << false << "fail" << false;
        QTest::newRow("failed, unsaved rows") << true << "fail" << true;
        QTest::newRow("written") << true << "write" << false;
    }
    void saveClearsTheMarkOnlyWhenWritten()
    {
        QFETCH(bool, before);
        QFETCH(QString, outcome);
        QFETCH(bool, after);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        if (before)
            w->F1Book1->SetNumberRC(1, 3, 3.5);
        Globals::DataModified = before;
        w->enable_timer(true);
        const QString saved = fx.folder() + QStringLiteral("saved.XLS");
        const QString unwritable = fx.folder() + QStringLiteral("no-such-folder/saved.XLS");
        if (outcome == QLatin1String("cancel"))
            script.save(QString());
        else if (outcome == QLatin1String("fail"))
            script.save(unwritable).answer(platform::ui::Mb::OK, unwritable);
        else
            script.save(saved);
        w->b_save->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::DataModified, after);
        QVERIFY(w->tmr_lcd->isActive());
        QCOMPARE(QFile::exists(saved), outcome == QLatin1String("write"));
        QVERIFY(w->dlg_lot.FileName.isEmpty());
    }

    // A sheet longer than an Excel file holds (its header block counted) is
    // not saved and nothing of it is cut: the message names Export, and
    // Export writes every row; one row less saves.
    void tooLongForExcelNamesExport_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("saved");
        QTest::newRow("one row too many") << 16384 - 14 + 1 << false;
        QTest::newRow("as many as fit") << 16384 - 14 << true;
    }
    void tooLongForExcelNamesExport()
    {
        QFETCH(int, rows);
        QFETCH(bool, saved);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        for (int r = 1; r <= rows; ++r)
            w->F1Book1->SetNumberRC(r, 3, r);
        Globals::SheetRow = rows;
        Globals::DataModified = true;
        const QString path = fx.folder() + QStringLiteral("long.XLS");
        if (saved)
            script.save(path);
        else
            script.answer(platform::ui::Mb::OK, Util::FormatMessage(D(562), {QString::number(rows + 14)}));
        w->b_save->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(QFile::exists(path), saved);
        QCOMPARE(Globals::DataModified, !saved);
        QCOMPARE(w->F1Book1->LastRow(), rows);
        if (saved)
            return;
        const QString text = fx.folder() + QStringLiteral("long.CSV");
        script.save(text);
        w->b_export_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QFile exported(text);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QVERIFY(exported.readAll().count('\n') >= rows);
    }

    // Saving over the previous file on a full disk: the user is told which
    // file and why, the previous file stays whole and the workbook stays
    // marked as holding unsaved readings.
    void fullDiskSaveKeepsTheFileAndTheMark()
    {
        if (!OnSmallFileSystem())
            return;
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        for (int r = 1; r <= 3; ++r)
            w->F1Book1->SetNumberRC(r, 3, 7.01 + r);
        Globals::DataModified = true;
        const QString path = SmallFileSystemFolder() + QStringLiteral("readings.XLS");
        script.save(path);
        w->b_save->click();
        QVERIFY(!Globals::DataModified);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray before = saved.readAll();
        saved.close();
        QVERIFY(before.size() > 0);

        for (int r = 4; r <= 200; ++r)
            w->F1Book1->SetNumberRC(r, 3, 7.01 + r);
        Globals::DataModified = true;
        {
            FullSmallFileSystem full;
            script.save(path).answer(platform::ui::Mb::OK, path + QStringLiteral("\": ") + FullDiskReason());
            w->b_save->click();
        }
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(Globals::DataModified);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), before);
    }

    // Export of a table-driven workbook: comma text up to SheetRow, the
    // clock off meanwhile and back afterwards. A model whose row writer
    // keeps its own count leaves SheetRow at 0: its rows are exported all
    // the same, never an empty file.
    void exportUpToSheetRow_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("sheetRow");
        QTest::addColumn<bool>("third");
        QTest::newRow("table model, two rows counted") << "RQ 5469" << 2 << false;
        QTest::newRow("RQ 779, rows not counted") << "RQ 779" << 0 << true;
    }
    void exportUpToSheetRow()
    {
        QFETCH(QString, model);
        QFETCH(int, sheetRow);
        QFETCH(bool, third);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), model);
        ScriptedPrompts script;
        auto w = fx.load();
        for (int r = 1; r <= 3; ++r)
            w->F1Book1->SetNumberRC(r, 3, 100 * r + 11);
        Globals::SheetRow = sheetRow;
        w->enable_timer(true);
        const QString path = fx.folder() + QStringLiteral("rows.CSV");
        script.save(path);
        w->b_export_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(w->tmr_lcd->isActive());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.contains("111") && text.contains("211"));
        QCOMPARE(text.contains("311"), third);
        QVERIFY(w->dlg_lot.FileName.isEmpty());
    }

    // An export that cannot write its file says which file and why, for
    // each of the three export kinds.
    void exportFailureIsReported_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("comma text") << "RQ 5469";
        QTest::newRow("semicolon text") << "RQ 794";
        QTest::newRow("RQ 988 comma text") << "RQ 988";
    }
    void exportFailureIsReported()
    {
        QFETCH(QString, model);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        // The export kind follows the current model; the window's sheet stays.
        Globals::CurrentModel = model;
        w->F1Book1->SetNumberRC(1, 3, 5);
        Globals::SheetRow = 1;
        const QString path = fx.folder() + QStringLiteral("no-such-folder/rows.CSV");
        script.save(path).answer(platform::ui::Mb::OK, path + QStringLiteral("\": ") + SystemReason(ENOENT));
        w->b_export_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(w->dlg_lot.FileName.isEmpty());
    }

    // Without a stored model (or with an empty one) the first entry of the
    // sorted list becomes the model in use.
    void firstModelWhenNoneStored_data()
    {
        QTest::addColumn<bool>("emptyKey");
        QTest::newRow("no key") << false;
        QTest::newRow("empty key") << true;
    }
    void firstModelWhenNoneStored()
    {
        QFETCH(bool, emptyKey);
        BenchFixture fx;
        if (emptyKey)
            fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QString());
        // The KTXYZ family's mode state belongs to that family.
        int modeTaken = 0;
        bench::link().SetModeFromSelectedSheet = [&](bench::Fbench&) { ++modeTaken; };
        ScriptedPrompts script;
        auto w = fx.load();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(w->cmb_model->currentIndex(), 0);
        QCOMPARE(Globals::CurrentModel, w->cmb_model->itemText(0));
        QCOMPARE(Globals::BenchCommands.Model, w->cmb_model->itemText(0));
        QVERIFY(modeTaken > 0);
    }

    // The exit writes the settings back, releases the guard and ends the run.
    void exitWritesSettings()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        fx.writeIni(QStringLiteral("General"), QStringLiteral("FontBold"), QStringLiteral("1"));
        QVERIFY(Globals::CreateInstanceMutex());
        ScriptedPrompts script;
        auto w = fx.load();
        Globals::AutologPeriod = 45000;
        Globals::MaxSamples = 250;
        Globals::LcdPeriodIndex = 3;
        w->MSComm1->setSettings(QStringLiteral("4800,n,8,1"));
        w->bench_exit();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(app::ProgramEnded());
        QCOMPARE(Globals::InstanceMutexHandle, 0);
        QCOMPARE(fx.ini(QStringLiteral("Bench"), QStringLiteral("Instrument")), QStringLiteral("RQ 5469"));
        QCOMPARE(fx.ini(QStringLiteral("Bench"), QStringLiteral("AutoLogDelay")), QStringLiteral("45000"));
        QCOMPARE(fx.ini(QStringLiteral("Bench"), QStringLiteral("SmplMax")), QStringLiteral("250"));
        QCOMPARE(fx.ini(QStringLiteral("Bench"), QStringLiteral("LCDIndex")), QStringLiteral("3"));
        QCOMPARE(fx.ini(QStringLiteral("Bench"), QStringLiteral("Baud")), QStringLiteral("4800"));
        QCOMPARE(fx.ini(QStringLiteral("Bench"), QStringLiteral("Port")), QStringLiteral("1"));
        QCOMPARE(fx.ini(QStringLiteral("General"), QStringLiteral("FontBold")), QStringLiteral("-1"));
        QCOMPARE(fx.ini(QStringLiteral("General"), QStringLiteral("FontSize")), QStringLiteral("8"));
        QCOMPARE(fx.ini(QStringLiteral("General"), QStringLiteral("Excel4Format")), QStringLiteral("0"));
        QCOMPARE(fx.ini(QStringLiteral("53869"), QStringLiteral("Items")), QStringLiteral("28672"));
    }

    // The disconnect through the installed link: GLP Info, Options and Get
    // Log of a table-driven model keep their state; a family that owns them
    // (here the KTXYZ group) disables them and clears its connected flag.
    void disconnectFamilyButtons_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("disabled");
        QTest::newRow("table-driven") << QStringLiteral("PH 647") << false;
        QTest::newRow("KTXYZ") << QStringLiteral("RQ 779") << true;
    }
    void disconnectFamilyButtons()
    {
        QFETCH(QString, model);
        QFETCH(bool, disabled);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("PH 647"));
        benchlink::InstallBenchLink();
        ScriptedPrompts script;
        auto w = fx.load();
        Globals::CurrentModel = model;
        Globals::KtxyzConnected = true;
        for (QPushButton* b : {w->GLPCmd, w->FunctionCmd, w->LogCmd})
            b->setEnabled(true);
        w->bench_unconnect();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        for (QPushButton* b : {w->GLPCmd, w->FunctionCmd, w->LogCmd})
            QCOMPARE(b->isEnabled(), !disabled);
        QCOMPARE(Globals::KtxyzConnected, !disabled);
        QVERIFY(w->b_connect->isEnabled());
        QCOMPARE(w->status->text(), D(32));
    }

    // GLP Info, Options and Get Log talk to the meter: on a fresh window,
    // before any Connect, none of them is offered, for every bench model of
    // the shipped database.
    void meterButtonsBeforeConnect_data()
    {
        QTest::addColumn<QString>("model");
        for (const QString& model : ShippedBenchModels())
            QTest::newRow(qPrintable(model)) << model;
    }
    void meterButtonsBeforeConnect()
    {
        QFETCH(QString, model);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), model);
        benchlink::InstallBenchLink();
        ScriptedPrompts script;
        auto w = fx.load();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::CurrentModel.trimmed(), model.trimmed());
        for (QPushButton* b : {w->GLPCmd, w->FunctionCmd, w->LogCmd})
            QVERIFY2(b->isHidden() || !b->isEnabled(), qPrintable(b->objectName() + QStringLiteral(" enabled")));
    }

    // The disconnect of a table-driven model leaves the buttons as its
    // connect set them; another model chosen then waits for its own connect.
    void meterButtonsAfterModelChange()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("Y644"));
        benchlink::InstallBenchLink();
        ScriptedPrompts script;
        auto w = fx.load();
        for (QPushButton* b : {w->GLPCmd, w->FunctionCmd, w->LogCmd})
            b->setEnabled(true);
        w->bench_unconnect();
        QVERIFY(w->LogCmd->isEnabled());
        w->cmb_model_GotFocus();
        w->cmb_model->setCurrentIndex(w->SetComboModel(QStringLiteral("RQ 779")));
        w->cmb_model_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::CurrentModel, QStringLiteral("RQ 779"));
        for (QPushButton* b : {w->GLPCmd, w->FunctionCmd, w->LogCmd})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(w->GLPCmd->isVisibleTo(w.get()));
    }

    // Unsaved data: Cancel, or Yes with the save dialog cancelled, keeps the
    // program running and writes nothing.
    void exitKeptByUnsavedData_data()
    {
        QTest::addColumn<bool>("yesThenCancel");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Yes, save dialog cancelled") << true;
    }
    void exitKeptByUnsavedData()
    {
        QFETCH(bool, yesThenCancel);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        w->F1Book1->SetNumberRC(1, 3, 1.5);
        Globals::DataModified = true;
        Globals::MaxSamples = 250;
        if (yesThenCancel)
            script.answer(Mb::Yes, D(30)).save(QString());
        else
            script.answer(Mb::Cancel, D(30));
        QVERIFY(!w->bench_exit());
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(!app::ProgramEnded());
        QCOMPARE(fx.ini(QStringLiteral("Bench"), QStringLiteral("SmplMax")), QStringLiteral("Boh!"));
        QCOMPARE(w->F1Book1->NumberRC(1, 3), 1.5);
    }

    // Exit from the bench window asks every lot window with unsaved data its
    // own save question, whichever window the exit starts from; a lot window
    // kept open (Cancel) keeps the program running with its readings.
    void exitAsksTheLotWindows_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ends");
        QTest::newRow("discarded: the program ends") << int(Mb::No) << true;
        QTest::newRow("kept open: the program runs on") << int(Mb::Cancel) << false;
    }
    void exitAsksTheLotWindows()
    {
        QFETCH(int, answer);
        QFETCH(bool, ends);
        struct AreaHost : workbook::LotHost {
            QMdiArea area;
            QPushButton button;
            platform::ui::CommonDialog dialog;
            QMdiArea* mdiArea() override { return &area; }
            platform::ui::CommonDialog& dlg_lot() override { return dialog; }
            void setGetLotEnabled(bool) override {}
            void setOpenEnabled(bool) override {}
            void setModelListEnabled(bool) override {}
        } host;
        workbook::setMainLotHost(&host);
        workbook::setBenchLotHost(&host);
        const auto hostsBack = qScopeGuard([] {
            workbook::setMainLotHost(nullptr);
            workbook::setBenchLotHost(nullptr);
        });
        host.area.show();
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        QVERIFY(Globals::CreateInstanceMutex());
        ScriptedPrompts script;
        auto w = fx.load();
        host.area.addSubWindow(w.get());
        auto* lot = new Flot;
        lot->setCurrentLotNumber(1);
        lot->Show();
        lot->setToBeSaved(true);
        Globals::NoDiscardPrompt = false;
        script.answer(answer, lot->Caption());
        w->bench_exit();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(app::ProgramEnded(), ends);
        QCOMPARE(Globals::InstanceMutexHandle == 0, ends);
        Globals::CloseInstanceMutex();
        host.area.removeSubWindow(w.get());
        Globals::NoDiscardPrompt = true;
        host.area.closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Closing is refused during autolog, without a question; Exit goes
    // through the exit sequence all the same.
    void closeDuringAutolog()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        w->autolog_start();
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QVERIFY(!app::ProgramEnded());
        Globals::DataModified = true;
        script.answer(Mb::No, D(30));
        w->b_exit->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(app::ProgramEnded());
    }

    // An exit whose meter port is missing (the turbidity meter gets its end
    // command through it) reports the failure once and still ends the
    // program in order: the settings are written and the guard released
    // only with the end of the run.
    void failedExitStillEndsInOrder()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("TZ 9444-77"));
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Port"), QStringLiteral("200"));
        QVERIFY(Globals::CreateInstanceMutex());
        ScriptedPrompts script;
        bench::Fbench w;
        w.init_globals();
        Globals::MaxSamples = 77;
        script.answer(Mb::OK, D(25));
        w.bench_exit();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(app::ProgramEnded());
        QCOMPARE(Globals::InstanceMutexHandle, 0);
        QCOMPARE(fx.ini(QStringLiteral("Bench"), QStringLiteral("SmplMax")), QStringLiteral("77"));
        QCOMPARE(fx.ini(QStringLiteral("Bench"), QStringLiteral("Port")), QStringLiteral("200"));
    }

    // Log Sample by family: the thermometers write whatever the meter's
    // record flags say (the turbidity meter and the RQ556XX family: their
    // own window tests).
    void logSampleRouting_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("rows");         // sheet_refresh calls
        QTest::newRow("thermometer") << "RQ 56887R" << 1;
        QTest::newRow("RQ 99X") << "RQ 996" << 1;
    }
    void logSampleRouting()
    {
        QFETCH(QString, model);
        QFETCH(int, rows);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        Globals::CurrentModel = model;
        int written = 0;
        bool forced = false;
        bench::link().sheet_refresh = [&](bench::Fbench&) {
            ++written;
            forced = Globals::RQ56XYZSettings[1] != 0;
        };
        w->b_logsample_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(written, rows);
        QCOMPARE(forced, model == QLatin1String("RQ 56887R"));
        QCOMPARE(int(Globals::RQ56XYZSettings[1]), 0);
    }

    // The turbidity meter gets its end command at exit: the closed port is
    // opened, "END" sent, the meter's pause waited, and the port closed.
    void turbidityExitSendsEnd()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("TZ 9444-77"));
        platform::ScopedVirtualClock clock;
        SilentMeter meter;
        ScriptedPrompts script;
        bench::Fbench w;
        w.init_globals();
        w.cmb_model->addItem(Globals::CurrentModel);
        w.get_benchcmd();
        const qint64 start = clock->now();
        w.bench_exit();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(meter.received(), QByteArray("END\r"));
        QCOMPARE(clock->now() - start,
                 qint64(Globals::BenchCommands.dlyprefix) + Globals::BenchCommands.dlycmd2set);
        QVERIFY(Globals::BenchCommands.dlycmd2set > 0);
        QVERIFY(!w.MSComm1->PortOpen());
        QVERIFY(app::ProgramEnded());
    }

    // Log Sample or Autolog of an RQ 779 whose workbook holds a downloaded
    // log: the save question comes first; Cancel writes nothing, autolog
    // does not start and Get Log is enabled again.
    void logOverDownloadedLog_data()
    {
        QTest::addColumn<bool>("autolog");
        QTest::newRow("Log Sample") << false;
        QTest::newRow("Autolog") << true;
    }
    void logOverDownloadedLog()
    {
        QFETCH(bool, autolog);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        Globals::CurrentModel = QStringLiteral("RQ 779");
        Globals::LayoutMode = 2;
        Globals::DataModified = true;
        w->LogCmd->setEnabled(!autolog);
        int rows = 0;
        bench::link().sheet_refresh = [&](bench::Fbench&) { ++rows; };
        script.answer(Mb::Cancel);
        if (autolog)
            w->b_autolog_Click();
        else
            w->b_logsample_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(rows, 0);
        QVERIFY(!Globals::AutologOn);
        QCOMPARE(w->b_autolog->text(), D(5));
        QVERIFY(w->LogCmd->isEnabled());
    }

    // The window's clock on virtual time: a connect arms it, a reading is
    // taken at the next tick, rows follow by autolog, and a full sheet stops
    // autolog through the row writer.
    void clockAutologAndSheetFull()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("AutoLogDelay"), QStringLiteral("20000"));
        platform::ScopedVirtualClock clock;
        SilentMeter meter;
        ScriptedPrompts script;
        auto w = fx.load();
        int samples = 0;
        int rows = 0;
        int painted = 0;
        Globals::MaxSamples = 3;
        bench::link().get_sample = [&](bench::Fbench&) {
            ++samples;
            return int16_t(0);
        };
        bench::link().lcd_refresh = [&](bench::Fbench&) { ++painted; };
        bench::link().sheet_refresh = [&](bench::Fbench& f) {
            if (rows >= Globals::MaxSamples) {
                f.autolog_stop();
                return;
            }
            ++rows;
            Globals::DataModified = true;
        };
        w->MSComm1->setPortOpen(true);
        QVERIFY(!w->enable_timer(true));
        QVERIFY(w->tmr_lcd->isActive());
        auto tick = [&](int n) {
            for (int i = 0; i < n; ++i) {
                clock->advance(bench::TickMs);
                w->tmr_lcd_Timer();
            }
        };
        tick(1);
        QCOMPARE(samples, 1);
        QCOMPARE(painted, 1);
        w->b_autolog->setEnabled(true);
        w->b_autolog->click();
        QVERIFY(Globals::AutologOn);
        QCOMPARE(w->b_autolog->text(), D(27));
        QVERIFY(!w->b_open->isEnabled() && !w->b_settings->isEnabled());
        QVERIFY(w->b_exit->isEnabled());
        // Steps of 10 s: rows at the next step and every second step after.
        tick(167);
        QCOMPARE(rows, 1);
        tick(167 * 2);
        QCOMPARE(rows, 2);
        tick(167 * 2);
        QCOMPARE(rows, 3);
        QVERIFY(Globals::AutologOn);
        tick(167 * 2);
        QCOMPARE(rows, 3);
        QVERIFY(!Globals::AutologOn);
        QCOMPARE(w->b_autolog->text(), D(5));
        QCOMPARE(w->status->text(), D(31));
        QVERIFY(w->b_open->isEnabled() && w->b_settings->isEnabled());
        // Re-arming while running takes a reading at the next tick.
        const int before = samples;
        QVERIFY(w->enable_timer(true));
        tick(1);
        QCOMPARE(samples, before + 1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // The port closed under a running clock: one message at the next due
    // reading, then the window is reset.
    void portClosedUnderClock()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        benchlink::InstallBenchLink();   // the disconnect, as the program has it
        platform::ScopedVirtualClock clock;
        SilentMeter meter;
        ScriptedPrompts script;
        auto w = fx.load();
        w->b_connect->setText(D(4));
        w->b_logsample->setEnabled(true);
        w->enable_timer(true);
        script.answer(Mb::OK, D(25));
        clock->advance(bench::TickMs);
        w->tmr_lcd_Timer();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(!w->tmr_lcd->isActive());
        QVERIFY(!w->MSComm1->PortOpen());
        QCOMPARE(w->b_connect->text(), D(3));
        QCOMPARE(w->status->text(), D(32));
        QVERIFY(!w->b_logsample->isEnabled());
    }

    // Without the bench link in its slots, a call is a fault of the
    // program: run-time error 5 naming the call, never a silent skip.
    void linkMissing()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        script.answer(Mb::OK, QStringLiteral("Connect"));
        w->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        try {
            w->get_sample();
            QFAIL("no run-time error");
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), 5);
            QVERIFY(e.description().contains(QLatin1String("Fbench.get_sample")));
        }
    }

    // Get Log of an RQ 988 that does not answer (its port closed): the
    // transaction's one message, no second one from the download, and the
    // window goes on with Connect enabled.
    void rq988GetLogFailureReported()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        Globals::CurrentModel = QStringLiteral("RQ 988");   // the route of the button
        Globals::DataModified = false;
        w->LogCmd->setEnabled(true);
        script.answer(Mb::OK);
        w->LogCmd->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(w->b_connect->isEnabled());
        QCOMPARE(w->F1Book1->NumSheets(), 5);
    }

    // Log Sample: the table-driven models write the last reading as a row
    // without an exchange; a full sheet writes nothing and stops autolog.
    void logSample()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        int rows = 0;
        int samples = 0;
        Globals::MaxSamples = 2;
        bench::link().get_sample = [&](bench::Fbench&) {
            ++samples;
            return int16_t(0);
        };
        bench::link().sheet_refresh = [&](bench::Fbench& f) {
            if (rows >= Globals::MaxSamples)
                f.autolog_stop();
            else
                ++rows;
        };
        w->b_logsample_Click();
        w->b_logsample_Click();
        QCOMPARE(rows, 2);
        w->putmsg(QStringLiteral("busy"));
        w->b_logsample_Click();
        QCOMPARE(rows, 2);
        QCOMPARE(samples, 0);
        QCOMPARE(w->status->text(), D(31));
        QCOMPARE(w->b_autolog->text(), D(5));
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }
};

QTEST_MAIN(BenchWindowTest)
#include "tst_benchwindow.moc"
