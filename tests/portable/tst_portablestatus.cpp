// The status reads of the portable families against the portable-logger
// simulator on an in-process line, on the virtual clock: connect, the rows
// of the status window and the report of the GLP window, and the failures.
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
#include "platform/comm/LoopLink.h"
#include "platform/comm/MSComm.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedPrompts.h"
#include "portable/DebugWindow.h"
#include "portable/Fpsettings.h"
#include "portable/PortableFrame.h"
#include "portable/PrinterCommands.h"
#include "portable/StatusWindows.h"
#include "platform/book/F1Book.h"
#include "workbook/WorkbookGlobals.h"
#include <QPlainTextEdit>
#include "sim/PortableMeter.h"
#include "PortableFixture.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <memory>

using platform::ui::MessageIcon;
using platform::ui::ScriptedPrompts;

class PortableStatusTest : public QObject {
    Q_OBJECT

private:
    PortableFixture fx;
    qint64 now() const { return platform::GetTickCount(); }

private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("8944-portablestatus"); }
    void init() { QVERIFY(fx.setUp()); }
    void cleanup() { fx.tearDown(); }

    // The rows of the status sheet: lot number, channel cells, sample count.
    QStringList rows(int nch)
    {
        QStringList out;
        platform::book::F1Book* book = Fstatus::instance()->FB1Sts;
        for (int r = 1; r <= Globals::PortableLotCount; ++r) {
            QStringList cells;
            for (int c = 1; c <= nch + 2; ++c)
                cells << book->TextRC(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Connect → the status window lists the simulator's lots → the GLP
    // window shows the meter's report.
    void connectFamilies_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("glp");
        QTest::newRow("generic records") << "RQ 566644" << false;
        QTest::newRow("RQ 53347 family") << "RQ 53394" << true;
        QTest::newRow("RQ 53341") << "RQ 53341" << true;
        QTest::newRow("PH 614 family") << "RQ 53914" << true;
        QTest::newRow("RQ 53964") << "RQ 53964" << true;
    }
    void connectFamilies()
    {
        QFETCH(QString, model);
        QFETCH(bool, glp);
        ScriptedPrompts script;
        Fprinter* f = fx.portable(model);
        fx.meter->lots = {{3, 45, QStringLiteral("1")}, {1, 12, QStringLiteral("1")}};
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        PortableFixture::checkConnected(f);
        const int nch = Globals::PrinterCommands.nch;
        QCOMPARE(Globals::PortableLotCount, 2);
        const QStringList got = rows(nch);
        QCOMPARE(got.size(), 2);
        // The generic read sorts by lot number; the directories keep their
        // order and count their lots on from the field before the first.
        const bool generic = !glp;
        QCOMPARE(got[0].section(QLatin1Char('|'), 0, 0), generic ? QStringLiteral("1") : QStringLiteral("1"));
        QCOMPARE(got[0].section(QLatin1Char('|'), nch + 1, nch + 1), generic ? QStringLiteral("12") : QStringLiteral("45"));
        QCOMPARE(got[0].section(QLatin1Char('|'), 1, 1), D(21));
        QCOMPARE(Fstatus::instance()->FB1Sts->MaxRow(), 10);
        QCOMPARE(Fstatus::instance()->FB1Sts->ColText(1), D(13));
        if (glp) {
            QVERIFY(FrmGlp::instance());
            QVERIFY(FrmGlp::instance()->txtGLP->toPlainText().startsWith(D(67) + QStringLiteral(" 0001")));
            QVERIFY(FrmGlp::instance()->txtGLP->isReadOnly());
            QCOMPARE(Globals::PortableInstrumentId, QStringLiteral("0001"));
            QCOMPARE(fx.meter->commands.last(), QStringLiteral("GLP"));
        }
        // Disconnect clears the sheet and the count.
        f->b_connect->click();
        QCOMPARE(Globals::PortableLotCount, 0);
        QVERIFY(Fstatus::instance()->FB1Sts->TextRC(1, 1).isEmpty());
    }

    // A lot-0 entry comes first, with blanks in its channel cells.
    void lotZeroRow()
    {
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 53347"));
        fx.meter->lot0Samples = 40;
        fx.meter->lots = {{1, 5, QStringLiteral("1")}};
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        PortableFixture::checkConnected(f);
        QCOMPARE(rows(1), (QStringList{"0| |40", "1|" + D(21) + "|5"}));
    }

    // No lots: the GLP report shows, then the message; the window stays idle.
    void noLotsDirectory()
    {
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 53394"));
        fx.meter->lots.clear();
        script.answer(platform::ui::Mb::OK, D(41) + QStringLiteral("\r\n") + D(42));
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(!Globals::PortableConnected);
        QCOMPARE(Globals::PortableLotCount, 0);
    }

    // A directory with a byte after its ETX is refused: no GLP request.
    void directoryNoise()
    {
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 53914"));
        QByteArray reply = fx.meter->statusReply() + 'x';
        fx.meter->script(Globals::PrinterCommands.status.isEmpty() ? QStringLiteral("STS") : Globals::PrinterCommands.status, reply);
        f->get_printercmd();
        fx.meter->script(Globals::PrinterCommands.status, reply);
        script.answer(platform::ui::Mb::OK, D(25));
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(!Globals::PortableConnected);
        QVERIFY(!fx.meter->commands.contains(QStringLiteral("GLP")));
    }

    // The single-lot meters: the count is lot 0 in row 1; a NAK instead of
    // a count is a failed read.
    void sampleCount()
    {
        {
            ScriptedPrompts script;
            Fprinter* f = fx.portable(QStringLiteral("RQ 53714"));
            fx.meter->sampleCount = 375;
            f->b_connect->click();
            PortableFixture::checkConnected(f);
            const int nch = Globals::PrinterCommands.nch;
            QCOMPARE(Fstatus::instance()->FB1Sts->TextRC(1, 1), QStringLiteral("0"));
            QCOMPARE(Fstatus::instance()->FB1Sts->TextRC(1, nch + 2), QStringLiteral("375"));
            QCOMPARE(Globals::PortableLotCount, 1);
            QCOMPARE(Globals::PortableLots[0].SampleCount, 375);
            f->b_connect->click();
        }
        {
            ScriptedPrompts script;
            Fprinter* f = Fprinter::instance();
            fx.meter->script(Globals::PrinterCommands.status, QByteArray(1, portable::NAK));
            script.answer(platform::ui::Mb::OK, D(25));
            f->b_connect->click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
            QVERIFY(!Globals::PortableConnected);
            QCOMPARE(Globals::PortableLotCount, 0);
        }
    }
};

QTEST_MAIN(PortableStatusTest)
#include "tst_portablestatus.moc"
