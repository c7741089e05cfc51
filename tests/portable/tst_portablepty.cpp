// The portable link over a real pseudo-terminal in real time: binary replies
// arrive byte for byte (0xFF and NUL included) through the UART input marks,
// and the program connects to the metersim tool's portable logger.
#include "app/ArkiFunzFiles.h"
#include "app/Globals.h"
#include "app/IniFiles.h"
#include "app/InstanceMutex.h"
#include "app/InstrumentDatabase.h"
#include "app/MainWindow.h"
#include "app/ShellGlobals.h"
#include "app/StartUpWindow.h"
#include "app/WindowCatalog.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedPrompts.h"
#include "portable/PortableFrame.h"
#include "portable/PrinterCommands.h"
#include "sim/PortableMeter.h"
#include "sim/PtyHost.h"
#include "TestAppFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using platform::ui::ScriptedPrompts;

namespace {

PrinterCommandSet shippedRow(const QString& model)
{
    platform::db::Database db =
        platform::db::Database::open(Globals::InstrumentDatabasePath(QStringLiteral(APP_BIN_DIR "/")));
    platform::db::Recordset rs = db.openTable(QStringLiteral("Printer"));
    return *portable::LookupPrinterRow(rs, model);
}

QString g_device;

} // namespace

class PortablePtyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        app::SetEndProgramHandler([] {});
        qputenv("INSTANCE_LOCK_8944",
                (QStringLiteral("8944-portable-pty-") + QUuid::createUuid().toString(QUuid::WithoutBraces)).toUtf8());
    }

    // Every byte value, NUL and 0xFF among them, crosses the line as sent.
    void binaryBytes()
    {
        sim::PortableMeter meter(QStringLiteral("RQ 53604"), shippedRow(QStringLiteral("RQ 53604")));
        QByteArray payload;
        for (int b = 0; b < 256; ++b)
            if (b != 2 && b != 3)
                payload.append(char(b));
        payload += QByteArray("\xFF\xFF\x00\xFF", 4);
        const QByteArray reply = StxEtxCheckFrame::Frame(payload);
        meter.script(QStringLiteral("XX"), reply);
        sim::PtyHost host(meter, 9600);
        QVERIFY2(host.open(), qPrintable(host.errorText()));
        g_device = host.slavePath();
        platform::comm::setPortLookup([](const QString& key) {
            return key == QLatin1String("COM1") ? g_device : QString();
        });
        host.start();
        platform::comm::MSComm port;
        port.setSettings(QStringLiteral("9600,n,8,1"));
        port.setPortOpen(true);
        port.Output(QByteArray("#XX\r"));
        QByteArray got;
        const qint64 start = platform::GetTickCount();
        while (got.size() < reply.size() && platform::GetTickCount() - start < 5000) {
            port.WaitForInput(200);
            got += port.InputBytes();
        }
        port.setPortOpen(false);
        host.stop();
        platform::comm::setPortLookup({});
        QCOMPARE(got, reply);
        const portable::Packet3 p = portable::UnframePacket3(got, true);
        QCOMPARE(p.payload, payload);
    }

    // The program connects to the metersim tool's logger: forced 1200 baud,
    // the baud change to the configured 9600, the status read.
    void metersimConnect()
    {
        QTemporaryDir dir;
        bool copied = false;
        const QString folder = SetUpTestAppFolder(dir.path(), &copied);
        QVERIFY(copied);
        QProcess tool;
        tool.start(QStringLiteral(TOOLS_BIN_DIR "/metersim"),
                   {"--portable", "--db", folder + QStringLiteral("instr.mdb"), "--model", "RQ 566644",
                    "--meter-baud", "1200", "--lots", "1:25:1,3:12:1"});
        QVERIFY(tool.waitForStarted());
        QVERIFY(tool.waitForReadyRead(5000));
        const QString device = QString::fromLocal8Bit(tool.readLine()).trimmed();
        QVERIFY2(device.startsWith(QLatin1String("/dev/")), qPrintable(device));

        const QString ini = folder + QStringLiteral("8944.ini");
        ArkiFunz::WriteIni(QStringLiteral("General"), QStringLiteral("Dictionary"), QStringLiteral("8944en.voc"), ini);
        ArkiFunz::WriteIni(QStringLiteral("Ports"), QStringLiteral("COM1"), device, ini);
        ArkiFunz::WriteIni(QStringLiteral("Printer"), QStringLiteral("Port"), QStringLiteral("1"), ini);
        ArkiFunz::WriteIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), QStringLiteral("RQ 566644"), ini);
        ArkiFunz::WriteIni(QStringLiteral("Printer"), QStringLiteral("Baud"), QStringLiteral("9600"), ini);
        ArkiFunz::WriteIni(QStringLiteral("Printer"), QStringLiteral("BaudIndex"), QStringLiteral("3"), ini);
        app::RegisterSubsystems();
        ScriptedPrompts script;
        {
            frmStartUp start;
            start.Form_Load();
            start.Command1_Click();
        }
        Fprinter* f = Fprinter::instance();
        QVERIFY(f && f->MSComm1->PortOpen());
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(Globals::PortableConnected);
        QCOMPARE(f->MSComm1->Settings(), QStringLiteral("9600,n,8,1"));
        QCOMPARE(Globals::PortableLotCount, 2);
        QCOMPARE(f->status->text(), Globals::DictTexts.value(37));
        f->b_connect->click();
        QVERIFY(!Globals::PortableConnected);
        QVERIFY(!f->MSComm1->PortOpen());
        delete f;
        Globals::CloseInstrWorkspace();
        Globals::CloseInstanceMutex();
        tool.terminate();
        QVERIFY(tool.waitForFinished(5000));
    }
};

QTEST_MAIN(PortablePtyTest)
#include "tst_portablepty.moc"
