// The graph data model: the sheet loaders (selected block, whole sheet, one
// new row), the cell values, the point times across midnight, the widening of
// the y bounds, the point limit, and the view settings' time scale and
// [Graph] values.
#include "core/Globals.h"
#include "graph/GraphData.h"
#include "graph/ViewSettings.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Regional.h"
#include "platform/book/Workbook.h"
#include "platform/ui/ScriptedPrompts.h"

#include <QTest>

using platform::book::Workbook;
using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

namespace {

constexpr double Day = 46000; // a date serial of 2025

// Writes a row the way the bench rows do: date and time as numbers, values
// as texts.
void putRow(Workbook& b, int row, double date, int h, int m, int s, const QStringList& values)
{
    b.SetNumberRC(row, 1, date);
    b.SetNumberRC(row, 2, basic::TimeSerial(h, m, s));
    for (int i = 0; i < values.size(); ++i)
        b.SetTextRC(row, 3 + i, values[i]);
}

// Rows first..last one minute apart, series 1 the row number.
void putRows(Workbook& b, int first, int last)
{
    for (int r = first; r <= last; ++r)
        putRow(b, r, Day, 10, r % 60, 0, {QString::number(r), QStringLiteral("1"), QStringLiteral("2")});
}

void resetModel(int units)
{
    Globals::PlotUnitCount = int16_t(units);
    Globals::GraphPointCount = 0;
    Globals::GraphSource = {};
    for (int n = 1; n <= 4; ++n)
        Globals::SeriesEnabled[n] = 1;
}

} // namespace

class GraphDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        basic::regional() = basic::RegionalSettings{};
        Globals::DictTexts[75] = QStringLiteral("Warning");
        Globals::DictTexts[76] = QStringLiteral("Maximum number of points reached: ");
    }

    void cellValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<double>("value");
        const double none = Globals::NoValue;
        QTest::newRow("number") << "7.50" << "." << 7.5;
        QTest::newRow("decimal comma") << "7,50" << "," << 7.5;
        QTest::newRow("empty") << "" << "." << none;
        QTest::newRow("three dashes") << "---" << "." << none;
        QTest::newRow("four dashes") << "----" << "." << none;
        QTest::newRow("ERR") << "ERR" << "." << none;
        QTest::newRow("Err3 any case") << "eRr3" << "." << none;
        QTest::newRow("other word") << "Over" << "." << 0.0;
        QTest::newRow("negative") << "-3" << "." << -3.0;
    }
    void cellValues()
    {
        QFETCH(QString, text);
        QFETCH(QString, decimal);
        QFETCH(double, value);
        basic::regional().sDecimal = decimal;
        basic::regional().sThousand = decimal == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
        QCOMPARE(Modulo3::ParseCellValue(text), value);
    }

    void timePieces()
    {
        QCOMPARE(Modulo3::HoursOfTime(1.5), 36);
        QCOMPARE(int(Modulo3::MinutesOfTime(0.5 + 61.0 / 1440)), 1);
        QCOMPARE(int(Modulo3::SecondsOfTime(basic::TimeSerial(0, 0, 59))), 59);
        // Rows one second apart never lose a second to the floating point.
        const double start = Day + basic::TimeSerial(9, 0, 0);
        for (int s = 0; s < 4000; ++s)
            QCOMPARE(Modulo3::PointTime(Day, basic::TimeSerial(9, 0, s), start), double(s));
    }

    // Selection rows 5 to 9: points 1 to 5 from row 5; a block of rows 1 to
    // 100 over 40 filled rows stops at the first empty row; the series whose
    // column is outside the block is loaded but switched off.
    void selection()
    {
        Workbook b;
        putRows(b, 1, 40);
        resetModel(3);
        b.SetSelection(5, 3, 9, 4);
        Modulo3::LoadSeriesFromSelection(b);
        QCOMPARE(Globals::GraphPointCount, 5);
        QCOMPARE(Globals::GraphStartTime, Day + basic::TimeSerial(10, 5, 0));
        QCOMPARE(Globals::GraphTimes[1], 0.0);
        QCOMPARE(Globals::GraphTimes[5], 240.0);
        QCOMPARE(Globals::GraphEndTime, 240.0);
        QCOMPARE(Globals::GraphValues[3][5], 2.0);
        QCOMPARE(Globals::SeriesEnabled, (std::array<int16_t, 5>{0, 1, 1, 0, 0}));
        QVERIFY(!Globals::GraphSource.wholeSheet);

        b.SetSelection(1, 1, 100, 6);
        Modulo3::LoadSeriesFromSelection(b);
        QCOMPARE(Globals::GraphPointCount, 40);
    }

    // An empty first row: no point, the starting bounds (0 and 100 from a
    // selection, 0 and 0.1 from the whole sheet), the switches by the count.
    void emptyFirstRow()
    {
        Workbook b;
        putRows(b, 2, 5);
        resetModel(2);
        b.SetSelection(1, 1, 5, 6);
        Modulo3::LoadSeriesFromSelection(b);
        QCOMPARE(Globals::GraphPointCount, 0);
        QCOMPARE(Globals::YMin[1], 0.0);
        QCOMPARE(Globals::YMax[1], 100.0);
        Modulo3::LoadSeriesFromLot(b);
        QCOMPARE(Globals::GraphPointCount, 0);
        QCOMPARE(Globals::YMax[2], 0.1);
        QCOMPARE(Globals::SeriesEnabled, (std::array<int16_t, 5>{0, 1, 1, 0, 0}));
    }

    // 7.00, "---", 7.50: the bounds 5.25 and 8.4 after point 1 stay; a column
    // of "---" and "ERR" only is switched off; a first value of 0 keeps the
    // starting bounds and a later -3 gives -3.75.
    void widening()
    {
        Workbook b;
        putRow(b, 1, Day, 8, 0, 0, {QStringLiteral("7.00"), QStringLiteral("---"), QStringLiteral("0")});
        putRow(b, 2, Day, 8, 0, 10, {QStringLiteral("---"), QStringLiteral("ERR"), QStringLiteral("-3")});
        putRow(b, 3, Day, 8, 0, 20, {QStringLiteral("7.50"), QStringLiteral("Err3"), QStringLiteral("0")});
        resetModel(3);
        b.SetSelection(1, 1, 1, 1);
        Modulo3::LoadSeriesFromLot(b);
        QCOMPARE(Globals::GraphPointCount, 3);
        QCOMPARE(Globals::GraphValues[1][2], Globals::NoValue);
        QCOMPARE(Globals::SeriesHasData[1], int16_t(1));
        QCOMPARE(Globals::YMin[1], 5.25);
        QCOMPARE(Globals::YMax[1], 8.4);
        QCOMPARE(Globals::SeriesEnabled[2], int16_t(0));
        QCOMPARE(Globals::YMin[3], -3.75);
        QCOMPARE(Globals::YMax[3], 0.1);
        QVERIFY(Globals::GraphSource.wholeSheet);
    }

    void midnight()
    {
        Workbook b;
        putRow(b, 1, Day, 23, 59, 50, {QStringLiteral("1")});
        putRow(b, 2, Day + 1, 0, 0, 10, {QStringLiteral("2")});
        putRow(b, 3, Day + 2, 0, 0, 10, {QStringLiteral("2")});
        resetModel(1);
        Modulo3::LoadSeriesFromLot(b);
        QCOMPARE(Globals::GraphTimes[1], 0.0);
        QCOMPARE(Globals::GraphTimes[2], 20.0);
        QCOMPARE(Globals::GraphTimes[3], 86420.0);
    }

    // The point limit: the whole-sheet load and a selection stop at 64000
    // points with the limit message; a selection of exactly 64000 rows loads
    // without it.
    void pointLimit_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("message");
        QTest::newRow("whole sheet") << true << 64001 << true;
        QTest::newRow("selection past the limit") << false << 64005 << true;
        QTest::newRow("selection of 64000 rows") << false << 64000 << false;
    }
    void pointLimit()
    {
        QFETCH(bool, whole);
        QFETCH(int, rows);
        QFETCH(bool, message);
        Workbook b;
        b.SetMaxRow(65536);
        for (int r = 1; r <= rows; ++r) {
            b.SetNumberRC(r, 1, Day);
            b.SetNumberRC(r, 2, 0);
        }
        resetModel(1);
        ScriptedPrompts script;
        if (message)
            script.answer(Mb::OK, QStringLiteral("reached: 64000"));
        if (whole) {
            Modulo3::LoadSeriesFromLot(b);
        } else {
            b.SetSelection(1, 1, rows, 3);
            Modulo3::LoadSeriesFromSelection(b);
        }
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::GraphPointCount, 64000);
        if (message)
            QCOMPARE(script.asked().first().message.title, QStringLiteral("Warning"));
    }

    // New rows: a graph of the whole sheet takes them at their row number; a
    // row 1 after a clear starts a new time origin and bounds; row 64001
    // gives the limit message and changes nothing.
    void rowsOfTheWholeSheet()
    {
        Workbook b;
        putRows(b, 1, 3);
        resetModel(1);
        Modulo3::LoadSeriesFromLot(b);
        putRow(b, 4, Day, 10, 4, 0, {QStringLiteral("40")});
        Modulo2::AddTimeSeriesRow(b, 4);
        QCOMPARE(Globals::GraphPointCount, 4);
        QCOMPARE(Globals::GraphTimes[4], 180.0);
        QCOMPARE(Globals::YMax[1], 48.0);
        // Two rows written before the window heard of the first: both read.
        putRow(b, 5, Day, 10, 5, 0, {QStringLiteral("5")});
        putRow(b, 6, Day, 10, 6, 0, {QStringLiteral("6")});
        Modulo2::AddTimeSeriesRow(b, 6);
        QCOMPARE(Globals::GraphPointCount, 6);
        QCOMPARE(Globals::GraphValues[1][5], 5.0);
        QCOMPARE(Globals::GraphTimes[5], 240.0);
        // A row without a date is no reading.
        Modulo2::AddTimeSeriesRow(b, 7);
        QCOMPARE(Globals::GraphPointCount, 6);

        ScriptedPrompts script;
        script.answer(Mb::OK, QStringLiteral("64000"));
        Modulo2::AddTimeSeriesRow(b, 64001);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::GraphPointCount, 6);

        b.ClearRange(1, 1, 10, 10, 1);
        putRow(b, 1, Day + 1, 7, 0, 0, {QStringLiteral("10")});
        Modulo2::AddTimeSeriesRow(b, 1);
        QCOMPARE(Globals::GraphPointCount, 1);
        QCOMPARE(Globals::GraphStartTime, Day + 1 + basic::TimeSerial(7, 0, 0));
        QCOMPARE(Globals::YMin[1], 7.5);
        QCOMPARE(Globals::YMax[1], 12.0);
    }

    // A graph of a selected block, of another sheet or of another workbook
    // takes no new rows of the bench sheet: points between the block's end
    // and the new row would be those of an older plot.
    void rowsOfAnotherSource_data()
    {
        QTest::addColumn<int>("source");
        QTest::newRow("selected block") << 0;
        QTest::newRow("another sheet") << 1;
        QTest::newRow("another workbook") << 2;
    }
    void rowsOfAnotherSource()
    {
        QFETCH(int, source);
        Workbook bench, lot;
        bench.SetNumSheets(2);
        putRows(bench, 1, 40);
        putRows(lot, 1, 10);
        resetModel(1);
        // An older plot left points 1 to 40 in the arrays.
        Modulo3::LoadSeriesFromLot(bench);
        if (source == 0) {
            bench.SetSelection(10, 1, 12, 3);
            Modulo3::LoadSeriesFromSelection(bench);
        } else if (source == 1) {
            bench.SetSheet(2);
            putRows(bench, 1, 3);
            Modulo3::LoadSeriesFromLot(bench);
            bench.SetSheet(1);
        } else {
            Modulo3::LoadSeriesFromLot(lot);
        }
        const int32_t before = Globals::GraphPointCount;
        putRow(bench, 41, Day, 11, 0, 0, {QStringLiteral("99")});
        Modulo2::AddTimeSeriesRow(bench, 41);
        QCOMPARE(Globals::GraphPointCount, before);
    }

    void timeScaleIndex_data()
    {
        QTest::addColumn<double>("span");
        QTest::addColumn<int>("index");
        QTest::newRow("0 s") << 0.0 << 1;
        QTest::newRow("180 s") << 180.0 << 1;
        QTest::newRow("200 s") << 200.0 << 2;
        QTest::newRow("3600 s") << 3600.0 << 6;
        QTest::newRow("3601 s") << 3601.0 << 7;
        QTest::newRow("7200 s") << 7200.0 << 7;
        QTest::newRow("30 days") << 2592000.0 << 16;
        QTest::newRow("past 30 days") << 2592001.0 << 17;
    }
    void timeScaleIndex()
    {
        QFETCH(double, span);
        QFETCH(int, index);
        QCOMPARE(int(Globals::TimeScaleIndex(span)), index);
    }

    // [Graph] Scale: a number from 1 to 15951 stands; anything else (0 would
    // divide the preview's zoom by zero) is the screen's default.
    void scaleSetting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("scale");
        QTest::newRow("missing, 96 dpi") << "Boh!" << 96.0 << 304;
        QTest::newRow("missing, 120 dpi") << "Boh!" << 120.0 << 380;
        QTest::newRow("empty") << "" << 96.0 << 304;
        QTest::newRow("not a number") << "abc" << 96.0 << 304;
        QTest::newRow("250") << "250" << 96.0 << 250;
        QTest::newRow("0") << "0" << 96.0 << 304;
        QTest::newRow("15951") << "15951" << 96.0 << 15951;
        QTest::newRow("15952") << "15952" << 96.0 << 304;
    }
    void scaleSetting()
    {
        QFETCH(QString, text);
        QFETCH(double, dpi);
        QFETCH(int, scale);
        QCOMPARE(int(graph::GraphScaleSetting(text, dpi)), scale);
    }
};

QTEST_MAIN(GraphDataTest)
#include "tst_graphdata.moc"
