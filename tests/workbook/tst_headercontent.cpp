// The cells of the header block by operation, builder and model.
#include "workbook/HeaderContent.h"

#include "core/Globals.h"

#include <QTest>

using workbook::HeaderCell;
using workbook::HeaderInput;

namespace {

// Finds the first cell at a position. A cell written with empty text and a cell never written both
// return an empty string, so callers that care about the difference must pass present, which is
// set in either case.
QString cellText(const QVector<HeaderCell>& cells, int r, int c, bool* present = nullptr)
{
    for (const HeaderCell& cell : cells)
        if (cell.row == r && cell.col == c) {
            if (present)
                *present = true;
            return cell.text;
        }
    if (present)
        *present = false;
    return {};
}

// Gives each text its own number, such as D007 for entry 7, so an expected value names the
// dictionary entry it came from. The two checksum labels get the real word, which the tests look
// for in cell (9, 1).
void fillDictionary()
{
    for (int i = 1; i <= Globals::DictTextCount; ++i)
        Globals::DictTexts[i] = QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0'));
    Globals::DictTexts[118] = Globals::DictTexts[139] = QStringLiteral("Checksum");
}

} // namespace

// The builder takes a HeaderInput and returns a list of cells, so these tests need neither a
// workbook nor a bench, only the dictionary texts.
class TestHeaderContent : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Once is enough, as no test here changes the dictionary.
    void initTestCase() { fillDictionary(); }

    void benchBlock()
    {
        HeaderInput in;
        in.productLine = QStringLiteral("8944 - 1.0");
        // The surrounding spaces are deliberate: cell (3, 2) must hold the trimmed name.
        in.model = QStringLiteral("  RQ 9144 ");
        in.lastRow = 5;
        in.firstDate = QStringLiteral("2026/12/13");
        in.firstTime = QStringLiteral("10:30:00");
        in.columnTitles = {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("pH")};
        // State 2 selects text D116, expected in cell (9, 3).
        in.checksumState = 2;
        const auto cells = workbook::HeaderBlockCells(in);
        QCOMPARE(cellText(cells, 1, 1), QStringLiteral("8944 - 1.0"));
        QCOMPARE(cellText(cells, 3, 1), QStringLiteral("D110"));
        QCOMPARE(cellText(cells, 3, 2), QStringLiteral("RQ 9144"));
        QCOMPARE(cellText(cells, 6, 2), QStringLiteral("5"));
        QCOMPARE(cellText(cells, 9, 1), QStringLiteral("Checksum"));
        QCOMPARE(cellText(cells, 9, 3), QStringLiteral("D116"));
        QCOMPARE(cellText(cells, 13, 3), QStringLiteral("pH"));
        // Starts as true, so that the check proves the lookup set it to false.
        bool present = true;
        cellText(cells, 3, 3, &present);
        QVERIFY2(!present, "(3,3) is not written for models outside the marker table");
        cellText(cells, 4, 1, &present);
        QVERIFY(!present);
        // The first date and time and the state text are entries, the rest text.
        for (const HeaderCell& c : cells)
            QCOMPARE(c.asEntry, (c.row == 7 || c.row == 8 || c.row == 9) && (c.col == 2 || c.col == 3) && !(c.row == 9 && c.col == 2));
        // (9,3) comes last: the builder writes it after row 13.
        QCOMPARE(cells.last().row, 9);
        QCOMPARE(cells.last().col, 3);
    }

    // Cell (3, 3) has three outcomes: the marker D286, an empty text, or not written at all. Which
    // input decides depends on the model: the layout kind for Y644, rq988SheetMode for RQ 986 and
    // RQ 988, and sheetMode for the others that write the cell.
    void logMarker_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<int>("sheetMode");
        QTest::addColumn<int>("rq988SheetMode");
        QTest::addColumn<int>("yxxKind");
        QTest::addColumn<QString>("expected");   // "-" for not written
        QTest::newRow("Y644 second layout") << "Y644" << false << 0 << 0 << 2 << "D286";
        QTest::newRow("Y644 first layout") << "Y644" << false << 0 << 0 << 1 << "";
        QTest::newRow("RQ 794 log") << "RQ 794" << false << 2 << 0 << 0 << "D286";
        // The single-sheet builder marks only mode 2, whereas the multi-sheet rows below also mark
        // mode 4.
        QTest::newRow("RQ 794 opened log is not 2") << "RQ 794" << false << 4 << 0 << 0 << "";
        QTest::newRow("RQ 986 RQ988 log") << "RQ 986" << false << 2 << 2 << 0 << "D286";
        QTest::newRow("RQ 986 SheetMode alone") << "RQ 986" << false << 2 << 1 << 0 << "";
        QTest::newRow("other model") << "RQ 9144" << false << 2 << 2 << 2 << "-";
        // The multi-sheet builder writes the cell even for RQ 9144, which the single-sheet builder
        // skips in the row above.
        QTest::newRow("multi log") << "RQ 9144" << true << 2 << 0 << 0 << "D286";
        QTest::newRow("multi opened log") << "KT 704" << true << 4 << 0 << 0 << "D286";
        QTest::newRow("multi live") << "KT 704" << true << 1 << 0 << 0 << "";
        QTest::newRow("RQ 988 log") << "RQ 988" << true << 1 << 2 << 0 << "D286";
        QTest::newRow("RQ 988 opened log") << "RQ 988" << true << 1 << 4 << 0 << "D286";
        QTest::newRow("RQ 988 live, SheetMode 2") << "RQ 988" << true << 2 << 1 << 0 << "";
    }
    void logMarker()
    {
        QFETCH(QString, model);
        QFETCH(bool, multi);
        QFETCH(int, sheetMode);
        QFETCH(int, rq988SheetMode);
        QFETCH(int, yxxKind);
        QFETCH(QString, expected);
        HeaderInput in;
        in.model = model;
        in.multiSheet = multi;
        in.sheetMode = sheetMode;
        in.rq988SheetMode = rq988SheetMode;
        in.yxxLayoutKind = yxxKind;
        bool present = false;
        const QString t = cellText(workbook::HeaderBlockCells(in), 3, 3, &present);
        // Turns a missing cell into "-", so that it cannot pass for an empty one.
        QCOMPARE(present ? t : QStringLiteral("-"), expected);
    }

    // The extra lot cells depend on both model and builder. KT 724 gets a label and the lot mode,
    // 4, in row 5; RQ 53377 gets the tag and name of its lot, but nothing for lot 0; the
    // multi-sheet builder adds none of them.
    void portableCells_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<int>("lot");
        QTest::addColumn<QString>("r5c3");
        QTest::addColumn<QString>("r5c4");
        QTest::addColumn<QString>("r6c3");
        QTest::newRow("lot mode model") << "KT 724" << false << 3 << "D150" << "4" << "-";
        QTest::newRow("tag logger") << "RQ 53377" << false << 2 << "D187:  TAG2" << "-" << "D188:  Name2";
        QTest::newRow("tag logger lot 0") << "RQ 53377" << false << 0 << "-" << "-" << "-";
        QTest::newRow("multi-sheet builder") << "KT 724" << true << 3 << "-" << "-" << "-";
        QTest::newRow("other model") << "RQ 50914" << false << 3 << "-" << "-" << "-";
    }
    void portableCells()
    {
        QFETCH(QString, model);
        QFETCH(bool, multi);
        QFETCH(int, lot);
        QFETCH(QString, r5c3);
        QFETCH(QString, r5c4);
        QFETCH(QString, r6c3);
        HeaderInput in;
        in.portable = true;
        in.multiSheet = multi;
        in.model = model;
        in.lotNumber = lot;
        in.headerLotMode = 4;
        in.instrumentId = QStringLiteral(" ID7 ");
        // Tag and name carry the lot number, so lot 2 has to show up as TAG2 and Name2.
        in.lotTag = QStringLiteral("TAG%1").arg(lot);
        in.lotName = QStringLiteral("Name%1").arg(lot);
        in.checksumState = 3;
        const auto cells = workbook::HeaderBlockCells(in);
        // Reads a cell with "-" standing for one that was not written, as in the data table.
        auto get = [&](int r, int c) {
            bool p = false;
            const QString t = cellText(cells, r, c, &p);
            return p ? t : QStringLiteral("-");
        };
        QCOMPARE(get(3, 1), QStringLiteral("D135"));
        QCOMPARE(get(4, 1), QStringLiteral("D144"));
        QCOMPARE(get(4, 2), QStringLiteral("ID7"));
        QCOMPARE(get(5, 1), QStringLiteral("D013"));
        QCOMPARE(get(5, 2), QString::number(lot));
        // The log marker is absent in every portable row, whichever builder is used.
        QCOMPARE(get(3, 3), QStringLiteral("-"));
        QCOMPARE(get(5, 3), r5c3);
        QCOMPARE(get(5, 4), r5c4);
        QCOMPARE(get(6, 3), r6c3);
        QCOMPARE(get(9, 1), QStringLiteral("Checksum"));
        QCOMPARE(get(9, 3), QStringLiteral("D140"));
    }

    // The second argument switches to another set of texts: state 1 gives D115 without it and D131
    // with it. State 0 has no text, so the result is empty.
    void stateTexts()
    {
        QCOMPARE(workbook::ChecksumStateText(1, false), QStringLiteral("D115"));
        QCOMPARE(workbook::ChecksumStateText(1, true), QStringLiteral("D131"));
        QCOMPARE(workbook::ChecksumStateText(2, true), QStringLiteral("D130"));
        QCOMPARE(workbook::ChecksumStateText(3, false), QStringLiteral("D117"));
        QCOMPARE(workbook::ChecksumStateText(0, false), QString());
    }
};

// A core application is enough, since header cells are plain data and nothing is displayed.
QTEST_GUILESS_MAIN(TestHeaderContent)
#include "tst_headercontent.moc"
