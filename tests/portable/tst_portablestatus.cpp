// The status reads of the portable families against the portable-logger
// simulator on an in-process line, on the virtual clock: connect, the rows
// of the status window and the report of the GLP window, and the failures.
#include "CaptionCheck.h"
#include "core/ArkiFunzFiles.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/InstanceMutex.h"
#include "core/InstrumentDatabase.h"
#include "app/MainWindow.h"
#include "core/ShellGlobals.h"
#include "app/StartUpWindow.h"
#include "core/Subsystems.h"
#include "platform/basic/Regional.h"
#include "platform/clock/Clock.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/MSComm.h"
#include "platform/db/Database.h"
#include "portable/SingleLotStatus.h"
#include "sim/PortableStatusFormats.h"
#include "workbook/Flot.h"
#include "platform/ui/Twips.h"
#include <QCloseEvent>
#include <QRegularExpression>
#include <QMenu>
#include <QAction>
#include "platform/ui/ScriptedPrompts.h"
#include "portable/DebugWindow.h"
#include "portable/Fpsettings.h"
#include "core/link/PortableFrame.h"
#include "core/link/PrinterCommands.h"
#include "portable/StatusWindows.h"
#include "platform/book/F1Book.h"
#include "workbook/WorkbookGlobals.h"
#include "platform/db/Database.h"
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
#include <QScopeGuard>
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
        QCOMPARE(Fstatus::instance()->FB1Sts->ColText(1), D(588));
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

    // The status window and the GLP window in English and in Greek: their
    // captions, the status sheet's headings and the report's words are the
    // dictionary's, never a placeholder.
    void windowsShowTheLanguage_data()
    {
        QTest::addColumn<QString>("dictionary");
        QTest::newRow("English") << "8944en.voc";
        QTest::newRow("Greek") << "8944gr.voc";
    }
    void windowsShowTheLanguage()
    {
        QFETCH(QString, dictionary);
        fx.writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), dictionary);
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 53394"));
        fx.meter->lots = {{3, 45, QStringLiteral("1")}, {1, 12, QStringLiteral("1")}};
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        const QString path = fx.folder() + QStringLiteral("/") + dictionary;
        const auto text = [&](int n) {
            return ArkiFunz::ReadDictionaryIni(QStringLiteral("Printer"), QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')), path);
        };
        static const QRegularExpression placeholder(QStringLiteral("\\bText \\d{3}\\b"));
        Fstatus* status = Fstatus::instance();
        QWidget* statusFrame = status->parentWidget() ? status->parentWidget() : status;
        QCOMPARE(statusFrame->windowTitle(), text(19));
        QVERIFY2(PlaceholderTexts(statusFrame).isEmpty(), qPrintable(PlaceholderTexts(statusFrame).join(u'\n')));
        const int nch = Globals::PrinterCommands.nch;
        QCOMPARE(status->FB1Sts->ColText(1), text(588));
        QCOMPARE(status->FB1Sts->ColText(nch + 2), text(18));
        QCOMPARE(status->FB1Sts->TextRC(1, 2), text(21));
        FrmGlp* glp = FrmGlp::instance();
        QVERIFY(glp);
        QWidget* glpFrame = glp->parentWidget() ? glp->parentWidget() : glp;
        QCOMPARE(glpFrame->windowTitle(), text(106));
        QVERIFY2(PlaceholderTexts(glpFrame).isEmpty(), qPrintable(PlaceholderTexts(glpFrame).join(u'\n')));
        const QString report = glp->txtGLP->toPlainText();
        QVERIFY2(report.startsWith(text(67)) && !placeholder.match(report).hasMatch(), qPrintable(report));
        if (dictionary != QLatin1String("8944en.voc"))
            QVERIFY(text(19) != ArkiFunz::ReadDictionaryIni(QStringLiteral("Printer"), QStringLiteral("019"),
                                                            fx.folder() + QStringLiteral("/8944en.voc")));
    }

    // The single-lot meters: the count in row 1, the requests after it, and
    // the GLP window's report where the meter has one.
    void singleLotFamilies_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("commands");   // after the identification
        QTest::addColumn<QString>("glpStart");       // "" : no GLP window
        QTest::addColumn<int>("lot");
        QTest::newRow("RPA") << "RQ 53604" << QStringList{"STS", "RPA"} << QString() << 0;
        QTest::newRow("PAR fields") << "RQ 53704" << QStringList{"STS", "PAR", "GLP"} << "Id.: 0042\n\n<107>" << 0;
        QTest::newRow("PAR tokens") << "PH 984" << QStringList{"STS", "PAR", "GLP"} << "Id.: 0042\n\n<107>" << 0;
        QTest::newRow("turbidity") << "Y 791" << QStringList{"MOD", "STS", "RMC"} << "\n<152>1: 0 EBC" << 1;
    }
    void singleLotFamilies()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, commands);
        QFETCH(QString, glpStart);
        QFETCH(int, lot);
        ScriptedPrompts script;
        Fprinter* f = fx.portable(model);
        fx.meter->sampleCount = 37;
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        PortableFixture::checkConnected(f);
        const int nch = Globals::PrinterCommands.nch;
        QCOMPARE(Fstatus::instance()->FB1Sts->TextRC(1, 1), QString::number(lot));
        QCOMPARE(Fstatus::instance()->FB1Sts->TextRC(1, nch + 2), QStringLiteral("37"));
        QCOMPARE(Globals::PortableLotCount, 1);
        QCOMPARE(fx.meter->commands.mid(fx.meter->commands.size() - commands.size()), commands);
        if (glpStart.isEmpty()) {
            QVERIFY(!FrmGlp::instance());
            return;
        }
        QVERIFY(FrmGlp::instance());
        // The dictionary's own texts stand where the stub has numbers.
        QString expected = glpStart;
        expected.replace(QStringLiteral("<107>"), D(107)).replace(QStringLiteral("<152>"), D(152));
        const QString shown = FrmGlp::instance()->txtGLP->toPlainText();
        QVERIFY2(shown.startsWith(expected), qPrintable(shown));
        if (model != QLatin1String("Y 791"))
            QCOMPARE(Globals::PortableInstrumentId, QStringLiteral("0042"));
    }

    // Get Lot of the turbidity meters: the record received last in row 1;
    // a damaged frame closes the window without a question; a short lot
    // makes no window. The two-decimal mask stays one under a decimal comma.
    void turbidityLot_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("decimal");
        QTest::newRow("whole lot") << "" << ".";
        QTest::newRow("whole lot, decimal comma") << "" << ",";
        QTest::newRow("check byte") << "check" << ".";
        QTest::newRow("short") << "short" << ".";
    }
    void turbidityLot()
    {
        QFETCH(QString, fault);
        QFETCH(QString, decimal);
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("Y 791"));
        const basic::RegionalSettings regional = basic::regional();
        const QString decimalSep = Globals::DecimalSep;
        const auto restore = qScopeGuard([&] {
            basic::regional() = regional;
            Globals::DecimalSep = decimalSep;
        });
        basic::regional().sDecimal = decimal;
        basic::regional().sThousand = decimal == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
        Globals::DecimalSep = decimal;
        fx.meter->sampleCount = 3;
        fx.meter->readings = {"0.37", "62", "1001"};
        f->b_connect->click();
        PortableFixture::checkConnected(f);
        if (fault == QLatin1String("check")) {
            QByteArray lot = sim::TurbidityLotReply(fx.meter->readings);
            lot[19] = char(lot[19] + 1);   // the check byte of the first reading
            fx.meter->script(Globals::PrinterCommands.getlot, lot);
        } else if (fault == QLatin1String("short")) {
            fx.meter->script(Globals::PrinterCommands.getlot, sim::TurbidityLotReply(fx.meter->readings).left(59));
            script.answer(platform::ui::Mb::OK, D(156));
        }
        Globals::NoDiscardPrompt = false;
        const int before = f->findChildren<Flot*>().size();
        const bool ok = RQ56246::DownloadTurbidityLot();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(ok, fault.isEmpty());
        QList<Flot*> windows = f->findChildren<Flot*>();
        if (fault == QLatin1String("check")) {
            QVERIFY(Globals::NoDiscardPrompt);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(f->findChildren<Flot*>().size(), before);
            return;
        }
        if (!fault.isEmpty()) {
            QCOMPARE(windows.size(), before);
            return;
        }
        QCOMPARE(windows.size(), before + 1);
        Flot* lot = windows.last();
        platform::book::F1Book* sheet = lot->Sheet1;
        QCOMPARE(lot->Caption(), D(174) + QStringLiteral("1"));
        QCOMPARE(sheet->MaxRow(), 3);
        QCOMPARE(sheet->ColText(3), Globals::PrinterCommands.descr[1]);
        // Last received first: 1001 (over range), 62, 0.37 as EBC.
        QCOMPARE(sheet->EntryRC(1, 3), QStringLiteral("250"));
        QCOMPARE(sheet->TextRC(1, 4), D(160));
        QCOMPARE(sheet->EntryRC(2, 3), QStringLiteral("15"));
        QCOMPARE(sheet->EntryRC(3, 3), QStringLiteral("0.09"));
        QCOMPARE(sheet->TextRC(3, 3), QStringLiteral("0") + decimal + QStringLiteral("09"));
        QCOMPARE(sheet->EntryRC(3, 2), QStringLiteral("10:00:00"));
        QCOMPARE(sheet->EntryRC(1, 2), QStringLiteral("10:02:00"));
        QVERIFY(lot->ToBeSaved() != 0);
    }

    // The status window: its close box is refused, it keeps at least
    // 1000 x 1000 twips, the RQ 53377 gets its database menu captions, and
    // the GLP window opens beside it with text the user cannot touch.
    void statusWindow()
    {
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 53377"));
        Fstatus* status = Fstatus::instance();
        QVERIFY(status);
        QWidget* frame = status->parentWidget();
        QVERIFY(frame);
        // It opens at its designed size (6,495 x 2,670 twips), its rows in view.
        QVERIFY2(frame->width() >= platform::ui::twipsToPixelsX(6495, frame) - 1, qPrintable(QString::number(frame->width())));
        QVERIFY2(frame->height() >= platform::ui::twipsToPixelsY(2670, frame) - 1, qPrintable(QString::number(frame->height())));
        QVERIFY(status->FB1Sts->height() > platform::ui::twipsToPixelsY(1000, frame));
        // No close box for the user.
        QVERIFY(!frame->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        frame->resize(platform::ui::twipsToPixelsX(500, frame), platform::ui::twipsToPixelsY(500, frame));
        QVERIFY(frame->width() >= platform::ui::twipsToPixelsX(1000, frame));
        QVERIFY(frame->height() >= platform::ui::twipsToPixelsY(1000, frame));
        QCOMPARE(status->ViewSelectDatabase->text(), D(220));
        QCOMPARE(status->TagsUpdate->text(), D(226));
        QVERIFY(!status->LoadDatabase->isVisible());
        // The scratch workbook is no grid of the window: the status sheet is its only one.
        QVERIFY(status->F1Book2);
        const auto grids = status->findChildren<platform::book::F1Book*>();
        QCOMPARE(grids.size(), 1);
        QCOMPARE(grids.first(), status->FB1Sts);
        // Left button: no menu.
        status->RQ53377_ShowPopupMenu(1);
        QVERIFY(!status->LotsOperations->isVisible());

        f->b_connect->click();
        PortableFixture::checkConnected(f);
        FrmGlp* glp = FrmGlp::instance();
        QVERIFY(glp);
        QCOMPARE(glp->txtGLP->textInteractionFlags(), Qt::NoTextInteraction);
        QCOMPARE(glp->txtGLP->focusPolicy(), Qt::NoFocus);
        const QWidget* glpFrame = glp->parentWidget();
        // Beside the status window, level with its top, or below it at the
        // area's right edge when the status window leaves no room beside it
        // inside the area (as low as the area lets it).
        const QSize room = glpFrame->parentWidget()->size();
        const bool beside = frame->geometry().right() + 1 + glpFrame->width() <= room.width();
        QCOMPARE(glpFrame->geometry().left(), beside ? frame->geometry().right() + 1 : room.width() - glpFrame->width());
        QCOMPARE(glpFrame->geometry().top(), beside ? frame->geometry().top()
                                                    : std::min(frame->geometry().bottom() + 1,
                                                               room.height() - glpFrame->height()));
        // Activation while connected readies Get Lot #.
        f->b_getlot->setEnabled(false);
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(status, &activate);
        QVERIFY(f->b_getlot->isEnabled());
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

    // The RQ 53377: a tag and its name beside each lot; the lot-0 row shows
    // neither, even when its entry holds an older tag.
    void taggedLots()
    {
        ScriptedPrompts script;
        // The lot tags table as the program loads it at the start.
        {
            platform::db::Database db =
                platform::db::Database::open(fx.folder() + QStringLiteral("instr.mdb"));
            db.execute(QStringLiteral("UPDATE LotTagsID SET LotTag = ?, LotName = ? WHERE LotNo = 3"),
                       {QStringLiteral("0a200000000002"), QStringLiteral("Well 7")});
        }
        Fprinter* f = fx.portable(QStringLiteral("RQ 53377"));
        Globals::PortableLots[0].LotTag = QStringLiteral("OLD");
        Globals::PortableLots[0].LotName = QStringLiteral("old name");
        fx.meter->lot0Samples = 12;
        fx.meter->lots = {{1, 30, QStringLiteral("1")}, {2, 4, QStringLiteral("1")}};
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        PortableFixture::checkConnected(f);
        platform::book::F1Book* book = Fstatus::instance()->FB1Sts;
        QCOMPARE(Globals::PortableLotCount, 3);
        QStringList got;
        for (int r = 1; r <= 3; ++r) {
            QStringList cells;
            for (int c = 1; c <= 5; ++c)
                cells << book->TextRC(r, c);
            got << cells.join(QLatin1Char('|'));
        }
        QCOMPARE(got, (QStringList{"0| |12||", "1|" + D(21) + "|30|0A200000000001|",
                                   "2|" + D(21) + "|4|0A200000000002|Well 7"}));
        QCOMPARE(book->ColText(4), D(187));
        QCOMPARE(book->MaxCol(), 5);
        QCOMPARE(Globals::PortableLots[2].LotName, QStringLiteral("Well 7"));
        QCOMPARE(Globals::RQ53377InstrId, QStringLiteral("0001"));
        QVERIFY(FrmGlp::instance()->txtGLP->toPlainText().startsWith(D(67) + QStringLiteral(" 0001")));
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
