// The measure-mode views of the KTXYZ and RQ 98X models, the warning label
// and the mode menu's ticks, as tables: what the LCD panel, the unit labels
// and the workbook's current sheet show after a change of mode.
#include "KtxyzBench.h"

#include "core/Globals.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "families/ktxyz/KTXYZModeView.h"
#include "families/ktxyz/KTXYZRange.h"
#include "workbook/WorkbookGlobals.h"

#include <QTest>

using namespace benchlink;

// Each test function runs once per row of its _data table. It builds a fresh KtBench, sets the
// globals the tested function reads, makes one call and compares the view with the row, so no row
// depends on the one before it.
class TestKtxyzModeView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the first test function, so the dictionary is filled before
    // any bench is built or any text such as "D181" is compared.
    void initTestCase() { TestView::fillDictionary(); }

    // Before the change the panel shows values "1".."4", units "a".."d" and
    // sheet `from`; "=" means unchanged, "" an empty caption.
    void views_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("prev");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("subtype");
        QTest::addColumn<int>("sheets");      // the workbook's sheet count
        QTest::addColumn<bool>("blanked");
        // Must hold exactly four texts, since views() indexes entries 0 to 3 without looking at
        // the length.
        QTest::addColumn<QStringList>("um");
        QTest::addColumn<int>("sheet");       // 0: unchanged
        using L = QStringList;
        // The sheet count comes last here so that it can default to 5, but it is streamed in fifth
        // place, between subtype and blanked. The streamed order has to follow the addColumn calls
        // above, not the parameter list.
        const auto row = [](const char* name, const char* model, int prev, int mode, int subtype, bool blanked, L um,
                            int sheet, int sheets = 5) {
            QTest::newRow(name) << model << prev << mode << subtype << sheets << blanked << um << sheet;
        };
        const L same{"=", "=", "=", "="};
        row("779 pH resolution change", "RQ 779", 1, 2, 0, true, L{"pH", "D181", "", ""}, 1);
        // An unknown mode of a known model still blanks the four values; only the units and the
        // sheet stay. Compare the last row, where an unknown model leaves the values too.
        row("779 unknown mode", "RQ 779", 1, 3, 0, true, same, 0);
        row("776 mV", "RQ 776", 0, 3, 0, true, L{"mV", "D181", "", ""}, 2);
        row("776 Rel mV", "RQ 776", 3, 4, 0, true, L{"Rel mV", "mV", "D181", ""}, 3);
        // With mode 5 the subtype picks the first unit: 1 gives µS and 2 gives mS, while 0 leaves
        // the label at "a" and still writes the other three.
        row("776 EC uS", "RQ 776", 0, 5, 1, true, L{"µS", "D181", "", ""}, 4);
        row("776 EC unit unknown", "RQ 776", 0, 5, 0, true, L{"=", "D181", "", ""}, 4);
        // This row has three sheets, so sheet 4 does not exist and the workbook stays on sheet 2.
        // The labels change all the same.
        row("776 EC without its sheet", "RQ 776", 0, 5, 2, true, L{"mS", "D181", "", ""}, 0, 3);
        // A step of exactly 8 upwards (1 to 9) keeps the values on the panel, yet units and sheet
        // still follow the new mode. The next row goes 9 to 1, a step of -8, and is blanked.
        row("704 pH to 8 above keeps the values", "KT 704", 1, 9, 0, false, L{"%", "TL", "", ""}, 2);
        row("754 D.O. % back to pH", "KT 754", 9, 1, 0, true, L{"pH", "mV", "TL", ""}, 1);
        row("734 mV", "KT 734", 0, 3, 0, true, L{"Rel mV", "mV", "TL", ""}, 2);
        row("794 Rel mV", "RQ 794", 0, 4, 0, true, L{"Rel mV", "mV", "TL", ""}, 2);
        row("797 ISE", "RQ 797", 0, 5, 0, true, L{"ppm", "mV", "TL", ""}, 3);
        row("734 EC", "KT 734", 0, 6, 0, true, L{"µS", "TL", "", ""}, 3);
        row("734 TDS", "KT 734", 6, 7, 0, true, L{"ppm", "TL", "", ""}, 4);
        // The same target mode as in "724 0 to 8" below, but reached from 6: the step is 2, so the
        // values are blanked here.
        row("734 NaCl", "KT 734", 6, 8, 0, true, L{"%", "TL", "", ""}, 5);
        row("754 D.O. ppm", "KT 754", 9, 10, 0, true, L{"ppm", "TL", "", ""}, 1);
        row("734 mode 11", "KT 734", 0, 11, 0, true, same, 0);
        row("734 mode -1", "KT 734", 0, -1, 0, true, same, 0);
        row("704 first after connect", "KT 704", 255, 1, 0, true, L{"pH", "mV", "TL", ""}, 1);
        // The KT 724 has the labels of the KT 734 for modes 6 to 8 but counts its sheets from 1:
        // EC, TDS and NaCl go to 1, 2 and 3 where the KT 734 goes to 3, 4 and 5.
        row("724 EC", "KT 724", 255, 6, 0, true, L{"µS", "TL", "", ""}, 1);
        row("724 TDS", "KT 724", 6, 7, 0, true, L{"ppm", "TL", "", ""}, 2);
        row("724 NaCl", "KT 724", 6, 8, 0, true, L{"%", "TL", "", ""}, 3);
        row("724 mV is none of its modes", "KT 724", 6, 3, 0, true, same, 0);
        row("724 0 to 8 keeps the values", "KT 724", 0, 8, 0, false, L{"%", "TL", "", ""}, 3);
        row("984 pH", "RQ 984", 255, 0, 0, true, L{"pH", "D181", "", ""}, 1);
        row("984 mV unknown", "RQ 984", 0, 3, 0, true, same, 0);
        row("987 Rel mV", "RQ 987", 0, 4, 0, true, L{"Rel mV", "mV", "D181", ""}, 3);
        row("987 mode 5 unknown", "RQ 987", 0, 5, 0, true, same, 0);
        row("986 ISE", "RQ 986", 0, 5, 0, true, L{"ppm", "mV", "D181", ""}, 4);
        row("986 mode 6 unknown", "RQ 986", 0, 6, 0, true, same, 0);
        // Subtype 0 leaves the first label alone, as on the RQ 776, and with three sheets the
        // current one stays. The next row has three sheets too and does change, because its sheet
        // 2 exists.
        row("981 EC keeps the unit", "RQ 981", 4, 5, 0, true, L{"=", "D181", "", ""}, 0, 3);
        row("981 mV", "RQ 981", 0, 3, 0, true, L{"mV", "D181", "", ""}, 2, 3);
        row("other model: nothing", "RQ 5469", 0, 3, 0, false, same, 0);
    }
    void views()
    {
        QFETCH(QString, model);
        QFETCH(int, prev);
        QFETCH(int, mode);
        QFETCH(int, subtype);
        QFETCH(int, sheets);
        QFETCH(bool, blanked);
        QFETCH(QStringList, um);
        QFETCH(int, sheet);
        // The "RQ 5469" row gets a bench built for the RQ 779, and the next line then puts the
        // name under test into CurrentModel. For the other rows both names are the same.
        KtBench b(model.startsWith(QLatin1String("RQ 5")) ? QStringLiteral("RQ 779") : model);
        Globals::CurrentModel = model;
        // A text of its own for the temperature label, so that rows expecting "TL" are told apart
        // from those expecting the dictionary text "D181".
        Globals::TempUnitLabel = QStringLiteral("TL");
        Globals::PrevReadingMode = int16_t(prev);
        Globals::ReadingMode = int16_t(mode);
        Globals::ModeSubtype = int16_t(subtype);
        b.view.book.SetNumSheets(sheets);
        const int from = 2;
        b.view.book.SetSheet(from);
        // All eight texts differ, so a caption written to the wrong position or left over from
        // another one fails the comparison.
        const std::array<QString, 4> values{"1", "2", "3", "4"}, units{"a", "b", "c", "d"};
        b.view.lcds = values;
        b.view.ums = units;
        KTXYZCode::SetModeView();
        for (int i = 0; i < 4; ++i) {
            // QString compares null and empty as equal, so a blanked caption passes whether it was
            // cleared or set to "".
            QCOMPARE(b.view.lcds[size_t(i)], blanked ? QString() : values[size_t(i)]);
            QCOMPARE(b.view.ums[size_t(i)], um[i] == u"=" ? units[size_t(i)] : um[i]);
        }
        QCOMPARE(b.view.book.Sheet(), sheet == 0 ? from : sheet);
        // The view only reads the two modes. The negative mode of the "734 mode -1" row must also
        // come back as -1 from the 16-bit global.
        QCOMPARE(int(Globals::ReadingMode), mode);
        QCOMPARE(int(Globals::PrevReadingMode), prev);
    }

    void warningLabel_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("shown");
        // The label needs both mode 0 or 1 and bit value 4 in the flags; other bits do not matter.
        // 0x0C is 8+4 and 0x14 is 16+4, so both show it, while 0xFB has every bit of the byte
        // except 4 and hides it.
        QTest::newRow("mode 1, bit 2") << 0x04 << 1 << true;
        QTest::newRow("mode 0, 0C") << 0x0C << 0 << true;
        QTest::newRow("mode 1, 14") << 0x14 << 1 << true;
        QTest::newRow("mode 2") << 0x04 << 2 << false;
        QTest::newRow("mode 3") << 0x04 << 3 << false;
        QTest::newRow("mode 4") << 0x04 << 4 << false;
        QTest::newRow("mode 0, 00") << 0x00 << 0 << false;
        QTest::newRow("mode 1, FB") << 0xFB << 1 << false;
    }
    void warningLabel()
    {
        QFETCH(int, flags);
        QFETCH(int, mode);
        QFETCH(bool, shown);
        KtBench b(QStringLiteral("KT 704"));
        b.view.msgLabel = QStringLiteral("old");
        // The flag and the visibility start opposite to what the row expects, so the test passes
        // only if the call writes both, also when the label is to be hidden.
        b.view.msgLabelVisible = !shown;
        Globals::RQ79XWarning = !shown;
        KTXYZCode::UpdateWarningLabel(flags, int16_t(mode));
        QCOMPARE(Globals::RQ79XWarning, shown);
        QCOMPARE(b.view.msgLabelVisible, shown);
        // Hiding also empties the text; the "old" caption must not survive behind an invisible
        // label.
        QCOMPARE(b.view.msgLabel, shown ? QStringLiteral("D422 !") : QString());
    }

    // The ticks by mode and resolution, in the order Res 0.01, Res 0.1, mV,
    // Rel mV, EC, TDS, NaCl; -1: left as it was.
    void menuChecks_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("resolution");
        QTest::addColumn<QList<int>>("ticks");
        QTest::newRow("pH 0.1") << 0 << 1 << QList<int>{0, 1, 0, 0, 0, 0, 0};
        QTest::newRow("pH 0.01") << 1 << 2 << QList<int>{1, 0, 0, 0, 0, 0, 0};
        // Resolution 3 has no item in the menu, so all seven ticks are cleared rather than left
        // alone.
        QTest::newRow("pH 0.001") << 2 << 3 << QList<int>{0, 0, 0, 0, 0, 0, 0};
        // From here to mode 5 the resolution stays at 2, and the Res 0.01 item must still be
        // unticked: outside the pH modes only the mode's own item is ticked.
        QTest::newRow("mV") << 3 << 2 << QList<int>{0, 0, 1, 0, 0, 0, 0};
        QTest::newRow("Rel mV") << 4 << 2 << QList<int>{0, 0, 0, 1, 0, 0, 0};
        QTest::newRow("mode 5") << 5 << 2 << QList<int>{0, 0, 0, 0, 1, 0, 0};
        QTest::newRow("EC untouched") << 6 << 2 << QList<int>{-1, -1, -1, -1, -1, -1, -1};
        QTest::newRow("D.O. untouched") << 10 << 2 << QList<int>{-1, -1, -1, -1, -1, -1, -1};
        QTest::newRow("negative untouched") << -1 << 2 << QList<int>{-1, -1, -1, -1, -1, -1, -1};
    }
    void menuChecks()
    {
        QFETCH(int, mode);
        QFETCH(int, resolution);
        QFETCH(QList<int>, ticks);
        // The bench must be new for each row, because the "untouched" rows compare against the -1
        // that its menu entries start with.
        KtBench b(QStringLiteral("RQ 776"));
        Globals::ReadingMode = int16_t(mode);
        Globals::PhResolution = int16_t(resolution);
        KTXYZCode::SetModeMenuChecks();
        for (int i = 0; i < 7; ++i)
            QCOMPARE(b.view.menu[size_t(i)], ticks[i]);
    }
};

// Supplies main() for this test program. The moc output is included after it because the Q_OBJECT
// class is defined in a .cpp file and not in a header.
QTEST_MAIN(TestKtxyzModeView)
#include "tst_ktxyzmodeview.moc"
