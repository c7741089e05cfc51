// Log downloads end to end: metersim serves a meter with a generated log on
// a pseudo-terminal, the bench window connects on the real clock, downloads
// the whole memory, and the rows are saved and opened again with their
// checksum intact. One download per record format, the KTXYZ formats
// through the record store into their log sheets.
#include "BenchFixture.h"
#include "MeterSimFixture.h"

#include "core/Globals.h"
#include "bench/Fbench.h"
#include "logs/LogRecords.h"
#include "logs/LogSamples.h"
#include "platform/book/F1Book.h"
#include "platform/comm/MSComm.h"
#include "sim/LogMemory.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Takes one simulated meter per table row through download, save and read-back: download_data()
// lists the meters and Qt Test calls download() once for each. The columns value picks where the
// result is checked, in the workbook when above 0 and in the Globals record arrays when 0. After
// saving, the logButton rows verify the file in a separate Workbook and stop, while the others
// disconnect and reopen it in the same window. The Globals outlive a row, so SheetRow is reset
// before the download that it measures.
class TestLogE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void download_data()
    {
        // Each name and type here must match its QFETCH in download(), and the values of a row
        // follow this order.
        QTest::addColumn<QString>("family");   // metersim family
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("records");      // per record type
        QTest::addColumn<bool>("logButton");   // LOG Download (else Get Log)
        QTest::addColumn<int>("columns");      // columns of a row
        QTest::addColumn<QString>("sheet");    // the name of the old-protocol log sheet
        QTest::newRow("RQ 99X record") << "table" << "RQ 997" << "04" << 12 << true << 10 << "";
        QTest::newRow("old RQ 99X record") << "table" << "RQ 996" << "03" << 12 << true << 5 << "";
        QTest::newRow("old RQ 987 record") << "ktxyz" << "RQ 987" << "1002" << 12 << false << 8 << " RQ 987 ";
        QTest::newRow("old RQ 984 record") << "ktxyz" << "RQ 984" << "1002" << 12 << false << 7 << " RQ 984 ";
        QTest::newRow("old RQ 986 record") << "ktxyz" << "RQ 986" << "1002" << 12 << false << 9 << "RQ 986";
        // The KTXYZ record formats: the whole memory into the record store.
        QTest::newRow("hex record") << "ktxyz" << "RQ 986" << "1103" << 12 << false << 0 << "";
        QTest::newRow("hex record RQ 984") << "ktxyz" << "RQ 984" << "1103" << 12 << false << 0 << "";
        QTest::newRow("pH/mV/ISE records") << "ktxyz" << "RQ 797" << "" << 12 << false << 0 << "";
        QTest::newRow("mixed pH records") << "ktxyz" << "RQ 794" << "" << 12 << false << 0 << "";
        QTest::newRow("conductivity records") << "ktxyz" << "KT 734" << "" << 12 << false << 0 << "";
        QTest::newRow("D.O. records") << "ktxyz" << "KT 754" << "" << 12 << false << 0 << "";
    }
    void download()
    {
        QFETCH(QString, family);
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(int, records);
        QFETCH(bool, logButton);
        QFETCH(int, columns);
        QFETCH(QString, sheet);
        QStringList options{"--log", QString::number(records)};
        if (!firmware.isEmpty())
            options << "--firmware" << firmware;
        // Declared outside the block that holds the window, so the window is destroyed first and
        // the simulator outlives its connection.
        MeterSim sim(family, model, options);
        QVERIFY2(sim.started(), qPrintable(sim.failure()));
        WindowRoad road(model, sim.device());
        MeterSimPrompts prompts;
        // The expected log, generated here from the same model, count and firmware that metersim
        // is given; only its total is compared.
        const sim::LogMemory log = sim::LogMemory::Generate(model, records, firmware);
        {
            bench::Fbench w;
            const QString connectFailure = LoadAndConnect(w, prompts.script);
            QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));
            w.tmr_lcd->stop();
            // A global left over from the previous row; it must start at 0 for the later
            // comparison with records.
            Globals::SheetRow = 0;
            if (logButton)
                w.b_LOG_Download->click();
            else
                w.LogCmd->click();
            // Checked straight after the click, so the download has to be complete when click()
            // returns.
            QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
            QVERIFY(w.MSComm1->PortOpen());
            platform::book::F1Book& book = *w.F1Book1;
            if (columns == 0) {
                // Into the record store, then the log sheets.
                int stored = 0;
                for (int k = 1; k <= Globals::LogRecordArrays; ++k)
                    stored += Globals::LogRecordCounts[k];
                // For RQ 986, for example, 0 is subtracted, so a single lost or doubled record
                // fails the comparison.
                QCOMPARE(stored, log.total() - (model == u"RQ 987" ? log.total() / 4 : 0));
                // Arrays and records count from 1. Which array is filled depends on the model, so
                // the search takes the first with a record and relies on there being one.
                int first = 1;
                while (Globals::LogRecordCounts[first] == 0)
                    ++first;
                QCOMPARE(Globals::LogRecords[first][1].LogDate, QStringLiteral("03/15/2024"));
            } else {
                QCOMPARE(Globals::SheetRow, records);
                for (int r = 1; r <= records; ++r) {
                    QVERIFY2(!book.TextRC(r, 1).isEmpty(), qPrintable(QString::number(r)));
                    // Column 3 may be blank on RQ 986 only; the other models need text there in
                    // every row.
                    QVERIFY2(!book.TextRC(r, 3).isEmpty() || model == u"RQ 986", qPrintable(QString::number(r)));
                    QVERIFY(book.MaxCol() >= columns);
                }
                // The 5-column format is left out; formats with 7 to 10 columns must show this
                // time in row 2.
                if (columns > 5)
                    QCOMPARE(book.TextRC(2, 2), QStringLiteral("08:00:12"));
                // The log sheet's tab is named after the model.
                if (!sheet.isEmpty())
                    QCOMPARE(book.tabBar()->tabText(0), sheet);
            }
            QVERIFY(Globals::DataModified);
            // The first two rows of every sheet.
            auto snapshot = [&book] {
                // Collects six texts per sheet, three columns of two rows. Reading moves the
                // selected sheet, so the current one is put back before returning.
                QStringList rows;
                const int current = book.Sheet();
                for (int k = 1; k <= book.NumSheets(); ++k) {
                    book.SetSheet(k);
                    for (int r = 1; r <= 2; ++r)
                        for (int c = 1; c <= 3; ++c)
                            rows << book.TextRC(r, c);
                }
                book.SetSheet(current);
                return rows;
            };
            // Taken before saving, and required to hold some text, since otherwise the comparison
            // after reopening could match blanks with blanks.
            const QStringList before = snapshot();
            QVERIFY(!before.join(QString()).isEmpty());
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("log.xls"));
            // The path is queued before the save starts, because the script has to answer the
            // dialog while b_save_Click() is still running.
            prompts.script.save(path);
            w.b_save_Click();
            QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
            QVERIFY(QFile::exists(path));
            // The brackets protect the spaces of the name from trimmed(): " RQ 987 " is printed as
            // "[ RQ 987 ]" and compared whole.
            if (!sheet.isEmpty())
                QCOMPARE(ReadBackWithXlrd(path, QStringLiteral("print('[%s]' % b.sheet_by_index(0).name)")).trimmed(),
                         QStringLiteral("[%1]").arg(sheet));

            if (logButton) {
                // The single-sheet workbook of the RQ 99X, read back apart.
                platform::book::Workbook opened, buffer;
                opened.Read(path);
                // Set to 1 first, so a value left by an earlier row cannot decide the result; the
                // verification must leave it at 1.
                Globals::ChecksumState = 1;
                Modulo1::VerifySheetChecksum(opened, buffer);
                QCOMPARE(int(Globals::ChecksumState), 1);
                QCOMPARE(opened.TextRC(1, 1).isEmpty(), false);
                w.hide();
                return;
            }
            // The same button that serves connecting closes the port here, before the file is
            // opened.
            w.b_connect->click();
            QVERIFY(!w.MSComm1->PortOpen());
            Globals::DataModified = false;
            prompts.script.answer(platform::ui::Mb::Yes);   // opening clears the workbook
            prompts.script.open(path);
            w.b_open_Click();
            QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
            QCOMPARE(int(Globals::ChecksumState), 1);
            // The lambda holds a reference to the window's book, so this second call reads the
            // reopened contents.
            QCOMPARE(snapshot(), before);
            w.hide();
        }
    }
};

// The class with Q_OBJECT sits in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestLogE2E)
#include "tst_loge2e.moc"
