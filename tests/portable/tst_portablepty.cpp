// The portable link over a real pseudo-terminal in real time: binary replies
// arrive byte for byte (0xFF and NUL included) through the UART input marks,
// and the program connects to the metersim tool's portable logger.
#include "core/ArkiFunzFiles.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/InstanceMutex.h"
#include "core/InstrumentDatabase.h"
#include "app/MainWindow.h"
#include "core/ShellGlobals.h"
#include "app/StartUpWindow.h"
#include "app/SubsystemWiring.h"
#include "core/Subsystems.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedPrompts.h"
#include "portable/Fpsettings.h"
#include "core/link/PortableFrame.h"
#include "core/link/PrinterCommands.h"
#include "sim/PortableMeter.h"
#include "sim/PtyHost.h"
#include "MeterSimFixture.h"
#include "TestAppFolder.h"
#include "PortableFixture.h"
#include "platform/book/F1Book.h"
#include "portable/SingleLotStatus.h"
#include "portable/StatusWindows.h"
#include "sim/PortableStatusFormats.h"
#include "workbook/Flot.h"
#include "workbook/LotWindow.h"
#include "workbook/WorkbookGlobals.h"
#include <QPlainTextEdit>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using platform::ui::ScriptedPrompts;

namespace {

// Reads the model's command row from the instrument database beside the test binary. The lookup
// result is dereferenced directly, so the model must have a row in the Printer table.
PrinterCommandSet shippedRow(const QString& model)
{
    platform::db::Database db =
        platform::db::Database::open(Globals::InstrumentDatabasePath(QStringLiteral(APP_BIN_DIR "/")));
    platform::db::Recordset rs = db.openTable(QStringLiteral("Printer"));
    return *portable::LookupPrinterRow(rs, model);
}

// The slave path of the pseudo-terminal, kept at namespace scope so that the captureless port
// lookup in binaryBytes can read it.
QString g_device;

// The application folder's 8944.ini for a start in Portable operation with
// the model on port 1: devices[0] is COM1, devices[1] COM2, ... Returns the
// file's path.
QString writePortableIni(const QString& folder, const QString& model, const QStringList& devices)
{
    // The file name is appended without a separator, so folder must already end in one.
    const QString ini = folder + QStringLiteral("8944.ini");
    auto write = [&ini](const char* section, const QString& key, const QString& value) {
        ArkiFunz::WriteIni(QLatin1String(section), key, value, ini);
    };
    write("General", QStringLiteral("Dictionary"), QStringLiteral("8944en.voc"));
    // The list counts from 0 and the port keys from 1: devices[0] is written as COM1, devices[1]
    // as COM2. The start port stays 1, so a second device comes into use when the settings dialog
    // selects it.
    for (int i = 0; i < devices.size(); ++i)
        write("Ports", QStringLiteral("COM%1").arg(i + 1), devices[i]);
    write("Printer", QStringLiteral("Port"), QStringLiteral("1"));
    write("Printer", QStringLiteral("Instrument"), model);
    return ini;
}

// The program started as the user starts it in Portable operation (the
// start-up window's Portable button); the portable window it opened.
Fprinter* startPortable()
{
    // The start-up window is a local and is gone on return. The portable window is fetched through
    // its instance pointer and lives on, and the callers delete it themselves.
    frmStartUp start;
    start.Form_Load();
    start.Command1_Click();
    return Fprinter::instance();
}

} // namespace

// Three levels of the same link are covered. binaryBytes drives a bare MSComm against a meter
// hosted in this process. metersimConnect and settingsThenConnect start the program by hand
// against the separate simulator tool and undo the global state themselves. The remaining tests
// leave that work to PortableFixture.
class PortablePtyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The end-of-program handler is replaced by an empty one, so that ending the program in a
        // test leaves the test process running.
        app::SetEndProgramHandler([] {});
        // The fresh UUID gives each run its own lock name, so two runs at the same time do not
        // take each other for a second instance. It is set before a test starts the program.
        qputenv("INSTANCE_LOCK_8944",
                (QStringLiteral("8944-portable-pty-") + QUuid::createUuid().toString(QUuid::WithoutBraces)).toUtf8());
    }

    // Every byte value, NUL and 0xFF among them, crosses the line as sent.
    void binaryBytes()
    {
        sim::PortableMeter meter(QStringLiteral("RQ 53604"), shippedRow(QStringLiteral("RQ 53604")));
        QByteArray payload;
        // 2 and 3 are the frame's own start and end marks and would cut the payload short, so they
        // stay out of it. They still cross the line as part of the frame. That leaves 254 byte
        // values here.
        for (int b = 0; b < 256; ++b)
            if (b != 2 && b != 3)
                payload.append(char(b));
        // The length 4 is needed because the literal holds a NUL, at which the constructor would
        // otherwise stop after two bytes. In termios input marking FF FF means one FF and FF 00
        // introduces a marked byte, so this run shows whether real data is mistaken for marks. The
        // payload is now 254 + 4 = 258 bytes.
        payload += QByteArray("\xFF\xFF\x00\xFF", 4);
        const QByteArray reply = StxEtxCheckFrame::Frame(payload);
        meter.script(QStringLiteral("XX"), reply);
        sim::PtyHost host(meter, 9600);
        QVERIFY2(host.open(), qPrintable(host.errorText()));
        g_device = host.slavePath();
        // COM1 leads to the pseudo-terminal and other keys give an empty path. The slave path
        // exists once the host is open, so the lookup follows open() and comes before the port is
        // opened.
        platform::comm::setPortLookup([](const QString& key) {
            return key == QLatin1String("COM1") ? g_device : QString();
        });
        host.start();
        platform::comm::MSComm port;
        port.setSettings(QStringLiteral("9600,n,8,1"));
        port.setPortOpen(true);
        // The request is written out by hand as prefix, scripted command and CR, which keeps the
        // portable window and its pauses out of this test.
        port.Output(QByteArray("#XX\r"));
        QByteArray got;
        const qint64 start = platform::GetTickCount();
        // A reply may arrive in pieces, so the loop collects until the full length is there. The 5
        // s limit in real time turns a lost byte into a failed comparison instead of a hang.
        while (got.size() < reply.size() && platform::GetTickCount() - start < 5000) {
            port.WaitForInput(200);
            got += port.InputBytes();
        }
        // Port, host and lookup are put back before the comparisons, because a failing QCOMPARE
        // returns from the function at once. The lookup in particular outlives this test and would
        // redirect COM1 for later ones.
        port.setPortOpen(false);
        host.stop();
        platform::comm::setPortLookup({});
        QCOMPARE(got, reply);
        // The comparison above covers the line; this one covers the unframing, which must give
        // back the payload whole although it contains NUL and FF.
        const portable::Packet3 p = portable::UnframePacket3(got, true);
        QCOMPARE(p.payload, payload);
    }

    // The program connects to the metersim tool's logger, one model of each
    // connect group, and a meter of another model leaves the window idle.
    void metersimConnect_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("toolArgs");
        QTest::addColumn<QString>("settings");   // "" : the connect fails
        // The tool listens at 1200 baud while the saved rate is 9600, so the final 9600 is reached
        // only if the program first drops to 1200 and then gets the baud change acknowledged.
        QTest::newRow("other model: forced 1200, baud change to 9600")
            << "RQ 566644" << QStringList{"--meter-baud", "1200", "--lots", "1:25:1,3:12:1"} << "9600,n,8,1";
        QTest::newRow("RQ 501144 family") << "RQ 9144" << QStringList{} << "9600,n,8,1";
        QTest::newRow("identified logger") << "RQ 53377" << QStringList{"--fahrenheit"} << "9600,n,8,1";
        QTest::newRow("identified logger at 2400") << "RQ 53604" << QStringList{"--noise", "7a7a"} << "2400,n,8,1";
        QTest::newRow("turbidity meter") << "Y 791" << QStringList{} << "2400,n,8,1";
        // The tool plays an RQ 53314 but identifies itself as M53374, so the connect must stop at
        // the model check.
        QTest::newRow("another model answers") << "RQ 53314" << QStringList{"--mod-reply", "M53374"} << "";
    }
    void metersimConnect()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, toolArgs);
        QFETCH(QString, settings);
        QTemporaryDir dir;
        bool copied = false;
        const QString folder = SetUpTestAppFolder(dir.path(), &copied);
        QVERIFY(copied);
        // The tool starts before the ini is written, because its device path goes in as COM1.
        MeterSim tool(QStringLiteral("portable"), model, toolArgs);
        QVERIFY2(tool.started(), qPrintable(tool.failure()));

        const QString ini = writePortableIni(folder, model, {tool.device()});
        // Each model starts from a saved 9600 at list index 3. The 2400 baud models must therefore
        // change the rate themselves to pass the settings check.
        ArkiFunz::WriteIni(QStringLiteral("Printer"), QStringLiteral("Baud"), QStringLiteral("9600"), ini);
        ArkiFunz::WriteIni(QStringLiteral("Printer"), QStringLiteral("BaudIndex"), QStringLiteral("3"), ini);
        app::RegisterSubsystems();
        // Preset to Celsius so that the RQ 53377 row, whose tool runs with --fahrenheit, proves
        // that connecting changed the flag.
        Globals::PortableCelsius = true;
        ScriptedPrompts script;
        Fprinter* f = startPortable();
        QVERIFY(f && f->MSComm1->PortOpen());
        // The answers are queued before the click because the connect runs inside it. The order
        // counts: entry 122 for the wrong model first, then entry 25 for the failed connect.
        if (settings.isEmpty()) {
            script.answer(platform::ui::Mb::OK, Globals::DictTexts.value(122));
            script.answer(platform::ui::Mb::OK, Globals::DictTexts.value(25));
        }
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        if (settings.isEmpty()) {
            QVERIFY(!Globals::PortableConnected);
            QVERIFY(!f->b_getlot->isEnabled() && f->b_settings->isEnabled());
            QCOMPARE(f->status->text(), Globals::DictTexts.value(36));
        } else {
            QVERIFY(Globals::PortableConnected);
            QVERIFY(f->b_getlot->isEnabled() && !f->b_settings->isEnabled() && !f->cmb_model->isEnabled());
            QCOMPARE(f->b_connect->text(), Globals::DictTexts.value(4));
            QCOMPARE(f->MSComm1->Settings(), settings);
            QCOMPARE(f->status->text(), Globals::DictTexts.value(37));
            if (model == QLatin1String("RQ 53377"))
                QVERIFY(!Globals::PortableCelsius);
            // The same button disconnects once the link is up, and this also closes the port.
            f->b_connect->click();
            QVERIFY(!Globals::PortableConnected);
            QVERIFY(!f->MSComm1->PortOpen());
        }
        // The next data row starts the program again in this same process, so the window, the
        // instrument workspace and the instance mutex have to be released here. The tool is
        // stopped last, after the program has let go of its device.
        delete f;
        Globals::CloseInstrWorkspace();
        Globals::CloseInstanceMutex();
        QVERIFY(tool.stop());
    }

    // Each family over the pseudo-terminal: connect, the status window lists
    // the tool's lots, the GLP window shows its report; a meter without lots
    // gives its message and stays unconnected.
    void statusOverPty_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("toolArgs");
        QTest::addColumn<QStringList>("lots");      // column 1 of the rows; empty: no lots
        QTest::addColumn<int>("samples");           // the last column of row 1
        QTest::addColumn<QString>("glpStart");      // "" : no GLP window
        // The tool gets lot 3 before lot 1, yet the rows are expected as 1, 3. The 25 samples in
        // row 1 belong to lot 1 (1:25:1), so the list follows the lot number and not the order of
        // arrival.
        QTest::newRow("generic records") << "RQ 566644" << QStringList{"--lots", "3:12:1,1:25:1"}
                                         << QStringList{"1", "3"} << 25 << QString();
        QTest::newRow("RQ 53347 family") << "RQ 53394" << QStringList{"--lots", "1:25:11,2:8:10"}
                                         << QStringList{"1", "2"} << 25 << "<67> 0001";
        QTest::newRow("PH 614 family") << "RQ 53914" << QStringList{"--lots", "1:25:111"} << QStringList{"1"} << 25
                                       << "<67> 0001";
        // Column 1 is a running number here: the tool's lot 4 with 6 samples appears as 1, and its
        // own number shows up in the tag checked below.
        QTest::newRow("RQ 53377 with tags") << "RQ 53377" << QStringList{"--lots", "4:6:1"} << QStringList{"1"}
                                            << 6 << "<67> 0001";
        QTest::newRow("RPA") << "KT 640" << QStringList{"--count", "44"} << QStringList{"0"} << 44 << QString();
        QTest::newRow("PAR fields") << "RQ 53704" << QStringList{"--count", "44"} << QStringList{"0"} << 44
                                    << "Id.: 0042";
        QTest::newRow("PAR tokens") << "RQ 55711" << QStringList{"--count", "44"} << QStringList{"0"} << 44
                                    << "Id.: 0042";
        QTest::newRow("turbidity") << "RQ 56246-77" << QStringList{"--count", "2"} << QStringList{"1"} << 2
                                   << "\n<152>1: 0 NTU";
        // The GLP window is expected even without lots, so an empty meter must not keep the report
        // from being shown.
        QTest::newRow("no lots") << "RQ 53394" << QStringList{"--lots", ""} << QStringList{} << 0 << "<67> 0001";
        QTest::newRow("turbidity: no readings") << "Y 791" << QStringList{"--count", "0"} << QStringList{} << 0
                                                << QString();
    }
    void statusOverPty()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, toolArgs);
        QFETCH(QStringList, lots);
        QFETCH(int, samples);
        QFETCH(QString, glpStart);
        PortableFixture fx;
        QVERIFY(fx.setUp(false));
        app::RegisterSubsystems();
        Globals::PortableCelsius = true;
        ScriptedPrompts script;
        Fprinter* f = fx.portableOverPty(model, toolArgs);
        QVERIFY(f && f->MSComm1->PortOpen());
        if (lots.isEmpty())
            script.answer(platform::ui::Mb::OK,
                          model == QLatin1String("Y 791") ? D(41) : D(41) + QStringLiteral("\r\n") + D(42));
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        // The data rows are built before this function sets up the program, so they carry <n>
        // where a dictionary text belongs: "<67> 0001" becomes entry 67 followed by " 0001". A new
        // number in the rows must be added to this list too.
        auto expand = [](QString text) {
            for (int n : {67, 107, 152})
                text.replace(QStringLiteral("<%1>").arg(n), D(n));
            return text;
        };
        if (!glpStart.isEmpty()) {
            QVERIFY(FrmGlp::instance());
            const QString shown = FrmGlp::instance()->txtGLP->toPlainText();
            QVERIFY2(shown.startsWith(expand(glpStart)), qPrintable(shown));
        }
        if (lots.isEmpty()) {
            // The turbidity read reports for itself and leaves the panel.
            if (model != QLatin1String("Y 791"))
                PortableFixture::checkIdle(f);
            QVERIFY(!Globals::PortableConnected);
            QCOMPARE(Globals::PortableLotCount, 0);
            return;
        }
        PortableFixture::checkConnected(f);
        platform::book::F1Book* sheet = Fstatus::instance()->FB1Sts;
        QCOMPARE(Globals::PortableLotCount, lots.size());
        QStringList first;
        for (int r = 1; r <= lots.size(); ++r)
            first << sheet->TextRC(r, 1);
        QCOMPARE(first, lots);
        // The sample column depends on the model, since nch comes from the command row in use for
        // the connected one.
        QCOMPARE(sheet->TextRC(1, Globals::PrinterCommands.nch + 2), QString::number(samples));
        if (model == QLatin1String("RQ 53377"))
            QCOMPARE(sheet->TextRC(1, 4), QStringLiteral("0A200000000004"));   // the tool's tag of its lot 4
        if (glpStart.isEmpty() && model != QLatin1String("RQ 56246-77"))
            QVERIFY(!FrmGlp::instance());
        f->b_connect->click();
        QVERIFY(!Globals::PortableConnected);
    }

    // The README's example line of the portable logger, with --link added:
    // the program connects through the link and reads the tool's lots.
    void readmeExampleLine()
    {
        QStringList args;
        // Without a break the last portable example wins. If there is none, args stays empty and
        // the check below fails before args.at is reached.
        for (const ReadmeMeterExample& e : ReadmeMeterExamples())
            if (e.family == QLatin1String("portable"))
                args = e.args;
        const qsizetype at = args.indexOf(QStringLiteral("--model"));
        QVERIFY(args.contains(QStringLiteral("--portable")) && at >= 0 && at + 1 < args.size());
        // Declared before the fixture so that the directory holding the link is removed after the
        // fixture is destroyed.
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("logger1"));
        PortableFixture fx;
        QVERIFY(fx.setUp(false));
        app::RegisterSubsystems();
        ScriptedPrompts script;
        Fprinter* f = fx.portableOverPty(args.at(at + 1), args + QStringList{QStringLiteral("--link"), link});
        QVERIFY(f && f->MSComm1->PortOpen());
        QCOMPARE(f->MSComm1->device(), link);
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        PortableFixture::checkConnected(f);
        // The number of lots is left open, so the README's example may change its lots without
        // breaking this test.
        QVERIFY(Globals::PortableLotCount > 0);
        f->b_connect->click();
        QVERIFY(!Globals::PortableConnected);
    }

    // The turbidity lot over the pseudo-terminal; a record whose check byte
    // is wrong closes the lot window without a question and keeps nothing.
    void turbidityLotOverPty_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("whole") << false;
        QTest::newRow("wrong check byte") << true;
    }
    void turbidityLotOverPty()
    {
        QFETCH(bool, damaged);
        PortableFixture fx;
        QVERIFY(fx.setUp(false));
        app::RegisterSubsystems();
        QStringList args{"--count", "2"};
        if (damaged) {
            QByteArray lot = sim::TurbidityLotReply({"12.50", "1001"});
            // Flipping one bit keeps the length of the reply, so the record arrives complete and
            // has to be rejected by its check byte, not by a timeout.
            lot[39] = char(lot[39] ^ 0x01);
            QString escaped;
            // Raw bytes such as NUL cannot travel in a command-line argument, so each goes as
            // text, 0x02 as \x02. The uchar cast keeps bytes from 0x80 up from turning negative
            // where char is signed.
            for (char c : lot)
                escaped += QStringLiteral("\\x%1").arg(int(uchar(c)), 2, 16, QLatin1Char('0'));
            args << "--script" << fx.shippedRow(QStringLiteral("RQ 56246-77")).getlot + QLatin1Char('=') + escaped;
        }
        ScriptedPrompts script;
        Fprinter* f = fx.portableOverPty(QStringLiteral("RQ 56246-77"), args);
        QVERIFY(f);
        f->b_connect->click();
        PortableFixture::checkConnected(f);
        // Cleared first, so that finding it set after the damaged record proves that this download
        // set it.
        Globals::NoDiscardPrompt = false;
        const bool ok = RQ56246::DownloadTurbidityLot();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(ok, !damaged);
        // A closed window is deleted through a posted event. Without delivering it here,
        // findChildren could still count the lot window that the damaged record closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<Flot*> windows = f->findChildren<Flot*>();
        if (damaged) {
            QVERIFY(Globals::NoDiscardPrompt);
            QVERIFY(windows.isEmpty());
            return;
        }
        QCOMPARE(windows.size(), 1);
        // The newest reading stands in row 1 and the trailing zero is dropped, so 0.50 and 1.50
        // read 1.5, then 0.5 from the top.
        QCOMPARE(windows.first()->Sheet1->EntryRC(1, 3), QStringLiteral("1.5"));   // the last of 0.50, 1.50
        QCOMPARE(windows.first()->Sheet1->EntryRC(2, 3), QStringLiteral("0.5"));
    }

    // The settings dialog moves the port to another device and rate; the
    // next connect runs there.
    void settingsThenConnect()
    {
        QTemporaryDir dir;
        bool copied = false;
        const QString folder = SetUpTestAppFolder(dir.path(), &copied);
        QVERIFY(copied);
        MeterSim first(QStringLiteral("portable"), QStringLiteral("RQ 53377"));
        // Both tools play the same model, so the device and the 4800 baud rate are what tell them
        // apart.
        MeterSim second(QStringLiteral("portable"), QStringLiteral("RQ 53377"), {"--meter-baud", "4800"});
        QVERIFY2(first.started(), qPrintable(first.failure()));
        QVERIFY2(second.started(), qPrintable(second.failure()));
        const QString device2 = second.device();
        writePortableIni(folder, QStringLiteral("RQ 53377"), {first.device(), device2});
        app::RegisterSubsystems();
        ScriptedPrompts script;
        Fprinter* f = startPortable();
        QVERIFY(f && f->MSComm1->PortOpen());
        // The dialog is modal and runs inside the click on b_settings, so its handler must be in
        // place beforehand. Both lists count from 0: port index 1 is COM2, and baud index 2 is
        // 4800 after 1200 and 2400.
        script.modal(
            [](QWidget* w) {
                auto* d = qobject_cast<Fpsettings*>(w);
                d->cmb_port->setCurrentIndex(1);
                d->cmb_baud->setCurrentIndex(2);
                d->b_ok->click();
            },
            QStringLiteral("Fpsettings"));
        f->b_settings->click();
        QCOMPARE(f->MSComm1->device(), device2);
        QCOMPARE(f->MSComm1->Settings(), QStringLiteral("4800,N,8,1"));
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(Globals::PortableConnected);
        // The dialog leaves a capital N and the connect a small one, so the changed letter shows
        // that connecting set the port anew at the chosen rate.
        QCOMPARE(f->MSComm1->Settings(), QStringLiteral("4800,n,8,1"));
        f->b_connect->click();
        delete f;
        Globals::CloseInstrWorkspace();
        Globals::CloseInstanceMutex();
        QVERIFY(first.stop() && second.stop());
    }
};

// The window tests need the application object that this main creates. The class with Q_OBJECT is
// defined in a .cpp file, so the moc output must be included after it.
QTEST_MAIN(PortablePtyTest)
#include "tst_portablepty.moc"
