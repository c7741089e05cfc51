// The cell store of a sheet and the book's text table: every edit the
// workbook makes (appending, adding a cell to an earlier row, removing cells
// and rows, moving rows and columns, copying) checked against a plain map of
// the same cells, with rows that move and holes that are closed; and a
// sheet filled to its last row and column through the workbook.
#include "platform/cells/CellStore.h"
#include "platform/cells/TextTable.h"
#include "platform/book/Workbook.h"

#include <QRandomGenerator>
#include <QTest>
#include <map>

using namespace platform::book;

namespace {

using Model = std::map<std::pair<int, int>, double>; // (row, col) -> number

// Compares the store with the model: rows in order and never empty, cells in
// column order with the right columns and values, each found by find().
QString mismatch(const CellStore& store, const Model& model)
{
    Model seen;
    int lastRow = 0;
    for (const auto [row, cells] : store) {
        if (row <= lastRow || cells.empty())
            return QStringLiteral("row %1 out of order or empty").arg(row);
        lastRow = row;
        int lastCol = 0;
        for (const Cell& c : cells) {
            if (c.col() <= lastCol)
                return QStringLiteral("row %1: column %2 out of order").arg(row).arg(c.col());
            lastCol = c.col();
            seen[{row, c.col()}] = c.number;
            if (store.find(row, c.col()) != &c)
                return QStringLiteral("(%1, %2) not found").arg(row).arg(c.col());
        }
    }
    if (seen != model)
        return QStringLiteral("cells differ: %1 stored, %2 expected").arg(seen.size()).arg(model.size());
    if (store.cellCount() != model.size())
        return QStringLiteral("cell count %1, expected %2").arg(store.cellCount()).arg(model.size());
    if (store.lastRow() != (model.empty() ? 0 : model.rbegin()->first.first))
        return QStringLiteral("last row %1").arg(store.lastRow());
    return {};
}

void setNumber(CellStore& store, Model& model, int row, int col, double value)
{
    store.cell(row, col).number = value;
    model[{row, col}] = value;
}

} // namespace

class TestCellStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loggingAppendsInPlace()
    {
        // row after row, cell after cell: one block, no holes, no spare room
        CellStore store;
        Model model;
        for (int row = 1; row <= 2000; ++row)
            for (int col = 1; col <= 12; ++col)
                setNumber(store, model, row, col, row * 100 + col);
        QCOMPARE(mismatch(store, model), QString());
        QCOMPARE(store.blockCells(), store.cellCount());
        // a row written again keeps its place
        setNumber(store, model, 5, 3, -1);
        QCOMPARE(store.blockCells(), store.cellCount());
        QCOMPARE(mismatch(store, model), QString());
    }

    void editsMatchAPlainMap_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("steps");
        QTest::newRow("dense, few rows") << 1u << 8 << 16 << 4000;
        QTest::newRow("sparse, many rows") << 2u << 4000 << 256 << 6000;
        QTest::newRow("log width, earlier rows filled in") << 3u << 300 << 12 << 20000;
        QTest::newRow("whole grid edges") << 4u << kMaxRows << kMaxCols << 3000;
    }

    void editsMatchAPlainMap()
    {
        // Random edits of every kind; after each batch the store holds exactly
        // the model's cells, and its holes never outgrow the cells in use.
        QFETCH(quint32, seed);
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(int, steps);
        QRandomGenerator rng(seed);
        auto pick = [&](int n) { return 1 + int(rng.bounded(quint32(n))); };
        CellStore store;
        Model model;
        for (int step = 0; step < steps; ++step) {
            const int op = int(rng.bounded(100u));
            const int row = pick(rows), col = pick(cols);
            if (op < 55) {
                setNumber(store, model, row, col, step);
            } else if (op < 65) {
                Cell c;
                c.number = -step;
                c.column = 77; // put() keeps the column it is given
                store.put(row, col, c);
                model[{row, col}] = -step;
            } else if (op < 80) {
                QCOMPARE(store.erase(row, col), model.erase({row, col}) == 1);
            } else if (op < 85) {
                const int r2 = std::min(rows, row + pick(8)), c2 = std::min(cols, col + pick(8));
                // removes the odd values of the block, flips the sign of the others
                store.removeCells(row, r2, col, c2, [](int, Cell& c) {
                    if (qint64(c.number) % 2 != 0)
                        return true;
                    c.number = -c.number;
                    return false;
                });
                for (auto it = model.begin(); it != model.end();) {
                    const auto [r, c] = it->first;
                    if (r >= row && r <= r2 && c >= col && c <= c2) {
                        if (qint64(it->second) % 2 != 0) {
                            it = model.erase(it);
                            continue;
                        }
                        it->second = -it->second;
                    }
                    ++it;
                }
            } else if (op < 90) {
                // delete rows row..r2 and move the rows below up
                const int r2 = std::min(rows, row + pick(4) - 1), n = r2 - row + 1;
                store.eraseRows(row, r2);
                store.moveRows(r2 + 1, -n, rows);
                Model moved;
                for (const auto& [k, v] : model)
                    if (k.first < row)
                        moved[k] = v;
                    else if (k.first > r2)
                        moved[{k.first - n, k.second}] = v;
                model.swap(moved);
            } else if (op < 94) {
                // insert rows: the rows from row on move down, the last ones drop out
                const int n = pick(3);
                store.moveRows(row, n, rows);
                Model moved;
                for (const auto& [k, v] : model)
                    if (k.first < row)
                        moved[k] = v;
                    else if (k.first + n <= rows)
                        moved[{k.first + n, k.second}] = v;
                model.swap(moved);
            } else {
                // insert or delete columns in a band of rows
                const int r2 = std::min(rows, row + pick(50)), n = pick(3);
                const bool insert = op < 97;
                if (!insert)
                    store.removeCells(row, r2, col, col + n - 1, [](int, Cell&) { return true; });
                store.moveColumns(row, r2, insert ? col : col + n, insert ? n : -n, cols);
                Model moved;
                for (const auto& [k, v] : model) {
                    const auto [r, c] = k;
                    if (r < row || r > r2 || c < col)
                        moved[k] = v;
                    else if (insert && c + n <= cols)
                        moved[{r, c + n}] = v;
                    else if (!insert && c >= col + n)
                        moved[{r, c - n}] = v;
                }
                model.swap(moved);
            }
            if (step % 500 == 0 || step == steps - 1) {
                QCOMPARE(mismatch(store, model), QString());
                QVERIFY2(store.blockCells() <= 2 * store.cellCount() + 2 * 4096 + 256,
                         qPrintable(QStringLiteral("%1 block cells for %2").arg(store.blockCells()).arg(store.cellCount())));
            }
        }
        // a copy holds the same cells without holes; the original stays
        const CellStore copy = store;
        QCOMPARE(mismatch(copy, model), QString());
        QCOMPARE(copy.blockCells(), copy.cellCount());
        CellStore moved = std::move(store);
        QCOMPARE(mismatch(moved, model), QString());
        QVERIFY(store.empty());
        store = copy;
        setNumber(store, model, 1, 1, 0.5);
        QCOMPARE(mismatch(store, model), QString());
        QVERIFY(copy.cellCount() <= store.cellCount());
    }

    void fillingEarlierRowsInTurnClosesTheHoles()
    {
        // Two rows written in turn, each time the other is not last in the
        // block: the rows move again and again, and the block stays small.
        CellStore store;
        Model model;
        for (int row = 1; row <= 3; ++row)
            setNumber(store, model, row, 1, row);
        for (int col = 2; col <= 256; ++col)
            for (int row : {1, 2, 3})
                setNumber(store, model, row, col, row * 1000 + col);
        QCOMPARE(mismatch(store, model), QString());
        QVERIFY2(store.blockCells() <= 2 * store.cellCount() + 4096 + 3 * 256, qPrintable(QString::number(store.blockCells())));
        // cells put in front of a full row
        for (int row = 10; row <= 400; ++row)
            for (int col = 12; col >= 1; --col)
                setNumber(store, model, row, col, -col);
        for (int row = 10; row <= 400; row += 3)
            QVERIFY(store.erase(row, 6));
        for (int row = 10; row <= 400; row += 3)
            model.erase({row, 6});
        QCOMPARE(mismatch(store, model), QString());
    }

    void textsAreKeptAndRenumbered()
    {
        TextTable texts;
        QCOMPARE(texts.size(), size_t(1));
        QVERIFY(texts.at(0).isEmpty());
        std::vector<QString> added;
        for (int i = 1; i <= 50000; ++i) {
            const QString t = i % 7 == 0 ? QString() : QStringLiteral("Sample %1 µS/cm €").arg(i);
            QCOMPARE(texts.add(t), size_t(i));
            added.push_back(t);
        }
        QCOMPARE(texts.at(1234), QStringView(added[1233]));
        QVERIFY(texts.at(999999).isEmpty());
        const TextTable copy = texts;
        std::vector<quint32> keep(texts.size(), 0);
        for (size_t i = 3; i < keep.size(); i += 3)
            keep[i] = 1;
        texts.keepOnly(keep);
        QCOMPARE(texts.size(), 1 + (keep.size() - 1) / 3);
        for (size_t i = 3; i < keep.size(); i += 3) {
            QCOMPARE(keep[i], quint32(i / 3));
            QCOMPARE(texts.at(keep[i]), QStringView(added[i - 1]));
            QCOMPARE(copy.at(i), QStringView(added[i - 1]));
        }
    }

    void aSheetHoldsEveryRowAndColumn()
    {
        // 65,536 rows through the workbook: the last row and column are
        // stored, read back and survive sorting and a row insert failing.
        Workbook b;
        for (int row = 1; row <= kMaxRows; ++row)
            b.SetNumberRC(row, row % 2 ? 1 : kMaxCols, kMaxRows - row);
        b.SetTextRC(kMaxRows, 2, "last");
        QCOMPARE(b.LastRow(), kMaxRows);
        QCOMPARE(b.LastCol(), kMaxCols);
        QCOMPARE(b.MaxRow(), kMaxRows);
        QCOMPARE(b.bookData().sheets[0].cells.cellCount(), size_t(kMaxRows + 1));
        b.Sort(1, 1, kMaxRows, 1, true, 1, 0, 0);
        QCOMPARE(b.NumberRC(1, 1), 1.0); // the odd rows' values, ascending, empty last
        QCOMPARE(b.NumberRC(kMaxRows / 2, 1), double(kMaxRows - 1));
        QCOMPARE(b.TypeRC(kMaxRows / 2 + 1, 1), int(TypeEmpty));
        QCOMPARE(b.NumberRC(2, kMaxCols), double(kMaxRows - 2));
        QCOMPARE(b.TextRC(kMaxRows, 2), QString("last"));
        QVERIFY_THROWS_EXCEPTION(std::exception, b.InsertRange(1, -1, 1, -1, ShiftRows));
        QCOMPARE(b.TextRC(kMaxRows, 2), QString("last"));
        b.DeleteRange(1, -1, kMaxRows - 1, -1, ShiftRows);
        QCOMPARE(b.LastRow(), 1);
        QCOMPARE(b.TextRC(1, 2), QString("last"));
        QCOMPARE(b.NumberRC(1, kMaxCols), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestCellStore)
#include "tst_cellstore.moc"
