// The KTXYZ portables in Portable operation against a simulated meter on an
// in-process line, with the shipped Printer rows: the connect with its lot
// directory (sorted rows, layouts, the 100-lot limit, error answers, no
// lots, reconnecting after a disconnect), Get Lot # into a Flot79X window
// (pH and ISE lots, CAN repeats, short replies, a reply without its end
// character, a reply too long) and a disconnect while the reply is awaited.
#include "CaptionCheck.h"
#include "PortableFixture.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "app/MainWindow.h"
#include "core/ShellGlobals.h"
#include "core/link/BenchGlobals.h"
#include "core/link/LinkGlobals.h"
#include "platform/basic/Regional.h"
#include "platform/book/F1Book.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/ScriptedPrompts.h"
#include "portable/KTXYZPortable.h"
#include "portable/StatusWindows.h"
#include "workbook/Flot79X.h"
#include "workbook/WorkbookGlobals.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

namespace {

QByteArray framed(const QString& payload)
{
    return "\x02" + payload.toLatin1() + "\x03";
}

QString entry(int lot, int samples, int mode)
{
    return QStringLiteral("%1%2%3")
        .arg(lot, 2, 10, QLatin1Char('0'))
        .arg(samples, 4, 10, QLatin1Char('0'))
        .arg(mode, 2, 10, QLatin1Char('0'));
}

// A lot payload: header (13 December 2026 23:00, hourly) and `records`
// records whose reading counts up from 700.
QString lotPayload(int lot, int mode, int announced, int records, const QString& status = QStringLiteral("08"))
{
    QString p = QStringLiteral("%1%2%3")
                    .arg(lot, 2, 10, QLatin1Char('0'))
                    .arg(mode, 2, 10, QLatin1Char('0'))
                    .arg(announced, 4, 10, QLatin1Char('0')) +
                QStringLiteral("261213230000003600  7.000 25.00");
    for (int k = 0; k < records; ++k)
        p += status + QStringLiteral("09C404D2") + QStringLiteral("%1").arg(700 + k, 4, 16, QLatin1Char('0')).toUpper();
    return p;
}

platform::book::F1Book& statusSheet()
{
    return *Fstatus::instance()->FB1Sts;
}

QStringList statusRow(int r)
{
    QStringList out;
    for (int c = 1; c <= 4; ++c)
        out << statusSheet().TextRC(r, c);
    return out;
}

} // namespace

class KtxyzLotWindowTest : public QObject {
    Q_OBJECT

    PortableFixture fx;

    // Portable operation with the model, its meter listing `directory`.
    Fprinter* connectedWith(const QString& model, const QString& directory)
    {
        Fprinter* f = fx.portable(model);
        if (!f)
            return nullptr;
        fx.meter->script(QStringLiteral("LDR"), framed(directory));
        f->b_connect->click();
        return Globals::PortableConnected ? f : nullptr;
    }

    // Get Lot # on status row r with the meter acknowledging `request` and
    // answering the get-lot command with `reply`.
    void getLot(Fprinter* f, int r, const QString& request, const QByteArray& reply)
    {
        fx.meter->script(request, QByteArray(1, 6));
        fx.meter->script(QStringLiteral("---"), reply);
        statusSheet().SetActiveCell(r, 1);
        f->b_getlot->click();
    }

private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("8944-ktxyzlot-"); }
    void init()
    {
        QVERIFY(fx.setUp());
        Globals::TemperatureUnit = 1;
    }
    void cleanup()
    {
        Globals::NoDiscardPrompt = true;
        for (Flot79X* w : OpenWindows<Flot79X>())
            delete w;
        Globals::NoDiscardPrompt = false;
        fx.tearDown();
    }

    // The directory sorted by channel into four columns, whatever layout
    // the model had before; the layout stays after a disconnect.
    void connectListsLots()
    {
        Fprinter* f = fx.portable(QStringLiteral("RQ 794"));
        QVERIFY(f);
        QCOMPARE(statusSheet().MaxCol(), 3);
        QCOMPARE(statusSheet().ColText(1), D(589));
        fx.meter->script(QStringLiteral("LDR"), framed(entry(3, 15, 13) + entry(1, 200, 0)));
        f->b_connect->click();
        PortableFixture::checkConnected(f);
        QCOMPARE(Globals::PortableLotCount, 2);
        QCOMPARE(statusSheet().MaxCol(), 4);
        QCOMPARE(statusSheet().ColText(1), D(263));
        QCOMPARE(statusRow(1), (QStringList{" 1 - pH  ", " pH 0.001 ", "1", "200"}));
        QCOMPARE(statusRow(2), (QStringList{" 2 - ISE ", " mV  ", "3", "15"}));
        QCOMPARE(statusSheet().MaxRow(), 10);
        QVERIFY(!statusSheet().ShowVScrollBar());
        QVERIFY(!f->b_open->isEnabled());
        f->b_connect->click();
        PortableFixture::checkIdle(f);
        QCOMPARE(statusSheet().MaxCol(), 4);
        QCOMPARE(Globals::PortableLotCount, 0);
    }

    // A disconnect closes the port; the next connect opens it again.
    void reconnectAfterDisconnect()
    {
        Fprinter* f = connectedWith(QStringLiteral("KT 704"), entry(1, 20, 1));
        QVERIFY(f);
        f->b_connect->click();
        QVERIFY(!f->MSComm1->PortOpen());
        fx.meter->script(QStringLiteral("LDR"), framed(entry(1, 20, 1) + entry(2, 5, 15)));
        f->b_connect->click();
        PortableFixture::checkConnected(f);
        QCOMPARE(Globals::PortableLotCount, 2);
    }

    // More lots than the list holds: the first 100 listed, the rest told.
    void moreThan100Lots()
    {
        Fprinter* f = fx.portable(QStringLiteral("KT 724"));
        QVERIFY(f);
        QString directory;
        for (int k = 1; k <= 104; ++k)
            directory += entry(k % 100, k, 1);
        fx.meter->script(QStringLiteral("LDR"), framed(directory));
        ScriptedPrompts script;
        script.answer(Mb::OK, QStringLiteral("100"));
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(script.asked().first().message.text.contains(QLatin1String(" 4 ")));
        PortableFixture::checkConnected(f);
        QCOMPARE(Globals::PortableLotCount, 100);
        QCOMPARE(statusSheet().MaxRow(), 100);
        QVERIFY(statusSheet().ShowVScrollBar());
        QCOMPARE(statusRow(100), (QStringList{" 1 - pH  ", " pH 0.01  ", "0", "100"}));
    }

    void connectFailures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<bool>("endSent");
        QTest::newRow("err7 in lower case") << framed(QStringLiteral("err7")) << D(271) << 7 << false;
        QTest::newRow("ERR8") << framed(QStringLiteral("xERR8")) << D(271) << 8 << false;
        QTest::newRow("no lots") << framed(QStringLiteral("ab")) << D(47) << 0 << true;
        QTest::newRow("no end character") << QByteArray("\x02" "0100200") << D(25) << 0 << false;
        QTest::newRow("no reply") << QByteArray() << D(25) << 0 << false;
        // More than twice the lots a directory keeps: no directory (a meter
        // that never stops is read no longer than that).
        QString tooLong;
        for (int k = 1; k <= 201; ++k)
            tooLong += entry(k % 100, k, 1);
        QTest::newRow("longer than any directory") << framed(tooLong) << D(25) << 0 << false;
    }
    void connectFailures()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(int, errorCode);
        QFETCH(bool, endSent);
        Fprinter* f = fx.portable(QStringLiteral("KT 754"));
        QVERIFY(f);
        fx.meter->script(QStringLiteral("LDR"), reply);
        ScriptedPrompts script;
        script.answer(Mb::OK, message);
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        PortableFixture::checkIdle(f);
        QCOMPARE(int(Globals::CommErrorCode), errorCode);
        QCOMPARE(fx.meter->commands.contains(QStringLiteral("END")), endSent);
        QVERIFY(!f->MSComm1->PortOpen());
    }

    // A pH lot and an ISE lot in their windows.
    void downloadWindows_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("title3");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QStringList>("row2");
        QTest::newRow("mode 1") << 1 << "MLP007" << 9 << " pH " << "Ch.1 - pH "
                                << QStringList{"7.01", "123.4", "25.0", "", "7.0", "25.0", ""};
        QTest::newRow("mode 13") << 13 << "MLI007" << 8 << " Rel mV " << "Ch.2 - ISE "
                                 << QStringList{"7.01", "123.4", "25.0", "", "7.0", ""};
    }
    void downloadWindows()
    {
        QFETCH(int, mode);
        QFETCH(QString, request);
        QFETCH(int, columns);
        QFETCH(QString, title3);
        QFETCH(QString, channel);
        QFETCH(QStringList, row2);
        Fprinter* f = connectedWith(QStringLiteral("KT 734"), entry(7, 3, mode));
        QVERIFY(f);
        fx.meter->commands.clear();
        getLot(f, 1, request, framed(lotPayload(7, mode, 3, 3)));
        QCOMPARE(fx.meter->commands, (QStringList{request, QStringLiteral("---")}));
        const QList<Flot79X*> windows = OpenWindows<Flot79X>();
        QCOMPARE(windows.size(), 1);
        Flot79X* w = windows.first();
        QCOMPARE(w->LogType, int16_t(5));
        QCOMPARE(w->LotMode, int16_t(mode));
        QCOMPARE(w->Channel, channel);
        QVERIFY(w->ToBeSaved());
        platform::book::F1Book& sheet = *w->Sheet1;
        QCOMPARE(sheet.MaxCol(), columns);
        QCOMPARE(sheet.ColText(3), title3);
        QCOMPARE(sheet.MaxRow(), 10);
        QCOMPARE(sheet.TextRC(2, 2), QStringLiteral("00:00:00"));
        row2[3] = D(268);
        QStringList cells;
        for (int c = 3; c <= columns; ++c)
            cells << sheet.TextRC(2, c).replace(basic_decimal(), QStringLiteral("."));
        QCOMPARE(cells, row2);
        QVERIFY(sheet.TextRC(4, 3).isEmpty());
        QVERIFY(f->b_getlot->isEnabled());
        QCOMPARE(f->status->text(), D(37));
    }

    // A saved lot opens again through Open after the disconnect, in its own
    // language and in every other: verified, laid out as a lot of its mode,
    // in a window that shows its sheet and its buttons, with the lot's rows
    // and the opening language's headings. The title block carries only
    // markers that read the same in every language; a file written while the
    // lot label read "Lot number" opens too. The status window, the lot
    // window and the reopened one show no placeholder.
    void savedLotReopens_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("lotLabel");   // empty: the dictionary's
        const char* languages[] = {"en", "fr", "it", "gr", "es", "pt"};
        for (const char* a : languages)
            for (const char* b : languages)
                if (qstrcmp(a, b) != 0 || qstrcmp(a, "en") == 0)
                    QTest::addRow("%s to %s", a, b) << QString::fromLatin1(a) << QString::fromLatin1(b) << QString();
        QTest::newRow("older English file to fr") << "en" << "fr" << "Lot number";
        QTest::newRow("older English file to gr") << "en" << "gr" << "Lot number";
    }
    void savedLotReopens()
    {
        QFETCH(QString, saved);
        QFETCH(QString, opened);
        QFETCH(QString, lotLabel);
        fx.writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), QStringLiteral("8944%1.voc").arg(saved));
        ScriptedPrompts script;
        Fprinter* f = connectedWith(QStringLiteral("KT 734"), entry(7, 3, 1));
        QVERIFY(f);
        QCOMPARE(ArkiFunz::ReadDictionaryIni(QStringLiteral("Printer"), QStringLiteral("019"),
                                             fx.folder() + QStringLiteral("/8944%1.voc").arg(saved)),
                 D(19));
        QWidget* statusWindow = Fstatus::instance()->parentWidget() ? Fstatus::instance()->parentWidget()
                                                                     : Fstatus::instance();
        QCOMPARE(statusWindow->windowTitle(), D(19));
        QVERIFY2(PlaceholderTexts(statusWindow).isEmpty(), qPrintable(PlaceholderTexts(statusWindow).join(u'\n')));
        if (!lotLabel.isEmpty())
            Globals::DictTexts[13] = lotLabel;
        getLot(f, 1, QStringLiteral("MLP007"), framed(lotPayload(7, 1, 3, 3)));
        QCOMPARE(OpenWindows<Flot79X>().size(), 1);
        Flot79X* lot = OpenWindows<Flot79X>().first();
        QVERIFY2(PlaceholderTexts(lot).isEmpty(), qPrintable(PlaceholderTexts(lot).join(u'\n')));
        QCOMPARE(lot->Sheet1->ColText(1), D(31));
        const QString valueTitle = lot->Sheet1->ColText(3);
        const QString file = fx.folder() + QStringLiteral("/lot7.xls");
        script.save(file);
        lot->b_save->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        f->b_connect->click();
        QVERIFY(!Globals::PortableConnected);

        ArkiFunz::LoadDictionarySection(QStringLiteral("Printer"), fx.folder() + QStringLiteral("/8944%1.voc").arg(opened),
                                        Globals::DictTexts);
        Globals::ChecksumState = 0;
        script.open(file);
        f->b_open_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::ChecksumState, int16_t(1));
        Flot79X* back = nullptr;
        for (Flot79X* w : OpenWindows<Flot79X>())
            if (w != lot)
                back = w;
        QVERIFY(back);
        QVERIFY(back->subWindow());
        QVERIFY(!back->isHidden());
        for (QWidget* shown : {static_cast<QWidget*>(back->Sheet1), static_cast<QWidget*>(back->b_save),
                               static_cast<QWidget*>(back->b_print), static_cast<QWidget*>(back->b_discard)}) {
            QVERIFY2(shown->isVisibleTo(back->subWindow()), qPrintable(shown->objectName()));
            QVERIFY2(!shown->geometry().isEmpty(), qPrintable(shown->objectName()));
        }
        QCOMPARE(back->LogType, int16_t(6));
        QCOMPARE(back->LotMode, lot->LotMode);
        QCOMPARE(back->Sheet1->MaxCol(), lot->Sheet1->MaxCol());
        QCOMPARE(back->Sheet1->ColText(1), D(31));
        QCOMPARE(back->Sheet1->ColText(3), valueTitle);
        const int last = back->Sheet1->LastRow();
        QCOMPARE(back->Sheet1->TextRC(last, 2), lot->Sheet1->TextRC(3, 2));
        QVERIFY2(PlaceholderTexts(back).isEmpty(), qPrintable(PlaceholderTexts(back).join(u'\n')));
    }

    // A lot window is as tall as its readings, within the main window: a
    // Save (whose header block passes through the sheet) leaves it as it
    // was, and the lot opened again from its file shows its rows whole in a
    // window of the same height, not the empty rows of the grid below them.
    void lotWindowHeightFollowsItsRows()
    {
        ScriptedPrompts script;
        Fprinter* f = connectedWith(QStringLiteral("KT 734"), entry(7, 25, 1));
        QVERIFY(f);
        f->showNormal();
        f->setGeometry(0, 0, 1280, 1000);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        getLot(f, 1, QStringLiteral("MLP007"), framed(lotPayload(7, 1, 25, 25)));
        QCOMPARE(OpenWindows<Flot79X>().size(), 1);
        Flot79X* lot = OpenWindows<Flot79X>().first();
        QCOMPARE(lot->Sheet1->LastRow(), 25);
        const auto rowsHidden = [](const Flot79X* w) {
            const QTableView* view = w->Sheet1->view();
            const int last = w->Sheet1->LastRow() - 1;
            return view->rowViewportPosition(last) + view->rowHeight(last) - view->viewport()->height();
        };
        QTRY_VERIFY2(rowsHidden(lot) <= 0, qPrintable(QString::number(rowsHidden(lot))));
        QMdiSubWindow* frame = lot->subWindow();
        QVERIFY(frame);
        const int height = frame->height();

        const QString file = fx.folder() + QStringLiteral("/tall.xls");
        script.save(file);
        lot->b_save->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        lot->Sheet1->Refresh();
        QCoreApplication::processEvents();
        QCOMPARE(frame->height(), height);

        f->b_connect->click();
        QVERIFY(!Globals::PortableConnected);
        script.open(file);
        f->b_open_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        Flot79X* back = nullptr;
        for (Flot79X* w : OpenWindows<Flot79X>())
            if (w != lot)
                back = w;
        QVERIFY(back);
        QCOMPARE(back->Sheet1->LastRow(), 25);
        QTRY_VERIFY2(rowsHidden(back) <= 0, qPrintable(QString::number(rowsHidden(back))));
        QTRY_COMPARE(back->subWindow()->height(), height);
    }

    // A payload holding CAN is asked for again, at most three times more.
    void canRepeats_data()
    {
        QTest::addColumn<int>("cancelled");
        QTest::addColumn<int>("requests");
        QTest::newRow("once") << 1 << 2;
        QTest::newRow("four times: the last is used") << 4 << 4;
    }
    void canRepeats()
    {
        QFETCH(int, cancelled);
        QFETCH(int, requests);
        Fprinter* f = connectedWith(QStringLiteral("RQ 797"), entry(7, 3, 1));
        QVERIFY(f);
        fx.meter->commands.clear();
        QString withCan = lotPayload(7, 1, 3, 3);
        withCan[60] = QChar(24);
        for (int i = 0; i < cancelled; ++i) {
            fx.meter->script(QStringLiteral("MLP007"), QByteArray(1, 6));
            fx.meter->script(QStringLiteral("---"), framed(withCan));
        }
        getLot(f, 1, QStringLiteral("MLP007"), framed(lotPayload(7, 1, 3, 3)));
        QCOMPARE(int(fx.meter->commands.count(QStringLiteral("MLP007"))), requests);
        QCOMPARE(OpenWindows<Flot79X>().size(), 1);
    }

    // Fewer records than the header announces: the whole ones are shown,
    // the user is told how many are missing, no made-up value appears.
    void missingRecords()
    {
        Fprinter* f = connectedWith(QStringLiteral("KT 704"), entry(7, 5, 1));
        QVERIFY(f);
        ScriptedPrompts script;
        script.answer(Mb::OK, QStringLiteral("2"));
        getLot(f, 1, QStringLiteral("MLP007"), framed(lotPayload(7, 1, 5, 3) + QStringLiteral("0809C4")));
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(script.asked().first().message.text.startsWith(QLatin1String("2 ")));
        const QList<Flot79X*> windows = OpenWindows<Flot79X>();
        QCOMPARE(windows.size(), 1);
        platform::book::F1Book& sheet = *windows.first()->Sheet1;
        QVERIFY(!sheet.TextRC(3, 3).isEmpty());
        for (int r = 4; r <= sheet.MaxRow(); ++r)
            for (int c = 1; c <= sheet.MaxCol(); ++c)
                QVERIFY(sheet.TextRC(r, c).isEmpty());
    }

    // More samples than an old fixed table held: every one is in the window.
    void largeLot()
    {
        Fprinter* f = connectedWith(QStringLiteral("KT 704"), entry(7, 1500, 1));
        QVERIFY(f);
        getLot(f, 1, QStringLiteral("MLP007"), framed(lotPayload(7, 1, 1500, 1500, QStringLiteral("00"))));
        const QList<Flot79X*> windows = OpenWindows<Flot79X>();
        QCOMPARE(windows.size(), 1);
        platform::book::F1Book& sheet = *windows.first()->Sheet1;
        QCOMPARE(sheet.MaxRow(), 1500);
        QCOMPARE(sheet.TextRC(1500, 3), QString::number(700 + 1499));
    }

    // Failed replies: the message, the request without a lot number, the
    // link closed, no window.
    void failedReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("ended by silence") << QByteArray("\x02" + lotPayload(7, 1, 3, 3).toLatin1()) << D(25);
        QTest::newRow("longer than the row allows") << framed(lotPayload(7, 1, 3, 3) + QStringLiteral("0")) << D(25);
        QTest::newRow("32 characters") << framed(QString(32, QLatin1Char('0'))) << D(25);
        QTest::newRow("Err7") << QByteArray("\x02" "Err7") << D(271);
    }
    void failedReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        Fprinter* f = connectedWith(QStringLiteral("KT 734"), entry(7, 3, 1));
        QVERIFY(f);
        fx.meter->commands.clear();
        ScriptedPrompts script;
        script.answer(Mb::OK, message);
        getLot(f, 1, QStringLiteral("MLP007"), reply);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(OpenWindows<Flot79X>().isEmpty());
        QCOMPARE(fx.meter->commands.last(), QStringLiteral("MLP"));
        PortableFixture::checkIdle(f);
        QVERIFY(!f->MSComm1->PortOpen());
    }

    // Disconnect pressed while the reader waits for the reply: the download
    // ends without a lot and without a message, sends nothing more and
    // closes the link itself (the port is not closed under the reader); the
    // status panel says that the user stopped it.
    void disconnectWhileWaiting()
    {
        Fprinter* f = connectedWith(QStringLiteral("KT 754"), entry(7, 3, 1));
        QVERIFY(f);
        fx.meter->commands.clear();
        // The window hands control to the event loop in every wait of the
        // download; the click comes once the reply is awaited.
        bool portOpenAtClick = false;
        QTimer waiting;
        waiting.setInterval(0);
        QObject::connect(&waiting, &QTimer::timeout, f, [&] {
            if (!KTXYZCode::LotReplyPending())
                return;
            waiting.stop();
            f->b_connect->click();
            portOpenAtClick = f->MSComm1->PortOpen();
        });
        waiting.start();
        ScriptedPrompts script;
        getLot(f, 1, QStringLiteral("MLP007"), QByteArray());
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(portOpenAtClick);
        QVERIFY(!KTXYZCode::LotReplyPending());
        QVERIFY(OpenWindows<Flot79X>().isEmpty());
        QCOMPARE(fx.meter->commands.last(), QStringLiteral("MLP007"));
        PortableFixture::checkIdle(f, 536);
        QVERIFY(!f->MSComm1->PortOpen());
    }

    // A row beyond the listed lots sends nothing and keeps the link.
    void rowBeyondTheList()
    {
        Fprinter* f = connectedWith(QStringLiteral("KT 704"), entry(7, 3, 1));
        QVERIFY(f);
        fx.meter->commands.clear();
        statusSheet().SetActiveCell(5, 1);
        f->b_getlot->click();
        QVERIFY(fx.meter->commands.isEmpty());
        PortableFixture::checkConnected(f);
    }

    // A reopened lot file is laid out by the window's mode, the temperature
    // title coming from the file.
    void fileLayout_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("titles");   // columns 3 and up
        QTest::newRow("never set: pH") << -1 << QStringList{" pH ", " mV ", "°F", D(267), D(86), D(266), D(33)};
        QTest::newRow("mode 14") << 14 << QStringList{" Rel mV ", " mV ", "°F", D(267), D(86), D(33)};
        QTest::newRow("mode 15") << 15 << QStringList{" ppm ", " mV ", "°F", D(267), D(266), D(33)};
        QTest::newRow("mode 9") << 9 << QStringList{"", "", "", "", "", ""};
    }
    void fileLayout()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, titles);
        QVERIFY(fx.portable(QStringLiteral("KT 704")));
        auto* w = new Flot79X;
        if (mode >= 0)
            w->LotMode = int16_t(mode);
        Globals::FileTempHeader = QStringLiteral("°F");
        KTXYZCode::SetLotFileLayoutRQ79X(w);
        platform::book::F1Book& sheet = *w->Sheet1;
        QCOMPARE(sheet.MaxCol(), 2 + int(titles.size()));
        QCOMPARE(sheet.ColText(1), D(31));
        QStringList shown;
        for (int c = 3; c <= sheet.MaxCol(); ++c)
            shown << (titles.first().isEmpty() ? QString() : sheet.ColText(c));
        QCOMPARE(shown, titles);
        QCOMPARE(sheet.ColWidth(sheet.MaxCol()), mode == 9 ? sheet.ColWidth(8) : 10240);
    }

private:
    static QString basic_decimal();
};

QString KtxyzLotWindowTest::basic_decimal()
{
    return basic::regional().sDecimal;
}

QTEST_MAIN(KtxyzLotWindowTest)
#include "tst_ktxyzlotwindow.moc"
