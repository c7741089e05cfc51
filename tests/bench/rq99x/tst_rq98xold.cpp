// Old-protocol RQ 984 / 987 / 986 / 981: the LCD painters, the row writers
// and the row written from the Log Sample button or the autolog step.
#include "core/Globals.h"
#include "families/rq99x/RQ98XOld.h"
#include "glp/GlpRecord.h"
#include "platform/book/Workbook.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/BenchWindow.h"
#include "workbook/Family.h"
#include "workbook/WorkbookGlobals.h"

#include <QtTest>

using namespace benchlink;

namespace {

// The painter and the row writer show dashes for a reply that is exactly one of these control
// characters. With more text behind it, as in the "CAN and more" row, the reply is read as a
// number and comes out as 0.00.
const QString CAN = QString(QChar(24));
const QString NAK = QString(QChar(21));

// Builds the command set with one reading per unit. The um array is filled from index 1, so um[0]
// keeps its default and the unit of reading k is um[k].
Globals::BenchCommandSet row(const QStringList& units)
{
    Globals::BenchCommandSet c;
    c.nmisure = int16_t(units.size());
    for (int k = 0; k < units.size(); ++k)
        c.um[k + 1] = units[k];
    return c;
}

// Lays out the texts of one sample: date at 0, time at 1, replies from 2 on. Reply k of the list
// therefore belongs to um[k + 1] of row(), and both lists must be in the same order.
ReadingTexts sample(const QStringList& replies)
{
    ReadingTexts t;
    t[0] = QStringLiteral("12/13/2026");
    t[1] = QStringLiteral("10:20:30");
    for (int k = 0; k < replies.size(); ++k)
        t[k + 2] = replies[k];
    return t;
}

// The bench window as far as the workbook layer needs it.
class FakeBench : public workbook::BenchWindow {
public:
    platform::book::Workbook book1, book2;
    platform::ui::CommonDialog dialog;
    platform::book::Workbook& F1Book1() override { return book1; }
    platform::book::Workbook& F1Book2() override { return book2; }
    platform::ui::CommonDialog& dlg_lot() override { return dialog; }
    // The timer state is kept in a member, so code that switches the timer off and on again reads
    // back what it set.
    bool timerEnabled() const override { return timer; }
    void enable_timer(bool on) override { timer = on; }
    bool modelListEnabled() const override { return true; }
    void setModelListEnabled(bool) override {}
    void hideInstInfo() override {}
    void enableLogCmd() override { logCmdEnabled = true; }
    void showOperations() override {}
    void SetModeFromSelectedSheet() override {}
    // The window reports three readings with empty units, whatever the test uses. The " pH "
    // heading checked in logSampleOverUnsavedLog can therefore not come from here; the units under
    // test are handed over through row().
    int nmisure() const override { return 3; }
    QString um(int) const override { return {}; }
    int screenWidthTwips() const override { return 15360; }
    void setBookWidth(int) override {}
    void repaintGraph() override {}
    bool timer = true;
    bool logCmdEnabled = false;
};

} // namespace

// The functions under test share state through Globals: the dictionary texts, the calibration
// record, the modified flag and the sheet position. A test that depends on the sheet mode or row
// must set it itself, because init() leaves those alone.
class TestRQ98XOld : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before each test function and again before each data row, so a flag or
    // calibration record changed by one row does not reach the next.
    void init()
    {
        // These three texts form the remarks the writer tests expect, for example "Below" followed
        // by "-2.00 pH".
        Globals::DictTexts[219] = QStringLiteral("Below");
        Globals::DictTexts[228] = QStringLiteral("Above");
        Globals::DictTexts[328] = QStringLiteral("Probe fault");
        // Must start false: writer() checks that a row sets it, and writerNoReadings() that an
        // empty sample does not.
        Globals::DataModified = false;
        GlpRecord g;
        g.PhOffset = QStringLiteral("-12.5");
        g.PhSlope = QStringLiteral("98.7");
        g.Buffers[1].Value = QStringLiteral("4.01");
        // Stored without decimals on purpose: the row must show it as "7.00", which proves that
        // buffer values are formatted and not copied.
        g.Buffers[2].Value = QStringLiteral("7");
        g.Buffers[3].Value = QStringLiteral("10.01");
        g.Buffers[4].Value = QStringLiteral("1.68");
        g.Buffers[5].Value = QStringLiteral("12.45");
        Globals::GlpData = g;
    }

    void painter_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Err1") << "RQ 984" << "pH" << "Err1" << "----";
        QTest::newRow("err2") << "RQ 987" << "pH" << "err2" << "----";
        QTest::newRow("ERR 5") << "RQ 986" << "mV" << "ERR 5" << "----";
        // Two letters alone do not make an error reply. "ER" is read as zero, with two decimals on
        // the RQ 984 and one on the RQ 986.
        QTest::newRow("ER is a number") << "RQ 984" << "pH" << "ER" << "0.00";
        QTest::newRow("ER is a number 986") << "RQ 986" << "pH" << "ER" << "0.0";
        QTest::newRow("CAN alone") << "RQ 981" << "pH" << CAN << "----";
        QTest::newRow("NAK alone") << "RQ 981" << "mV" << NAK << "----";
        QTest::newRow("CAN and more") << "RQ 984" << "pH" << CAN + "12" << "0.00";
        // pH replies are thousandths. 7012 shows its third decimal as 7.012 on both models, while
        // 7000 is cut to 7.00, or to 7.0 on the RQ 986.
        QTest::newRow("pH 7012 984") << "RQ 984" << "pH" << "7012" << "7.012";
        QTest::newRow("pH 7012 986") << "RQ 986" << "pH" << "7012" << "7.012";
        QTest::newRow("pH 7000 987") << "RQ 987" << "pH" << "7000" << "7.00";
        QTest::newRow("pH 7000 986") << "RQ 986" << "pH" << "7000" << "7.0";
        // mV replies are tenths. Up to 6999 the decimal is shown (699.9); from 7000 on, in either
        // direction, only the whole number is (700).
        QTest::newRow("mV 6999") << "RQ 984" << "mV" << "6999" << "699.9";
        QTest::newRow("mV 7000") << "RQ 984" << "mV" << "7000" << "700";
        QTest::newRow("mV -7000") << "RQ 981" << "mV" << "-7000" << "-700";
        QTest::newRow("mV -6999") << "RQ 987" << "mV" << "-6999" << "-699.9";
        QTest::newRow("mV 7000 986") << "RQ 986" << "mV" << "7000" << "700";
        // The RQ 986 takes the leading digits, so "12x" is 12 tenths, or 1.2. The same reply on an
        // RQ 984 is an error, see painterStrictFailure().
        QTest::newRow("mV lenient 986") << "RQ 986" << "mV" << "12x" << "1.2";
        // On the RQ 986 ppm replies are thousandths, and the decimals go at 1000000, which shows
        // as 1000. Other models have no ppm rule, so there 1000 is read as tenths and gives 100.0.
        QTest::newRow("ppm 999999") << "RQ 986" << "ppm" << "999999" << "999.999";
        QTest::newRow("ppm 1000000") << "RQ 986" << "ppm" << "1000000" << "1000";
        QTest::newRow("ppm elsewhere") << "RQ 984" << "ppm" << "1000" << "100.0";
        QTest::newRow("temperature") << "RQ 984" << "°C" << "253" << "25.3";
    }
    void painter()
    {
        QFETCH(QString, model);
        QFETCH(QString, unit);
        QFETCH(QString, reply);
        QFETCH(QString, shown);
        const OldPaint p = PaintRQ98XOld(model, sample({reply}), row({unit}));
        QVERIFY(!p.error);
        // An unset entry means the painter left that display alone. "(kept)" stands in for it, so
        // a missing value fails the comparison with a readable text.
        QCOMPARE(p.paint.lcd[0].value_or("(kept)"), shown);
        QCOMPARE(p.paint.um[0].value_or("(kept)"), unit);
        QVERIFY(!p.paint.lcd[1] && !p.paint.um[1]);
    }

    // A "mV" reply that is no number ends the painting at that reading.
    void painterStrictFailure_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("empty") << "";
        QTest::newRow("ER") << "ER";
        QTest::newRow("trailing letters") << "12x";
    }
    void painterStrictFailure()
    {
        QFETCH(QString, reply);
        // The bad reply sits between two good ones: the pH before it must stay painted, and the
        // temperature after it must not be reached although it is valid.
        const OldPaint p = PaintRQ98XOld("RQ 984", sample({"7012", reply, "253"}), row({"pH", "mV", "°C"}));
        QVERIFY(p.error);
        QCOMPARE(p.error->number(), 13);
        QCOMPARE(p.paint.lcd[0].value_or(""), QString("7.012"));
        QVERIFY(!p.paint.lcd[1] && !p.paint.um[1] && !p.paint.lcd[2] && !p.paint.um[2]);
    }

    // Rows: the replies of one sample and the cells it must leave
    // ("col=text", "col=" for an empty cell).
    void writer_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<QStringList>("cells");
        const QStringList u3 = {"pH", "mV", "°C"};
        // On the RQ 984 the readings start at column 3, offset and slope are in 5 and 6, the
        // buffers in 7 to 9 and the remark in 10. The limits themselves are in range: -2000 is
        // written as -2.00 without a remark.
        QTest::newRow("984 in range")
            << "RQ 984" << QStringList{"pH", "°C"} << QStringList{"-2000", "253"}
            << QStringList{"1=12/13/2026", "2=10:20:30", "3=-2.00", "4=25.3", "5=-12.5", "6=98.7",
                           "7=4.01", "8=7.00", "9=10.01", "10="};
        // One step past the limit, -2001, gives dashes and a remark. The calibration columns are
        // still filled, unlike after an error reply. They stay at 5 even with a single reading.
        QTest::newRow("984 pH low")
            << "RQ 984" << QStringList{"pH"} << QStringList{"-2001"}
            << QStringList{"3=----", "10=Below -2.00 pH", "5=-12.5"};
        QTest::newRow("984 pH high")
            << "RQ 984" << QStringList{"pH"} << QStringList{"16001"} << QStringList{"3=----", "10=Above 16.00 pH"};
        QTest::newRow("984 pH 16000") << "RQ 984" << QStringList{"pH"} << QStringList{"16000"} << QStringList{"3=16.00"};
        QTest::newRow("mV 6999") << "RQ 987" << u3 << QStringList{"7000", "6999", "253"} << QStringList{"4=699.9"};
        QTest::newRow("mV 20000") << "RQ 987" << u3 << QStringList{"7000", "20000", "253"} << QStringList{"4=2000", "11="};
        // Two readings out of range share the one remark cell, in reading order and joined by ";
        // ". The RQ 987 has its remark in column 11.
        QTest::newRow("both remarks")
            << "RQ 987" << u3 << QStringList{"-2001", "20001", "253"}
            << QStringList{"3=----", "4=----", "11=Below -2.00 pH; Above 2000 mV"};
        QTest::newRow("mV low")
            << "RQ 981" << u3 << QStringList{"7000", "-20001", "253"} << QStringList{"4=----", "13=Below -2000 mV"};
        // A pH error reply leaves offset and slope empty, and the remark names the fault instead
        // of a range.
        QTest::newRow("984 Err1")
            << "RQ 984" << QStringList{"pH"} << QStringList{"Err1"} << QStringList{"3=----", "10=Probe fault", "5=", "6="};
        QTest::newRow("987 Err1")
            << "RQ 987" << QStringList{"pH"} << QStringList{"Err1"} << QStringList{"3=----", "11=Probe fault"};
        // With an error in every reading the row is still written with its date and dashes, but
        // gets neither remark nor calibration.
        QTest::newRow("all errors")
            << "RQ 984" << u3 << QStringList{"ERR1", "Err3", NAK}
            << QStringList{"1=12/13/2026", "3=----", "4=----", "5=----", "10=", "6=", "7="};
        // The RQ 981 has room for five buffers, in columns 8 to 12, which moves its remark to
        // column 13.
        QTest::newRow("981 five buffers")
            << "RQ 981" << u3 << QStringList{"7000", "100", "253"}
            << QStringList{"6=-12.5", "7=98.7", "8=4.01", "9=7.00", "10=10.01", "11=1.68", "12=12.45", "13="};
        // The RQ 986 has no range check: pH 20000 is written as 20.0, and -20001 as -2000, where
        // the other models would put dashes and a remark. Its calibration starts at column 7.
        QTest::newRow("986")
            << "RQ 986" << QStringList{"pH", "mV", "ppm", "°C"} << QStringList{"20000", "-20001", "1000000", "253"}
            << QStringList{"3=20.0", "4=-2000", "5=1000", "6=25.3", "7=-12.5",
                           "8=98.7", "9=4.01", "10=7.00", "11=10.01", "12="};
        QTest::newRow("986 ppm 999999")
            << "RQ 986" << QStringList{"ppm"} << QStringList{"999999"} << QStringList{"3=999.999"};
        QTest::newRow("986 error, no remark")
            << "RQ 986" << QStringList{"pH"} << QStringList{"Err1"} << QStringList{"3=----", "12=", "7="};
    }
    void writer()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, units);
        QFETCH(QStringList, replies);
        QFETCH(QStringList, cells);
        // Row 2 of an empty book is used, so the cells compared can only come from this call.
        platform::book::Workbook book;
        WriteRowRQ98XOld(book, 2, model, sample(replies), row(units), "pH", "mV", Globals::GlpData);
        for (const QString& cell : cells) {
            const int col = cell.section('=', 0, 0).toInt();
            // Everything after the first "=" is the expected text, so "10=" demands an empty cell.
            QCOMPARE(book.TextRC(2, col), cell.section('=', 1));
        }
        QVERIFY(Globals::DataModified);
    }

    // With an empty calibration record the row gets an offset of 0.0 and a slope of 100.0, while
    // buffers without a value stay blank.
    void writerCalibrationDefaults()
    {
        Globals::GlpData = GlpRecord{};
        platform::book::Workbook book;
        WriteRowRQ98XOld(book, 1, "RQ 984", sample({"7000"}), row({"pH"}), "pH", "mV", Globals::GlpData);
        QCOMPARE(book.TextRC(1, 5), QString("0.0"));
        QCOMPARE(book.TextRC(1, 6), QString("100.0"));
        QCOMPARE(book.TextRC(1, 7), QString());
    }

    // A sample without readings still gets its date, but does not count as a change, so
    // DataModified stays false.
    void writerNoReadings()
    {
        platform::book::Workbook book;
        WriteRowRQ98XOld(book, 1, "RQ 984", sample({}), row({}), "pH", "mV", Globals::GlpData);
        QCOMPARE(book.TextRC(1, 1), QString("12/13/2026"));
        QCOMPARE(book.TextRC(1, 3), QString());
        QVERIFY(!Globals::DataModified);
    }

    // Log Sample while the workbook shows an unsaved downloaded log: the save
    // question comes first; Cancel writes nothing and keeps the log.
    void logSampleOverUnsavedLog()
    {
        FakeBench w;
        // The workbook layer reaches the window through this pointer. It is cleared at the end
        // because the window is local to the test.
        workbook::setBenchWindow(&w);
        Globals::CurrentModel = "RQ 984";
        w.book1.SetSheetName(1, "log");
        w.book1.SetTextRC(5, 1, "downloaded");
        // Mode 2 in both variables, together with DataModified, is the state of a downloaded log
        // not yet saved; the live layout checked further down is mode 1.
        Globals::SheetMode = 2;
        Globals::LayoutMode = 2;
        Globals::DataModified = true;
        Globals::SheetRow = 8;   // the dispatcher's + 1

        {
            platform::ui::ScriptedPrompts script;
            script.answer(platform::ui::Mb::Cancel);
            // On Cancel the call returns false and takes back the caller's step, so SheetRow drops
            // from 8 to 7 and the next sample does not skip a row.
            QVERIFY(!SheetRefreshRQ98XOld(w.book1, "RQ 984", sample({"7000"}), row({"pH"}), "pH", "mV"));
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        QCOMPARE(w.book1.TextRC(5, 1), QString("downloaded"));
        QCOMPARE(Globals::SheetRow, 7);
        QCOMPARE(Globals::SheetMode, int16_t(2));
        QCOMPARE(w.book1.SheetName(1), QString("log"));

        // No (do not save): the live layout replaces the log and the row is
        // the first data row.
        Globals::SheetRow = 8;
        {
            // A new script for the second question, so that finished() speaks for this answer
            // alone.
            platform::ui::ScriptedPrompts script;
            script.answer(platform::ui::Mb::No);
            QVERIFY(SheetRefreshRQ98XOld(w.book1, "RQ 984", sample({"7000"}), row({"pH"}), "pH", "mV"));
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        QCOMPARE(w.book1.SheetName(1), QString(" RQ 984 "));
        QCOMPARE(w.book1.ColText(3), QString(" pH "));
        QCOMPARE(Globals::LayoutMode, int16_t(1));
        QCOMPARE(w.book1.TextRC(5, 1), QString());
        // The row number 8 belonged to the log. Once the layout is replaced, counting restarts and
        // the sample lands in row 1.
        QCOMPARE(Globals::SheetRow, 1);
        QCOMPARE(w.book1.TextRC(1, 3), QString("7.00"));

        workbook::setBenchWindow(nullptr);
    }

    // The rows count against the sheet's row limit: the dispatcher's
    // sheet-full test reads SheetTable of the selected sheet.
    void rowsCountedForAutologStop_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("984") << "RQ 984";
        QTest::newRow("986") << "RQ 986";
    }
    void rowsCountedForAutologStop()
    {
        QFETCH(QString, model);
        FakeBench w;
        workbook::setBenchWindow(&w);
        Globals::SheetMode = 1;
        Globals::LayoutMode = 1;
        Globals::SheetRow = 0;
        // The limit of three rows comes first, then the rows used so far.
        Globals::SheetTable[1] = {3, 0};
        for (int n = 1; n <= 3; ++n) {
            QVERIFY(Globals::SheetTable[1].CurRow < Globals::SheetTable[1].MaxRows);
            // The test plays the dispatcher here: it moves SheetRow on before each call, while
            // CurRow must be raised by the refresh itself. After three rows CurRow equals MaxRows,
            // and the sheet-full test holds.
            ++Globals::SheetRow;
            QVERIFY(SheetRefreshRQ98XOld(w.book1, model, sample({"7000"}), row({"pH"}), "pH", "mV"));
        }
        QCOMPARE(Globals::SheetTable[1].CurRow, 3);
        QVERIFY(Globals::SheetTable[1].CurRow >= Globals::SheetTable[1].MaxRows);
        workbook::setBenchWindow(nullptr);
    }
};

QTEST_MAIN(TestRQ98XOld)
#include "tst_rq98xold.moc"
