// The 24-bit data checksum: the register steps and which cells enter it.
#include "workbook/Checksum.h"

#include "platform/basic/RuntimeError.h"

#include <QHash>
#include <QTest>

using workbook::ComputeSheetChecksum;

namespace {

// A sheet as a map of entries; a cell listed in `failing` cannot be read.
struct FakeSheet {
    // Keyed by row, then column, both counted from 1 as on the sheet.
    QHash<QPair<int, int>, QString> cells;
    QSet<QPair<int, int>> failing;
    int lastRow = 0;
    int lastCol = 0;
    int codePage = 1252;
    // Grows the used range along with the cell. Tests that assign to cells directly leave lastRow
    // and lastCol as they were, which is enough when the cell lies inside the range.
    void set(int r, int c, const QString& t)
    {
        cells[{r, c}] = t;
        lastRow = std::max(lastRow, r);
        lastCol = std::max(lastCol, c);
    }
    int32_t checksum() const
    {
        // The sum reads the sheet only through this callback. A cell that was never set comes back
        // as an empty string, while one in failing throws, so the two cases can be compared.
        return ComputeSheetChecksum(
            [this](int r, int c) {
                if (failing.contains({r, c}))
                    throw basic::RuntimeError(1004, QStringLiteral("cannot read"));
                return cells.value({r, c});
            },
            lastRow, lastCol, codePage);
    }
};

// The base sheet that the tests below edit: a header in rows 1 to 9, titles in row 13 and three
// data rows, 15 to 17. Its used range ends at row 17, column 4, and column 4 holds the remarks.
// Cells (4,2) and (5,2) are left unset, so they read as empty until a test fills them.
FakeSheet savedSheet()
{
    FakeSheet s;
    s.set(1, 1, QStringLiteral("8944 - 1.0.0"));
    s.set(3, 1, QStringLiteral("Model:"));
    s.set(3, 2, QStringLiteral("RQ 779"));
    s.set(6, 1, QStringLiteral("Last row:"));
    s.set(6, 2, QStringLiteral("3"));
    s.set(7, 2, QStringLiteral("12/13/2026"));
    s.set(8, 2, QStringLiteral("10:30:00 AM"));
    s.set(9, 1, QStringLiteral("Checksum"));
    s.set(9, 3, QStringLiteral("verified"));
    s.set(13, 1, QStringLiteral("Date"));
    for (int r = 15; r <= 17; ++r) {
        s.set(r, 1, QStringLiteral("12/13/2026"));
        s.set(r, 2, QStringLiteral("10:3%1:00 AM").arg(r - 15));
        s.set(r, 3, QString::number(7.01 + r));
        s.set(r, 4, QStringLiteral("remark %1").arg(r));
    }
    return s;
}

} // namespace

// Each slot with a matching _data slot runs once per row of that table. The register tests call
// the Modulo1 steps directly. The sheet tests go through FakeSheet and either compare two sums or
// rebuild the expected one step by step from ChecksumSeed.
class TestChecksum : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registerStaysWithin24Bits()
    {
        // The register is carried through all 350 additions without a reset, so the range check
        // also covers states built up from earlier values.
        int32_t acc = workbook::ChecksumSeed;
        for (int32_t v : {0, 1, -1, 0x7FFFFFFF, int32_t(0x80000000), 255, -32768})
            for (int i = 0; i < 50; ++i) {
                // The sum is formed unsigned because signed overflow is undefined: 0x7FFFFFFF + 1
                // becomes 0x80000000 and enters as the most negative value.
                Modulo1::ChecksumAddValue(acc, int32_t(uint32_t(v) + uint32_t(i)));   // wraps past the largest value
                QVERIFY(acc >= 0 && acc <= 0xFFFFFF);
            }
    }

    void feedbackWhenTopBitLeaves()
    {
        // Only bit 23, the top bit of the 24-bit register, is set. Adding 0 leaves just the two
        // shifts to act: the first pushes the bit out and brings in the feedback, the second moves
        // that feedback one place left.
        int32_t acc = 0x800000;
        Modulo1::ChecksumAddValue(acc, 0);
        // Top bit leaves on the first shift (feedback), not on the second.
        QCOMPARE(acc, workbook::ChecksumFeedback << 1);
        acc = 0;
        Modulo1::ChecksumAddValue(acc, 1);
        // The value enters first and is then shifted left twice: 1, 2, 4. No top bit leaves, so no
        // feedback mixes in.
        QCOMPARE(acc, 4);
        // Only the low 24 bits of the value enter.
        int32_t a = 0, b = 0;
        // 0x1000005 has bit 24 set above a low part of 5, so it must act exactly like 5.
        Modulo1::ChecksumAddValue(a, 0x1000005);
        Modulo1::ChecksumAddValue(b, 5);
        QCOMPARE(a, b);
    }

    void textEntersItsAnsiCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("ascii") << QStringLiteral("A1") << QList<int>{65, 49};
        // The code must enter as 233; read as a signed byte it would be -23 and give another sum.
        QTest::newRow("above 127 positive") << QStringLiteral("\u00e9") << QList<int>{0xE9};
        QTest::newRow("euro is 0x80") << QStringLiteral("\u20ac") << QList<int>{0x80};
        // An empty text takes no step at all, so the register stays at the seed. Adding the value
        // 0 would still shift it.
        QTest::newRow("empty") << QString() << QList<int>{};
    }
    void textEntersItsAnsiCodes()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, codes);
        // Two registers start from the same seed. One takes the whole text, the other its expected
        // codes one by one, so they agree only if the codes and their order match.
        int32_t byText = workbook::ChecksumSeed, byValue = workbook::ChecksumSeed;
        Modulo1::ChecksumAddText(byText, text, 1252);
        for (int c : codes)
            Modulo1::ChecksumAddValue(byValue, c);
        QCOMPARE(byText, byValue);
    }

    // Texts enter as their bytes in the file's code page: with the Greek
    // code page every Greek letter has its own code.
    void greekTextsEnterTheirOwnCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("alpha beta") << QStringLiteral("\u0391\u03b2") << QList<int>{0xC1, 0xE2};
        QTest::newRow("final sigma, omega with tonos") << QStringLiteral("\u03c2\u03ce") << QList<int>{0xF2, 0xFE};
        QTest::newRow("ascii unchanged") << QStringLiteral("pH 7") << QList<int>{'p', 'H', ' ', '7'};
    }
    void greekTextsEnterTheirOwnCodes()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, codes);
        int32_t byText = workbook::ChecksumSeed, byValue = workbook::ChecksumSeed;
        Modulo1::ChecksumAddText(byText, text, 1253);
        for (int c : codes)
            Modulo1::ChecksumAddValue(byValue, c);
        QCOMPARE(byText, byValue);

        // The two words differ only in their last letter, alpha against beta, which are 0xE1 and
        // 0xE2 in code page 1253. If letters were folded into one replacement character, both
        // sheets would give the same sum.
        FakeSheet a = savedSheet(), b = savedSheet();
        a.codePage = b.codePage = 1253;
        a.cells[{16, 3}] = QStringLiteral("\u0394\u03b5\u03af\u03b3\u03bc\u03b1");
        b.cells[{16, 3}] = QStringLiteral("\u0394\u03b5\u03af\u03b3\u03bc\u03b2");
        QVERIFY(a.checksum() != b.checksum());
    }

    // A sheet written with the Western dictionary keeps the checksum it
    // always had (the value files written so far carry).
    void westernChecksumIsUnchanged()
    {
        FakeSheet s = savedSheet();
        // This cell lies in the summed data area. The Greek delta has no code in page 1252, so the
        // fixed number below also pins how such a letter enters.
        s.cells[{16, 3}] = QStringLiteral("caf\u00e9 \u20ac 5\u00b0C \u0394");
        QCOMPARE(s.checksum(), 10957849);
    }

    void headerOnlySheet()
    {
        // The used range ends at row 9, so no data rows take part. The unset header cells add
        // nothing, and neither does the label in (9,1).
        FakeSheet s;
        s.set(1, 1, QStringLiteral("P"));
        s.set(6, 2, QStringLiteral("0"));
        s.set(9, 1, QStringLiteral("Checksum"));
        int32_t expected = workbook::ChecksumSeed;
        Modulo1::ChecksumAddText(expected, QStringLiteral("P"), 1252);
        // The "0" in (6,2) enters as a number, and this step cannot be dropped, because adding 0
        // still shifts the register.
        Modulo1::ChecksumAddValue(expected, 0);
        QCOMPARE(s.checksum(), expected);
    }

    // Which edits the checksum sees.
    void coveredCells_data()
    {
        // Each row replaces one cell of the base sheet and says whether the sum must move. Labels,
        // the stored sum, its state text and the titles stay out, as does the last used column,
        // here the remarks in column 4.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("changes");
        QTest::newRow("product (1,1)") << 1 << 1 << "8944 - 1.0.1" << true;
        QTest::newRow("model (3,2)") << 3 << 2 << "RQ 776" << true;
        QTest::newRow("instrument (4,2)") << 4 << 2 << "X" << true;
        QTest::newRow("lot (5,2)") << 5 << 2 << "3" << true;
        QTest::newRow("last row (6,2)") << 6 << 2 << "4" << true;
        QTest::newRow("first date (7,2)") << 7 << 2 << "12/14/2026" << true;
        QTest::newRow("first time (8,2)") << 8 << 2 << "10:31:00 AM" << true;
        QTest::newRow("data column 1") << 16 << 1 << "12/14/2026" << true;
        QTest::newRow("data column 3") << 17 << 3 << " 7.02" << true;
        QTest::newRow("label (3,1)") << 3 << 1 << "Modello:" << false;
        QTest::newRow("label (9,1)") << 9 << 1 << "checksum" << false;
        QTest::newRow("stored sum (9,2)") << 9 << 2 << " 123" << false;
        QTest::newRow("state text (9,3)") << 9 << 3 << "changed" << false;
        QTest::newRow("log marker (3,3)") << 3 << 3 << "LOG" << false;
        QTest::newRow("column titles row 13") << 13 << 1 << "Datum" << false;
        QTest::newRow("last used column") << 16 << 4 << "edited remark" << false;
        // Text that is not a number is skipped, which gives the same sum as the unset cell in the
        // base sheet.
        QTest::newRow("non-numeric (5,2) adds nothing") << 5 << 2 << "abc" << false;
    }
    void coveredCells()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, value);
        QFETCH(bool, changes);
        FakeSheet s = savedSheet();
        const int32_t before = s.checksum();
        s.cells[{row, col}] = value;
        // Compares the outcome with the table, so a cell that wrongly enters the sum fails just as
        // one that is wrongly left out.
        QCOMPARE(s.checksum() != before, changes);
    }

    void lotNumberEntersAsValue()
    {
        FakeSheet s = savedSheet();
        const int32_t without = s.checksum();
        s.cells[{5, 2}] = QStringLiteral("3");
        // Same as adding the value 3 at its place in the order, not the digit.
        FakeSheet t = savedSheet();
        // Rebuilds the sum by hand in the order the cells must enter: product, model, lot, last
        // row, first date, first time, then the data row by row. The instrument cell (4,2) is
        // blank here and adds nothing, so it has no step.
        int32_t acc = workbook::ChecksumSeed;
        Modulo1::ChecksumAddText(acc, t.cells.value({1, 1}), 1252);
        Modulo1::ChecksumAddText(acc, t.cells.value({3, 2}), 1252);
        // The number 3 enters, not the character code 51 of the digit.
        Modulo1::ChecksumAddValue(acc, 3);
        Modulo1::ChecksumAddValue(acc, 3);  // (6,2) reads 3
        Modulo1::ChecksumAddText(acc, t.cells.value({7, 2}), 1252);
        Modulo1::ChecksumAddText(acc, t.cells.value({8, 2}), 1252);
        // Data starts at row 15, and c stops before lastCol, so columns 1 to 3 of three rows give
        // nine texts.
        for (int r = 15; r <= t.lastRow; ++r)
            for (int c = 1; c < t.lastCol; ++c)
                Modulo1::ChecksumAddText(acc, t.cells.value({r, c}), 1252);
        QCOMPARE(s.checksum(), acc);
        QVERIFY(s.checksum() != without);
    }

    void unreadableCellAddsNothing()
    {
        FakeSheet s = savedSheet();
        // The reference sum has the cell blank, with all other cells still counted.
        s.cells[{16, 2}] = QString();
        const int32_t blank = s.checksum();
        // The cell now holds text as well as failing, so the sums match only if the error is
        // absorbed and the remaining cells are still read.
        s.cells[{16, 2}] = QStringLiteral("x");
        s.failing.insert({16, 2});
        QCOMPARE(s.checksum(), blank);
    }

    void rowOrderMatters()
    {
        FakeSheet a = savedSheet(), b = savedSheet();
        // Swaps 22.01 and 23.01, so both sheets hold the same texts in a different order. Both
        // keys already exist, so neither lookup inserts and the two references stay valid during
        // the swap.
        std::swap(b.cells[{15, 3}], b.cells[{16, 3}]);
        QVERIFY(a.checksum() != b.checksum());
    }

    void wholeNumberReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "5" << true << 5;
        QTest::newRow("blanks") << " 12 " << true << 12;
        // A half goes to the even neighbour: 2.5 gives 2, where rounding halves up would give 3.
        QTest::newRow("half to even") << "2.5" << true << 2;
        QTest::newRow("negative") << "-7" << true << -7;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("text") << "abc" << false << 0;
        // 3000000000 is above 2147483647, the largest 32-bit signed value, so it is refused and
        // not wrapped.
        QTest::newRow("too big") << "3000000000" << false << 0;
    }
    void wholeNumberReading()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        int32_t v = 0;
        QCOMPARE(workbook::TextToWhole(text, v), ok);
        // After a refusal only the returned flag is checked; the content of v is left open.
        if (ok)
            QCOMPARE(v, value);
    }
};

// The tests need no window, so the main function it creates runs without a GUI application.
QTEST_GUILESS_MAIN(TestChecksum)
#include "tst_checksum.moc"
