// The RQ 1977 / RQ 1979 in Portable operation end to end over a real
// pseudo-terminal with the metersim tool: connect lists the meter's lots,
// Get Lot brings each lot into a lot window with the simulator's readings,
// the lot saved as an Excel 5 workbook opens again as that lot in every
// language and reads the same in an independent reader; the meter's busy,
// resend and damaged replies are retried as the protocol says; lots are
// deleted by range and all at once; and the failures of the line and the
// meter are told once, lose no lot silently and leave the window idle.
#include "core/Globals.h"
#include "core/Conversions.h"
#include "core/IniFiles.h"
#include "app/MainWindow.h"
#include "core/ShellGlobals.h"
#include "core/link/LinkGlobals.h"
#include "dialogs/RQ988Operations.h"
#include "families/rq197x/RQ197XLots.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/book/F1Book.h"
#include "platform/book/Workbook.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "portable/StatusWindows.h"
#include "families/rq197x/Flot197X.h"
#include "workbook/WorkbookGlobals.h"
#include "LotPtyFixture.h"
#include "MeterSimFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace Mb = platform::ui::Mb;
using platform::ui::ScriptedPrompts;

namespace {

platform::book::F1Book& lotList()
{
    return *Fstatus::instance()->FB1Sts;
}

QStringList listedNames()
{
    QStringList out;
    for (int r = 1; r <= RQ197X::RQ197XLotCount; ++r)
        out << lotList().TextRC(r, 3).mid(2);
    return out;
}

// A number text of the tests with the regional decimal separator.
QString regional(QString text)
{
    return text.replace(QLatin1Char('.'), Globals::DecimalSep);
}

struct SimLot {
    QString name;
    int channel, mode, readings;
};

QString lotsArg(const QList<SimLot>& lots)
{
    QStringList items;
    for (const SimLot& l : lots)
        items << QStringLiteral("%1:%2:%3:%4").arg(l.name).arg(l.channel).arg(l.mode).arg(l.readings);
    return items.join(QLatin1Char(','));
}

// The lots of the main test: every mode on both channels; with 23-byte
// blocks the first two directory blocks begin with the byte of "T".
const QList<SimLot> kLots{{QStringLiteral("TANK"), 1, 0, 4},
                          {QStringLiteral("TEMP LOT"), 2, 1, 3},
                          {QStringLiteral(" REL 1 "), 1, 2, 3},
                          {QStringLiteral("ION B"), 2, 3, 5},
                          {QStringLiteral("PH B"), 2, 0, 2}};

} // namespace

class RQ197XLotPtyTest : public QObject {
    Q_OBJECT

    PortableFixture fx;

    Fprinter* start(const QList<SimLot>& lots, const QStringList& options = {})
    {
        return fx.portableOverPty(QStringLiteral("RQ 1979"),
                                  QStringList{QStringLiteral("--lots"), lotsArg(lots)} + options);
    }

    Flot197X* download(Fprinter* f, int row, ScriptedPrompts& script)
    {
        const QList<Flot197X*> before = OpenWindows<Flot197X>();
        lotList().SetActiveCell(row, 1);
        f->b_getlot->click();
        if (!script.finished())
            return nullptr;
        QList<Flot197X*> added;
        for (Flot197X* w : OpenWindows<Flot197X>())
            if (!before.contains(w))
                added << w;
        return added.size() == 1 ? added.first() : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("8944-rq197xlotpty-"); }
    void init()
    {
        QVERIFY(fx.setUp(false));
        Globals::SaveAsExcel4 = false;
        Globals::TemperatureUnit = 1;
    }
    void cleanup()
    {
        CloseLotWindows<Flot197X>();
        fx.tearDown();
        ArkiFunz::LoadDictionarySection(QStringLiteral("Printer"), fx.folder() + QStringLiteral("8944en.voc"),
                                        Globals::DictTexts);
    }

    // Connect lists every lot; each Get Lot shows the simulator's readings
    // in the layout of its mode; the pH lot saved in each language opens
    // again as that lot, and xlrd reads the same cells.
    void connectDownloadSaveReopen()
    {
        ScriptedPrompts script;
        Fprinter* f = start(kLots, {QStringLiteral("--rq-lot-block"), QStringLiteral("23")});
        QVERIFY(f);
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        PortableFixture::checkConnected(f);
        QVERIFY(f->DelLotCmd->isEnabled());
        QVERIFY(!f->b_open->isEnabled());
        QCOMPARE(lotList().MaxCol(), 4);
        QCOMPARE(lotList().ColText(3), D(287));
        QStringList names;
        for (const SimLot& l : kLots)
            names << l.name;
        QCOMPARE(listedNames(), names);
        for (int r = 1; r <= kLots.size(); ++r)
            QCOMPARE(lotList().TextRC(r, 4), QStringLiteral("  %1").arg(kLots[r - 1].readings));
        QCOMPARE(lotList().TextRC(1, 1),
                 QStringLiteral("  ") + basic::FormatDate(basic::ToSerial(QDate(2023, 11, 14)), QStringLiteral("Short Date")));

        // Each lot: the mode's columns and the simulator's values.
        struct Expect {
            int cols;
            int valueCol;
            QString first, second;   // the value column of readings 1 and 2
        };
        const QList<Expect> expect{{14, 3, "7.00", "7.01"},
                                   {6, 3, "-10.0", "-9.0"},
                                   {8, 3, "5.0", "5.5"},
                                   {15, 3, "1.00E-3", "2.00E-3"},
                                   {14, 3, "7.00", "7.01"}};
        Flot197X* ph = nullptr;
        for (int r = 1; r <= kLots.size(); ++r) {
            const SimLot& l = kLots[r - 1];
            Flot197X* w = download(f, r, script);
            QVERIFY2(w, qPrintable(l.name + QLatin1Char(' ') + script.report()));
            QVERIFY(Globals::PortableConnected);
            QVERIFY(f->DelLotCmd->isEnabled());
            QCOMPARE(w->LotName, l.name.trimmed());
            QCOMPARE(w->LotMode, int16_t(l.mode));
            QCOMPARE(w->ChannelNo, int16_t(l.channel));
            QCOMPARE(w->GlpHeaderText, l.channel == 1 ? QStringLiteral("SAMPLE-A") : QStringLiteral("SAMPLE-B"));
            QCOMPARE(w->ToBeSaved(), int16_t(-1));
            platform::book::F1Book& s = *w->Sheet1;
            QCOMPARE(s.MaxCol(), expect[r - 1].cols);
            QCOMPARE(s.LastRow(), l.readings);
            QCOMPARE(s.TextRC(1, expect[r - 1].valueCol), regional(expect[r - 1].first));
            QCOMPARE(s.TextRC(2, expect[r - 1].valueCol), regional(expect[r - 1].second));
            // The simulator stamps its lots an hour apart, its readings a minute apart.
            QCOMPARE(s.TextRC(2, 2), QTime(22, 14, 20).addSecs(3600 * (r - 1)).toString(QStringLiteral("hh:mm:ss")));
            if (l.mode == 0 && !ph)
                ph = w;
        }
        QVERIFY(QFile::exists(fx.folder() + QStringLiteral("temp.tmp")));
        QVERIFY(ph);
        const int rows = ph->Sheet1->LastRow();
        const QStringList downloaded = CellsOf(*ph->Sheet1, 1, rows, 14);
        f->b_connect->click();
        QVERIFY(!Globals::PortableConnected);

        for (const char* lang : {"en", "fr", "it", "gr", "es", "pt"}) {
            ArkiFunz::LoadDictionarySection(QStringLiteral("Printer"),
                                            fx.folder() + QStringLiteral("8944%1.voc").arg(QLatin1String(lang)),
                                            Globals::DictTexts);
            const QString file = fx.folder() + QStringLiteral("tank_%1.xls").arg(QLatin1String(lang));
            ph->setToBeSaved(true);
            script.save(file);
            ph->b_save->click();
            QVERIFY2(script.finished(), qPrintable(QLatin1String(lang) + script.report()));
            QCOMPARE(ph->ToBeSaved(), int16_t(0));

            Globals::ChecksumState = 0;
            script.open(file);
            f->b_open_Click();
            QVERIFY2(script.finished(), qPrintable(QLatin1String(lang) + script.report()));
            QCOMPARE(Globals::ChecksumState, int16_t(1));
            Flot197X* back = nullptr;
            for (Flot197X* l : OpenWindows<Flot197X>())
                if (l->LogType == 6)
                    back = l;
            QVERIFY(back);
            QCOMPARE(back->Tag, QStringLiteral("REVIEW"));
            QCOMPARE(back->LogType, int16_t(6));
            QCOMPARE(back->LotMode, int16_t(0));
            QCOMPARE(back->LotName, QStringLiteral("TANK"));
            QCOMPARE(back->GlpHeaderText, QStringLiteral("SAMPLE-A"));
            QCOMPARE(back->Sheet1->MaxCol(), 14);
            QCOMPARE(back->Sheet1->ColText(3), QStringLiteral(" pH "));
            // Never the reading count of the lot downloaded last.
            QCOMPARE(back->StoredLotNumber(), int16_t(0));
            const int first = back->Sheet1->LastRow() - rows + 1;
            QCOMPARE(CellsOf(*back->Sheet1, first, back->Sheet1->LastRow(), 14), downloaded);

            const QStringList head =
                ReadBackWithXlrd(file, QStringLiteral("s = b.sheet_by_index(0)\n"
                                                      "print(s.cell(4, 1).value)\n"
                                                      "print(s.cell(4, 3).value)\n"))
                    .split(QLatin1Char('\n'));
            QCOMPARE(head.value(0), QStringLiteral("TANK"));
            QCOMPARE(head.value(1).toDouble(), 0.0);
            QCOMPARE(XlrdCellsOf(file, 14, rows, 14), downloaded);
            Globals::NoDiscardPrompt = true;
            delete back;
            Globals::NoDiscardPrompt = false;
        }
    }

    // Busy, resend and damaged replies: the lot comes whole; a busy or
    // damaged reply is taken again with ":LASTR", a resend request repeats
    // the command, and every round of the loop asks ":NEXTR".
    void retries_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("after");   // the command that follows the first ":NEXTR"
        QTest::newRow("W") << QStringList{"--script", ":NEXTR=W"} << ":LASTR";
        QTest::newRow("N") << QStringList{"--script", ":NEXTR=N"} << ":NEXTR";
        QTest::newRow("bad checksum") << QStringList{"--script-raw", ":NEXTR=#4142FF\\x0D"} << ":LASTR";
        // A block answered past the wait, whole or paused part-way: the
        // retry's answer, which follows the late one, is never taken for the
        // next block.
        QTest::newRow("late block")
            << QStringList{"--delay", "1", "--delay-secs", "2.8", "--faults-on", ":NEXTR"} << ":LASTR";
        QTest::newRow("paused block") << QStringList{"--pause", "1", "--pause-after-bytes", "20", "--pause-secs",
                                                     "2.8", "--faults-on", ":NEXTR"}
                                      << ":LASTR";
        // Two blocks running, each answered late to its request and its
        // retry: the late answers are the blocks' own and are settled
        // before the next block is asked.
        QTest::newRow("blocks late twice")
            << QStringList{"--delay", "2", "--delay-secs", "2.8", "--faults-on", ":NEXTR"} << ":LASTR";
        QTest::newRow("a meter slow to answer") << QStringList{"--latency", "200"} << ":NEXTR";
    }
    void retries()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, after);
        const QString log = fx.folder() + QStringLiteral("commands.log");
        ScriptedPrompts script;
        Fprinter* f = start(kLots.mid(0, 3), options + QStringList{"--rq-lot-block", "23", "--command-log", log});
        QVERIFY(f);
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(listedNames(), (QStringList{"TANK", "TEMP LOT", " REL 1 "}));
        Flot197X* w = download(f, 1, script);
        QVERIFY2(w, qPrintable(script.report()));
        QCOMPARE(w->Sheet1->LastRow(), 4);
        QCOMPARE(w->Sheet1->TextRC(4, 3), regional(QStringLiteral("7.03")));
        const QStringList commands = MeterCommandLog(log);
        const qsizetype next = commands.indexOf(QStringLiteral(":NEXTR"));
        QVERIFY(next > 0);
        QCOMPARE(commands.value(next + 1), after);
        // After the retries the loop goes on with ":NEXTR" (the end of a
        // paused block spoils one ":LASTR" answer more).
        const qsizetype last = commands.lastIndexOf(QStringLiteral(":LASTR"));
        if (last > 0)
            QCOMPARE(commands.value(last + 1), QStringLiteral(":NEXTR"));
        QVERIFY(commands.contains(QStringLiteral(":LOGGR54414E4B")));
    }

    // Delete a range of the list (every lot in it), then all lots.
    void deleteRangeThenAll()
    {
        ScriptedPrompts script;
        Fprinter* f = start(kLots);
        QVERIFY(f);
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        lotList().SetSelection(2, 1, 4, 4);
        Globals::SheetOperation = 4;
        {
            dialogs::RQ988Operations d(f);
            QVERIFY(d.SheetOption[0]->isEnabled());
            d.SheetOption[0]->click();
            script.answer(Mb::No);
            d.ClearPrintCmd->click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
            QCOMPARE(listedNames().size(), 5);
        }
        {
            dialogs::RQ988Operations d(f);
            d.SheetOption[0]->click();
            script.answer(Mb::Yes);
            d.ClearPrintCmd->click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        QCOMPARE(listedNames(), (QStringList{"TANK", "PH B"}));
        QVERIFY(Globals::PortableConnected);
        QCOMPARE(f->status->text(), D(37));
        {
            dialogs::RQ988Operations d(f);
            d.SheetOption[1]->click();
            script.answer(Mb::Yes).answer(Mb::OK, D(41));
            d.ClearPrintCmd->click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        QCOMPARE(RQ197X::RQ197XLotCount, int16_t(0));
        QCOMPARE(lotList().TextRC(1, 3), QString());
        QCOMPARE(f->status->text(), D(36));
    }

    // What the meter can list wrongly: the lots that can be listed are,
    // and the user learns how many are left out; a listing that never ends
    // stops.
    void directoryFaults_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("lots");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QStringList>("messages");   // texts the messages contain, in order
        const QString more = Util::FormatMessage(D(520), {QStringLiteral("99"), QStringLiteral("@")});
        QTest::newRow("100 lots") << QStringList{"--rq-lot-count", "100"} << "" << 99
                                  << QStringList{Util::FormatMessage(D(520), {QStringLiteral("99"), QStringLiteral("1")})};
        QTest::newRow("15-character name") << QStringList{} << "ABCDEFGHIJKLMNO:1:0:2,OK:1:0:2" << 1
                                           << QStringList{Util::FormatMessage(D(561), {QStringLiteral("1")})};
        QTest::newRow("endless listing") << QStringList{"--rq-endless-next"} << "A:1:0:2,B:1:1:2" << 99
                                         << QStringList{more.left(more.indexOf(QLatin1Char('@'))), D(562)};
    }
    void directoryFaults()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, lots);
        QFETCH(int, listed);
        QFETCH(QStringList, messages);
        ScriptedPrompts script;
        Fprinter* f = fx.portableOverPty(QStringLiteral("RQ 1979"), QStringList{"--lots", lots} + options);
        QVERIFY(f);
        for (const QString& m : messages)
            script.answer(Mb::OK, m);
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        PortableFixture::checkConnected(f);
        QCOMPARE(int(RQ197X::RQ197XLotCount), listed);
    }

    // Failures that end the connection: told once, the window idle.
    void failures_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("lots");
        QTest::addColumn<int>("message");
        QTest::newRow("silent meter") << QStringList{"--silence", "-1"} << "A:1:0:2" << 25;
        QTest::newRow("no lots") << QStringList{} << "" << 41;
        QTest::newRow("another model") << QStringList{"--report-model", "RQ 1977"} << "A:1:0:2" << 122;
    }
    void failures()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, lots);
        QFETCH(int, message);
        ScriptedPrompts script;
        Fprinter* f = fx.portableOverPty(QStringLiteral("RQ 1979"), QStringList{"--lots", lots} + options);
        QVERIFY(f);
        script.answer(Mb::OK, D(message));
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        PortableFixture::checkIdle(f);
        QVERIFY(!f->MSComm1->PortOpen());
        QVERIFY(!f->DelLotCmd->isEnabled());
    }

    // A lot shorter than its size shows what came and says what is missing;
    // a lot time-stamped after 2038 is listed with its date.
    void shortAndLateLot()
    {
        ScriptedPrompts script;
        Fprinter* f = fx.portableOverPty(QStringLiteral("RQ 1979"),
                                         {"--lots", "LATE:1:0:5:2500000000", "--rq-short-lot", "2"});
        QVERIFY(f);
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(RQ197X::RQ197XLots[1].Date.year(), 2049);
        QCOMPARE(lotList().TextRC(1, 1),
                 QStringLiteral("  ") + basic::FormatDate(basic::ToSerial(RQ197X::RQ197XLots[1].Date), QStringLiteral("Short Date")));
        // A link planted where the lot file goes is replaced, never followed.
        const QString victim = fx.folder() + QStringLiteral("victim.txt");
        {
            QFile v(victim);
            QVERIFY(v.open(QIODevice::WriteOnly));
            v.write("keep");
        }
        QVERIFY(QFile::link(victim, fx.folder() + QStringLiteral("temp.tmp")));
        script.answer(Mb::OK, Util::FormatMessage(D(565), {QStringLiteral("3"), QStringLiteral("5")}));
        Flot197X* w = download(f, 1, script);
        QVERIFY2(w, qPrintable(script.report()));
        QCOMPARE(w->Sheet1->LastRow(), 3);
        QVERIFY(Globals::PortableConnected);
        QFile v(victim);
        QVERIFY(v.open(QIODevice::ReadOnly));
        QCOMPARE(v.readAll(), QByteArray("keep"));
        const QFileInfo lotFile(fx.folder() + QStringLiteral("temp.tmp"));
        QVERIFY(!lotFile.isSymLink());
        QCOMPARE(lotFile.size(), qint64(338 + 3 * 32));
    }

    // A meter whose ":NEXTR" never ends: the listing and the lot stop at
    // their bounds and say so; the lot shows the readings its size holds.
    void endlessMeter()
    {
        ScriptedPrompts script;
        Fprinter* f = fx.portableOverPty(QStringLiteral("RQ 1979"), {"--lots", "LOOP:1:1:3", "--rq-endless-next"});
        QVERIFY(f);
        const QString more = Util::FormatMessage(D(520), {QStringLiteral("99"), QStringLiteral("@")});
        script.answer(Mb::OK, more.left(more.indexOf(QLatin1Char('@')))).answer(Mb::OK, D(562));
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        PortableFixture::checkConnected(f);
        script.answer(Mb::OK, D(563));
        Flot197X* w = download(f, 1, script);
        QVERIFY2(w, qPrintable(script.report()));
        QCOMPARE(w->Sheet1->LastRow(), 3);
        QCOMPARE(w->Sheet1->TextRC(3, 3), regional(QStringLiteral("-8.0")));
        QVERIFY(Globals::PortableConnected);
    }

    // Disconnect while a lot comes: the transfer ends through its failure
    // path without a message, no window opens, the link is closed and the
    // status panel says that the user stopped it.
    void disconnectDuringTransfer()
    {
        ScriptedPrompts script;
        Fprinter* f = start({{QStringLiteral("BIG"), 1, 1, 400}},
                            {QStringLiteral("--rq-lot-block"), QStringLiteral("32"), QStringLiteral("--latency"),
                             QStringLiteral("100")});
        QVERIFY(f);
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        lotList().SetActiveCell(1, 1);
        bool clicked = false;
        QTimer::singleShot(2000, f, [&] {
            clicked = Globals::PortableConnected;
            f->b_connect->click();
        });
        f->b_getlot->click();
        QVERIFY(clicked);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(OpenWindows<Flot197X>().isEmpty());
        PortableFixture::checkIdle(f, 536);
        QVERIFY(!f->MSComm1->PortOpen());
    }
};

QTEST_MAIN(RQ197XLotPtyTest)
#include "tst_rq197xlotpty.moc"
