// The road of one bench reading through the bench window itself: its Connect
// button, its acquisition clock and Autolog button, its LCD labels and
// workbook; the link installed in the window's slots as the program does.
#include "BenchFixture.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/InstanceMutex.h"
#include "core/InstrumentDatabase.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "bench/BenchHooks.h"
#include "bench/Fbench.h"
#include "core/link/BenchCommands.h"
#include "bench/FbenchLink.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/PortMap.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/BenchTableMeter.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Takes the expected text from the loaded dictionary, so the checks compare entries by number and
// not by wording.
QString D(int n)
{
    return Globals::DictTexts.value(n);
}
} // namespace

// One test takes a single window through a whole session, and each stage builds on the one before:
// the logged rows are saved, the saved file is the one offered to Open, and the last connect
// follows a normal disconnect. A failure early on therefore ends the rest.
class TestFbenchE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roadThroughTheWindow()
    {
        platform::ScopedVirtualClock clock;
        sim::BenchTableMeter meter(simRow(shippedRow(QStringLiteral("PH 647"))));
        WindowRoad road(QStringLiteral("PH 647"), &meter);
        // 20000 ms, so a row is logged every 20 s; written before the window is made and loaded.
        road.writeIni("Bench", "AutoLogDelay", QStringLiteral("20000"));
        QTemporaryDir dir;
        platform::ui::ScriptedPrompts script;

        {
            bench::Fbench w;
            w.Form_Load();
            w.show();
            QCOMPARE(Globals::CurrentModel.trimmed(), QStringLiteral("PH 647"));

            // The Space key on the Connect button neither connects nor
            // disconnects; the next click works as usual.
            QTest::keyClick(w.b_connect, Qt::Key_Space);
            QVERIFY(!w.MSComm1->PortOpen());
            // No wake-up reached the meter either, so the key did not start a connect that then
            // gave up.
            QCOMPARE(meter.wakeUps, 0);

            w.b_connect->click();
            QVERIFY2(script.asked().isEmpty(), qPrintable(script.report()));
            QVERIFY(w.MSComm1->PortOpen());
            QCOMPARE(meter.wakeUps, 1);
            QCOMPARE(w.b_connect->text(), D(4));
            QCOMPARE(w.status->text(), D(31));
            QCOMPARE(w.Text2->text(), QStringLiteral("14:30"));

            w.b_autolog->click();
            QVERIFY(Globals::AutologOn);
            int readings = 0;
            QString before = meter.commands.join(QLatin1Char(' '));
            // Ends as soon as SheetRow reaches 3. The limit only stops a log that never gets
            // there: 167 ticks of 60 ms are 10020 ms, about one reading period, so it allows some
            // 80 s.
            for (int i = 0; i < 167 * 8 && Globals::SheetRow < 3; ++i) {
                clock->advance(bench::TickMs);
                // The test plays the timer's part: it moves the virtual clock one tick and calls
                // the handler itself, so no real time passes.
                w.tmr_lcd_Timer();
                const QString now = meter.commands.join(QLatin1Char(' '));
                // A change in the meter's list of commands marks a reading. The labels are
                // compared only then, when the handler has just shown the reply.
                if (now != before) {
                    ++readings;
                    before = now;
                    QCOMPARE(w.LCD[0]->text(), QStringLiteral("7.0"));
                    QCOMPARE(w.LCD[1]->text(), QStringLiteral("25.0"));
                    QCOMPARE(w.um[0]->text(), QStringLiteral("pH"));
                }
            }
            QVERIFY(readings >= 3);
            QCOMPARE(Globals::SheetRow, 3);
            QVERIFY(Globals::DataModified);
            // The cell's entry is the plain number 7 where the display shows 7.0.
            QCOMPARE(w.F1Book1->EntryRC(3, 3), QStringLiteral("7"));
            w.b_autolog->click();
            QVERIFY(!Globals::AutologOn);

            const QString path = dir.filePath(QStringLiteral("window.xls"));
            script.save(path);
            QCOMPARE(ArkiFunz::SaveSheetAsXls(w.dlg_lot, *w.F1Book1, *w.F1Book2), int16_t(-1));
            platform::book::Workbook opened, buffer;
            opened.Read(path);
            // Set to 1 beforehand and expected to be 1 still after the check. The book is read
            // back from disk, so it is the saved file that is verified and not the window's own
            // copy.
            Globals::ChecksumState = 1;
            Modulo1::VerifySheetChecksum(opened, buffer);
            QCOMPARE(Globals::ChecksumState, int16_t(1));

            // Open while connected: the table-driven file is refused once by
            // a message naming its model, before anything is cleared: the
            // rows stay. The model list stays locked while the meter is
            // connected.
            script.answer(platform::ui::Mb::Yes, D(64))
                .open(path)
                .answer(platform::ui::Mb::OK, Util::FormatMessage(D(596), {QStringLiteral("PH 647")}));
            // Uses up the three scripted answers in order: Yes to D(64), the path for the file
            // dialog, OK to the refusal.
            w.b_open_Click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
            QCOMPARE(Globals::SheetRow, 3);
            QCOMPARE(w.F1Book1->EntryRC(3, 3), QStringLiteral("7"));
            QVERIFY(w.MSComm1->PortOpen());
            QVERIFY(!w.cmb_model->isEnabled());

            // The other half of the Space key check: the port is open now and must stay open.
            QTest::keyClick(w.b_connect, Qt::Key_Space);
            QVERIFY(w.MSComm1->PortOpen());
            w.b_connect->click();
            QVERIFY(!w.MSComm1->PortOpen());
            QCOMPARE(w.b_connect->text(), D(3));
            QCOMPARE(w.status->text(), D(32));
            QCOMPARE(w.LCD[0]->text(), QStringLiteral("----"));
            QVERIFY(w.Text2->text().isEmpty());
            QVERIFY2(script.finished(), qPrintable(script.report()));

            // Connected again, the meter falls silent: one message after the
            // tries of a reading, autolog stopped, the window disconnected.
            w.b_connect->click();
            QVERIFY(w.MSComm1->PortOpen());
            w.b_autolog->click();
            meter.faults.silence.times = -1;
            script.answer(platform::ui::Mb::OK, D(25));
            // Three reading periods at most, 501 ticks or about 30 s; the loop ends once the
            // window has closed the port.
            for (int i = 0; i < 167 * 3 && w.MSComm1->PortOpen(); ++i) {
                clock->advance(bench::TickMs);
                w.tmr_lcd_Timer();
            }
            QVERIFY(!w.MSComm1->PortOpen());
            QVERIFY(!Globals::AutologOn);
            QVERIFY(!w.tmr_lcd->isActive());
            QCOMPARE(w.b_connect->text(), D(3));
            // Another 50 ticks, 3 s, with the handler called although the timer is stopped: a late
            // call must not ask a second message, for which the script holds no answer.
            for (int i = 0; i < 50; ++i) {
                clock->advance(bench::TickMs);
                w.tmr_lcd_Timer();
            }
            QVERIFY2(script.finished(), qPrintable(script.report()));
            w.hide();
        }
    }
};

QTEST_MAIN(TestFbenchE2E)
#include "tst_fbenche2e.moc"
