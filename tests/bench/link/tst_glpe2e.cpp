// Calibration data of a KTXYZ meter end to end: the bench window connects
// to the simulated meter served by metersim on a pseudo-terminal, the
// connect handshake decodes its "GLP" reply into the calibration record,
// and a live reading that flags changed calibration data makes the link
// read and decode it again.
#include "SimBench.h"

#include "core/Globals.h"
#include "bench/BenchClock.h"
#include "bench/Fbench.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "glp/GlpRecord.h"
#include "glp/RQ988GLPFrm.h"
#include "platform/ui/TextBox.h"
#include "platform/basic/Basic.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"

#include <QFile>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>


// Runs two data-driven tests on a bench window joined to a simulated meter. Each row's columns
// become the simulator's arguments and the expected values, SimBench holds the window and the
// scripted prompts, and the checks read what the link left in Globals::GlpData or what the report
// window showed. Prompts are scripted before the click that raises them, and both tests leave by
// clicking b_connect again and hiding the window.
class TestGlpE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void connectAndReread_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("buffer2");
        QTest::addColumn<bool>("reread");
        // Only this row goes on to the reread; the other stops once the connect's decode is
        // checked.
        QTest::newRow("RQ 779") << "RQ 779" << "1103" << "7.00" << true;
        QTest::newRow("RQ 984 new firmware") << "RQ 984" << "1103" << "7.01" << false;
    }
    void connectAndReread()
    {
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(QString, buffer2);
        QFETCH(bool, reread);
        SimBench b(QStringLiteral("ktxyz"), model, {"--firmware", firmware, "--glp-changed-at", "2"});
        MeterSimPrompts& prompts = b.prompts;
        bench::Fbench& w = b.w;
        const QString failed = b.load();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        // A reference to the global record, so the checks below see whatever the link writes later
        // without fetching it again.
        GlpRecord& g = Globals::GlpData;
        // A marker the meter does not report: finding -12.5 afterwards proves that this connect
        // wrote the field, not something that ran before.
        g.PhOffset = QStringLiteral("before");
        w.b_connect->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY(w.MSComm1->PortOpen());
        QCOMPARE(g.CalDate, basic::DateSerial(2003, 3, 15));
        QCOMPARE(g.CalTime, basic::TimeSerial(10, 30, 0));
        QCOMPARE(g.PhOffset, QStringLiteral("-12.5"));
        QCOMPARE(g.BufferCount, int16_t(2));
        QCOMPARE(g.Buffers[2].Value, buffer2);
        // The buffer's date is kept as formatted text, so the expected value goes through the same
        // formatter instead of a literal that would depend on the locale.
        QCOMPARE(g.Buffers[1].Date, basic::FormatDate(basic::DateSerial(2003, 3, 15), "Short Date"));
        QCOMPARE(g.ResolutionText, QStringLiteral("0.01"));

        // The second reading flags changed calibration data: the record is
        // reset and filled again from the meter.
        if (!reread) {
            w.b_connect->click();
            w.hide();
            return;
        }
        // Both fields are spoiled so that the values decoded at connect cannot satisfy the final
        // checks.
        g.PhOffset = QStringLiteral("stale");
        g.BufferCount = 0;
        // Up to three readings, ending early once the offset is back. The flag comes with the
        // second, which leaves one to spare. The result of the wait is not looked at; the
        // comparisons after the loop decide.
        for (int n = 0; n < 3 && g.PhOffset != QLatin1String("-12.5"); ++n) {
            // Cleared before the timer starts, or the wait would end at once on the previous
            // reading's flag.
            Globals::ReadingValid = false;
            w.enable_timer(true);
            WaitUntil([] { return Globals::ReadingValid; }, 5000);
        }
        QCOMPARE(g.PhOffset, QStringLiteral("-12.5"));
        QCOMPARE(g.BufferCount, int16_t(2));
        w.b_connect->click();
        w.hide();
    }

    // The GLP Info button of a connected meter shows the report of the
    // simulator's calibration, and the report prints (to a PDF file here).
    void glpInfoWindow_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("reportLines");
        QTest::newRow("KT 734") << "KT 734" << QStringList{"D110:  KT 734", "D67 ID:  0034", "D131 - pH ", "  D86:  -12.3 mV",
                                                            "  D45:  98.5 % ", "  D85:  7.010 pH ", "  D131 - Rel mV "};
        QTest::newRow("RQ 987") << "RQ 987"
                                << QStringList{"D110:  RQ 987", "D86:  -12.5 mV ", "D45:  98.0 % ", "D85:  4.01 pH ",
                                               "D87:  7.01 pH ", "D84:  3/15/2003", "D83:  10:30", "D44:  2",
                                               "D227: -366 D48"};
    }
    void glpInfoWindow()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, reportLines);
        SimBench b(QStringLiteral("ktxyz"), model, {"--firmware", "1103"});
        MeterSimPrompts& prompts = b.prompts;
        bench::Fbench& w = b.w;
        const QString connectFailure = b.connect();
        QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));
        QVERIFY(w.GLPCmd->isVisible());

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("glp.pdf"));
        platform::ui::PrintDialogAnswer printed;
        printed.outputFileName = pdf;
        QString report;
        // The handler runs while the window is open, inside the click on GLPCmd. It copies the
        // text out before CloseCmd, because no instance is left to ask afterwards.
        prompts.script.modal(
            [&](QWidget* d) {
                auto* glp = qobject_cast<RQ988GLPFrm*>(d);
                QVERIFY(glp && glp->isVisible());
                // KT models write their report to a text box of their own.
                report = model.startsWith(QLatin1String("KT")) ? glp->GLPText79X->text() : glp->GLPText->text();
                glp->PrintCmd->click();
                glp->CloseCmd->click();
            },
            QStringLiteral("RQ988GLPFrm"));
        prompts.script.print(printed);
        w.GLPCmd->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY(!RQ988GLPFrm::instance());
        // Counted rather than searched for, so a report written twice fails too.
        QCOMPARE(report.count(Globals::DictTexts.value(110) + QStringLiteral(":  ")), 1);
        for (const QString& l : reportLines)
            QVERIFY2(report.contains(expand(l)), qPrintable(expand(l) + QStringLiteral(" in\n") + report));
        // QFile gives size 0 for a missing file, so this covers both no file and an empty one. It
        // has to run while dir exists, as its destructor removes the folder.
        QVERIFY(QFile(pdf).size() > 0);
        w.b_connect->click();
        w.hide();
    }

private:
    // "D<n>" in an expected line stands for dictionary entry n.
    static QString expand(const QString& marked)
    {
        QString out = marked;
        QRegularExpression entry(QStringLiteral("D(\\d+)"));
        QRegularExpressionMatch m;
        // Each pass searches from the start again, so "D227: -366 D48" has entry 227 put in first,
        // then entry 48. The loop ends only when no D followed by a digit is left, so an entry's
        // own text must not contain one.
        while ((m = entry.match(out)).hasMatch())
            out.replace(m.capturedStart(), m.capturedLength(), Globals::DictTexts.value(m.captured(1).toInt()));
        return out;
    }
};

QTEST_MAIN(TestGlpE2E)
#include "tst_glpe2e.moc"
