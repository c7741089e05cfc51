// Photometer sheet layouts, reading rows, the reading on the LCD, the
// autolog states and the Plot button's method check.
#include "PhotometerBench.h"

#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "families/photometer/PhotometerConnect.h"
#include "families/photometer/PhotometerSample.h"
#include "families/photometer/PhotometerSheet.h"
#include "platform/basic/Basic.h"
#include "workbook/WorkbookGlobals.h"
#include "core/PhotometerGlobals.h"

#include <QtTest>

using namespace Modulo1;

// Lays out photometer sheets on a bench window and compares the cells, widths, captions and LCD
// texts it ends up with. Each test builds its own PhotometerBench for a model; where a sheet is
// needed, SetupFamilySheet runs before rows are written or searched. The sample itself travels
// through the Yxx variables and the Globals settings, which outlive a bench, so a test sets the
// ones it depends on before the call. Slots ending in _data supply the rows that the slot of the
// same name fetches by column name.
class TestPhotometerSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layouts_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("logMark");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("lastWidth");
        QTest::addColumn<int>("layoutKind");
        QTest::newRow("644 reading") << "Y644" << 1 << false << 7 << 5120 << 1;
        // The log mark alone turns kind 1 from 7 columns into 9, while YxxLayoutKind still becomes
        // 1, so the column count cannot be derived from the kind.
        QTest::newRow("644 kind 1 on a log sheet") << "Y644" << 1 << true << 9 << 6120 << 1;
        QTest::newRow("644 log") << "Y644" << 2 << false << 9 << 6120 << 2;
        QTest::newRow("502 reading") << "RQ 50277" << 1 << false << 7 << 15360 << 1;
        QTest::newRow("502 kind 1 on a log sheet") << "RQ 50277" << 1 << true << 9 << 10240 << 1;
        // Here the marked sheet and kind 2 differ: 9 columns against 10, both ending in a column
        // 10240 wide.
        QTest::newRow("502 log") << "RQ 50277" << 2 << false << 10 << 10240 << 2;
        // The other families: the reading layout whatever the kind; the
        // layout kind of the sheet before stays.
        QTest::newRow("944 after a 644 log") << "Y944" << 1 << true << 7 << 10240 << 2;
        QTest::newRow("944 kind 2") << "Y944" << 2 << false << 7 << 10240 << 2;
    }
    void layouts()
    {
        QFETCH(QString, model);
        QFETCH(int, kind);
        QFETCH(bool, logMark);
        QFETCH(int, columns);
        QFETCH(int, lastWidth);
        QFETCH(int, layoutKind);
        PhotometerBench b(model);
        // Starting from 2 lets both outcomes show: a row expecting 1 proves the set-up wrote the
        // kind, and the 944 rows expecting 2 prove it left it alone.
        Globals::YxxLayoutKind = 2;
        if (logMark)
            b.window.book.SetTextRC(3, 3, PhotometerBench::D(286));
        SetupFamilySheet(b.window, int16_t(kind));
        QCOMPARE(b.window.book.MaxCol(), columns);
        // The column count doubles as the index of the last column, since columns count from 1.
        QCOMPARE(b.window.book.ColWidth(columns), lastWidth);
        QCOMPARE(b.window.book.ColText(columns), PhotometerBench::D(24));
        QCOMPARE(b.window.book.ColText(3), PhotometerBench::D(107));
        QCOMPARE(b.window.book.ColText(4), PhotometerBench::D(108));
        QCOMPARE(int(Globals::YxxLayoutKind), layoutKind);
        QVERIFY(b.window.book.EnableProtection());
        // Only the 502 log row reaches this check.
        if (columns == 10)
            QCOMPARE(b.window.book.ColText(7), PhotometerBench::D(395));
    }

    // Family 502 widens the workbook and its panel by the screen.
    void wideSheet_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("width");
        // The sheet width goes up in steps and may exceed the screen: 12000 gives 12200.
        QTest::newRow("9999") << 9999 << 9600;
        QTest::newRow("12000") << 12000 << 12200;
        QTest::newRow("13000") << 13000 << 14000;
    }
    void wideSheet()
    {
        QFETCH(int, screen);
        QFETCH(int, width);
        PhotometerBench b(QStringLiteral("RQ 50277"));
        // Must be set before SetupFamilySheet, which picks the width from it.
        b.window.screenWidth = screen;
        SetupFamilySheet(b.window, 1);
        QCOMPARE(b.window.sheetWidth, width);
    }

    void readingRows()
    {
        // One sheet is carried through the whole test, so the order of the steps counts: a sample
        // that is not taken, then rows 1, 2 and 3.
        PhotometerBench b(QStringLiteral("Y644"));
        SetupFamilySheet(b.window, 1);
        // A limit of 2 makes the second row the one that fills the sheet.
        Globals::MaxSamples = 2;
        YxxConnectedModel = QStringLiteral("Y644");
        YxxSampleDate = QStringLiteral("12/14/2026");
        YxxSampleTime = QStringLiteral("08:15:30");
        YxxSampleMethod = QStringLiteral("Iron");
        YxxSampleUnit = QStringLiteral("ppm");
        YxxSampleValue = 7.5;
        YxxSampleDecimals = 2;

        // With the flag off nothing is appended: the row counter stays 0 and the book is not
        // marked for saving.
        Globals::YxxManualSample = false;
        AppendReadingRow(b.window);
        QCOMPARE(Globals::SheetRow, 0);
        QVERIFY(!b.window.toBeSaved);

        Globals::YxxManualSample = true;
        AppendReadingRow(b.window);
        auto& book = b.window.book;
        QCOMPARE(book.TextRC(1, 3), basic::Format(7.5, QStringLiteral("#0.00")));
        // Leaves the decimal separator open, as the expected text above comes from the same Format
        // call and could not reveal a wrong digit by itself.
        QVERIFY(book.TextRC(1, 3).startsWith(QLatin1String("7")) && book.TextRC(1, 3).endsWith(QLatin1String("50")));
        QCOMPARE(book.TextRC(1, 4), QStringLiteral("ppm"));
        QCOMPARE(book.TextRC(1, 5), QStringLiteral("Iron"));
        QCOMPARE(book.TextRC(1, 6), QStringLiteral("Y644"));
        QVERIFY(book.TextRC(1, 7).isEmpty());
        QVERIFY(!book.TextRC(1, 1).isEmpty() && !book.TextRC(1, 2).isEmpty());
        QVERIFY(b.window.toBeSaved);
        QCOMPARE(b.window.autologStops, 0);

        // No value: "----"; the row that fills the sheet stops autolog, and
        // a further row is still written.
        YxxSampleValue = NoValue;
        AppendReadingRow(b.window);
        QCOMPARE(book.TextRC(2, 3), QStringLiteral("----"));
        QCOMPARE(b.window.autologStops, 1);
        AppendReadingRow(b.window);
        QCOMPARE(Globals::SheetRow, 3);
        // The stop is repeated for a row past the limit: the count goes 0, 1, 2 over rows 1, 2 and
        // 3.
        QCOMPARE(b.window.autologStops, 2);

        // ShowReading takes the sample variables, not the sheet, so the NoValue set for row 2
        // still shows as dashes.
        ShowReading(b.window);
        QCOMPARE(b.window.lcds[0], QStringLiteral("----"));
        QCOMPARE(b.window.ums[0], QStringLiteral("ppm"));
        QCOMPARE(b.window.lcds[1], QStringLiteral("Iron"));
        YxxSampleValue = 12.3;
        YxxSampleDecimals = 1;
        ShowReading(b.window);
        QCOMPARE(b.window.lcds[0], basic::Format(12.3, QStringLiteral("##0.0")));
    }

    void autologStates()
    {
        PhotometerBench b(QStringLiteral("Y644"));
        SetAutologRunning(b.window);
        QVERIFY(Globals::AutologOn);
        QCOMPARE(b.window.autologCaption, PhotometerBench::D(27));
        QVERIFY(!b.window.enabled.value(Control::b_plot) && !b.window.enabled.value(Control::b_open));
        QCOMPARE(b.window.status, PhotometerBench::D(35));
        SetAutologStopped(b.window);
        QVERIFY(!Globals::AutologOn);
        QCOMPARE(b.window.autologCaption, PhotometerBench::D(5));
        QVERIFY(b.window.enabled.value(Control::b_plot) && b.window.enabled.value(Control::b_connect));
        QCOMPARE(b.window.status, PhotometerBench::D(31));
    }

    void methodColumn_data()
    {
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<bool>("lastColumn");
        QTest::addColumn<bool>("found");
        // A blank method is skipped, so Iron, blank, Iron counts as one method.
        QTest::newRow("one method, a gap") << QStringList{"Iron", "", "Iron"} << false << true;
        QTest::newRow("two methods") << QStringList{"Iron", "Copper"} << false << false;
        QTest::newRow("method title in the last column") << QStringList{"Iron"} << true << false;
    }
    void methodColumn()
    {
        QFETCH(QStringList, methods);
        QFETCH(bool, lastColumn);
        QFETCH(bool, found);
        PhotometerBench b(QStringLiteral("Y644"));
        auto& book = b.window.book;
        SetupFamilySheet(b.window, 1);
        // In the 7-column reading layout the method stands in column 5, and 7 is the last column.
        const int c = lastColumn ? 7 : 5;
        if (lastColumn) {
            // Column 5 loses its title so that the method title is found in column 7 alone.
            book.SetColText(5, QStringLiteral("x"));
            book.SetColText(7, PhotometerBench::D(109));
        }
        for (int r = 0; r < methods.size(); ++r) {
            book.SetTextRC(r + 1, 1, QStringLiteral("d"));
            book.SetTextRC(r + 1, c, methods[r]);
            if (!lastColumn)
                book.SetTextRC(r + 1, 6, QStringLiteral("Y644"));
        }
        QCOMPARE(FindColumnByTitle(book), found);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPhotometerSheet)
#include "tst_photometersheet.moc"
