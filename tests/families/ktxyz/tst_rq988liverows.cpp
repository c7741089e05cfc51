// Live rows of the RQ 988 through the shared live-row steps: one table row
// per reading (mode, range, raw fields, statuses, temperature code, reply,
// decimal separator) with every cell from column 3 on as the sheet shows it;
// then the sequences (refused replies, the skip after a range change, the
// kept temperature-code text, the full sheet, the row counter's end). The
// writer builds the real six-sheet live layout on the test workbook.
#include "LiveRowsFixture.h"

#include "core/Globals.h"
#include "families/rq988/RQ988Code.h"
#include "glp/GlpRecord.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"

#include <QTest>

namespace {

struct Reading {
    int mode = 0;
    int range = 1;
    const char* raw1 = "";
    const char* raw2 = "";
    const char* temp = "";
    const char* status = "RR";
    const char* code = "1";
    const char* reply = "01 RR";
    const char* sep = ".";
    int sections = 1;
};

// The RQ 988 state the writer reads, on top of the bench of the live-row
// tests: no layout yet, room for 100 rows per sheet.
struct RQ988Bench {
    explicit RQ988Bench(const QString& sep = QStringLiteral("."))
        : bench(QStringLiteral("RQ 988"), sep), wb(bench.wb), autologStops(bench.autologStops)
    {
        using namespace Globals;
        RQ988SheetMode = 0;
        RQ988PrevSheetMode = 0;
        for (auto& s : RQ988SheetTable)
            s = {100, 0};
        RQ988Reading = {};
        RQ988ReadingSkipped = false;
        RQ988LastSample = {QStringLiteral("12/13/2026"), QStringLiteral("10:11:12"), QString()};
        GlpData.SectionMask = 1;
        GlpData.NaClCellConstant = QStringLiteral("0.980");
    }
    void set(const Reading& r)
    {
        using namespace Globals;
        RQ988Mode = int16_t(r.mode);
        RQ988Range = int16_t(r.range);
        RQ988Reading.RawValue1 = QString::fromLatin1(r.raw1);
        RQ988Reading.RawValue2 = QString::fromLatin1(r.raw2);
        RQ988Reading.TemperatureText = QString::fromLatin1(r.temp);
        RQ988Reading.Status1 = QString(QLatin1Char(r.status[0]));
        RQ988Reading.Status2 = QString(QLatin1Char(r.status[1]));
        RQ988Reading.TempCode = QString::fromLatin1(r.code);
        RQ988ReplyText = QString::fromLatin1(r.reply);
        GlpData.SectionMask = int16_t(r.sections);
        const char* const units[6][2] = {{"pH", "mV"}, {"mV", "°C"}, {"Rel mV", "mV"},
                                         {"µS", "°C"}, {"ppm", "°C"}, {"%", "°C"}};
        if (r.mode >= 0 && r.mode <= 5)
            bench.captions = {QString::fromUtf8(units[r.mode][0]), QString::fromUtf8(units[r.mode][1]), QString(), QString()};
    }
    void append() { RQ988Code::AppendReading(bench); }
    QString cells(int sheet, int row) const { return bench.cells(sheet, row); }

    LiveRowsBench bench;
    platform::book::Workbook& wb;
    int& autologStops;
};

} // namespace

Q_DECLARE_METATYPE(Reading)

class TestRQ988LiveRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<Reading>("reading");
        QTest::addColumn<QString>("cells");
        Reading ph{0, 1, "   7.01", " -123.4", "  25.0"};
        QTest::newRow("pH two decimals") << ph << "3=7.01|4=-123.4|5=25.0|6=<294>|7=-1.2|8=98.5|9=4.01";
        Reading r = ph;
        r.raw1 = "  7.012";
        QTest::newRow("pH three decimals") << r << "3=7.012|4=-123.4|5=25.0|6=<294>|7=-1.2|8=98.5|9=4.01";
        r.raw1 = "    7.0";
        QTest::newRow("pH one decimal") << r << "3=7.00|4=-123.4|5=25.0|6=<294>|7=-1.2|8=98.5|9=4.01";
        r.sep = ",";
        r.raw1 = "  7.012";
        QTest::newRow("pH decimal comma") << r << "3=7,012|4=-123,4|5=25,0|6=<294>|7=-1,2|8=98,5|9=4,01";
        r = ph;
        r.sections = 5;
        QTest::newRow("pH three buffers") << r << "3=7.01|4=-123.4|5=25.0|6=<294>|7=-1.2|8=98.5|9=4.01|10=7.01|11=10.01";
        r = ph;
        r.status = "OU";
        QTest::newRow("pH over, mV under")
            << r << "3=----|4=----|5=25.0|6=<294>|7=-1.2|8=98.5|9=4.01|12=<228> 7.01 pH; <219> -123.4 mV";
        r.status = "XR";
        QTest::newRow("pH unknown status") << r << "4=-123.4|5=25.0|6=<294>|7=-1.2|8=98.5|9=4.01";
        r = ph;
        r.reply = "ERR";
        QTest::newRow("pH refused") << r << "3=----|4=----|5=----";
        r.reply = "\x18";
        QTest::newRow("CAN refused") << r << "3=----|4=----|5=----";
        r.reply = "\x18" "01RR";
        QTest::newRow("longer reply after CAN") << r << "3=7.01|4=-123.4|5=25.0|6=<294>|7=-1.2|8=98.5|9=4.01";

        QTest::newRow("mV below 700") << Reading{1, 1, " -699.9", "  25.0"} << "3=-699.9|4=25.0";
        QTest::newRow("mV 700") << Reading{1, 1, "  700.0", "  25.0"} << "3=700|4=25.0";
        QTest::newRow("mV -1200.4") << Reading{1, 1, "-1200.4", " 125.0"} << "3=-1200|4=125.0";
        Reading mv{1, 1, "  700.0", "  25.0"};
        mv.reply = "err6";
        QTest::newRow("mV refused") << mv << "3=----|4=----";

        QTest::newRow("Rel mV") << Reading{2, 1, "  -12.3", "  150.0", "  24.0"} << "3=-12.3|4=150.0|5=24.0|6=0.0";

        Reading ec{3, 2, "  12.88", "  25.0"};
        QTest::newRow("EC range 2") << ec << "3=12880|4=25.0|5=<294>|6=1413|7=25.00|8=1.000";
        ec.status = "OR";
        QTest::newRow("EC range 2 over") << ec << "3=----|4=25.0|5=<294>|6=1413|7=25.00|8=1.000|9=<228> 12.88 mS";
        ec = Reading{3, 1, " 1413.0", " -10.0"};
        QTest::newRow("EC -10.0 code 1") << ec << "3=1413.0|4=-10.0|5=<294>|6=1413|7=25.00|8=1.000|9=<219> 0.0 <181>";
        ec.raw2 = "   0.0";
        QTest::newRow("EC 0.0") << ec << "3=1413.0|4=0.0|5=<294>|6=1413|7=25.00|8=1.000";
        ec.raw2 = "  60.0";
        QTest::newRow("EC 60.0") << ec << "3=1413.0|4=60.0|5=<294>|6=1413|7=25.00|8=1.000";
        ec.raw2 = "  60.1";
        QTest::newRow("EC 60.1") << ec << "3=1413.0|4=60.1|5=<294>|6=1413|7=25.00|8=1.000|9=<228> 60.0 <181>";
        ec.raw2 = " 150.0";
        ec.status = "UR";
        QTest::newRow("EC under, 150.0")
            << ec << "3=----|4=150.0|5=<294>|6=1413|7=25.00|8=1.000|9=<219> 1413.0 µS; <228> 60.0 <181>";
        ec = Reading{3, 1, " 1413.0", "  -5.0"};
        ec.code = "0";
        QTest::newRow("EC -5.0 code 0") << ec << "3=1413.0|5=<296>|6=1413|7=25.00|8=1.000";
        ec = Reading{3, 1, " 1413.0", " -12.0"};
        ec.code = "2";
        ec.status = "OR";
        QTest::newRow("EC -12.0 code 2 over") << ec << "3=----|4=----|5=<295>|6=1413|7=25.00|8=1.000|9=<219> -10.0 <181>";
        ec.code = "1";
        ec.status = "RR";
        QTest::newRow("EC -12.0 code 1") << ec << "3=1413.0|4=----|5=<294>|6=1413|7=25.00|8=1.000|9=<329>";

        Reading tds{4, 2, "   1.28", "  25.0"};
        tds.status = "UR";
        QTest::newRow("TDS g/L under") << tds << "3=----|4=25.0|5=<294>|6=1413|7=25.00|8=1.000|9=0.50|10=<219> 1.28 g/L";
        QTest::newRow("NaCl") << Reading{5, 1, "   12.5", "  25.0"} << "3=12.5|4=25.0|5=<294>|6=1413|7=25.00|8=0.980|9=1.000";
        Reading nacl{5, 1, "   12.5", "  25.0"};
        nacl.reply = "ERR";
        QTest::newRow("NaCl refused") << nacl << "3=----|4=----|5=----";
    }
    void rows()
    {
        QFETCH(Reading, reading);
        QFETCH(QString, cells);
        RQ988Bench b(QString::fromLatin1(reading.sep));
        b.set(reading);
        b.append();
        const int sheet = reading.mode + 1;
        QCOMPARE(Globals::RQ988SheetTable[size_t(sheet)].CurRow, 1);
        QCOMPARE(b.wb.Sheet(), sheet);
        QCOMPARE(b.wb.NumSheets(), 6);
        QCOMPARE(int(Globals::RQ988SheetMode), 1);
        QCOMPARE(b.cells(sheet, 1), cells);
        QVERIFY(Globals::DataModified);
        // The pH sheet takes the date and time as formatted texts, the others
        // as entries (a date and a time value).
        if (reading.mode == 0) {
            QCOMPARE(b.wb.TextRC(1, 1), QStringLiteral("12/13/2026"));
            QCOMPARE(b.wb.TextRC(1, 2), QStringLiteral("10:11:12"));
        } else {
            QCOMPARE(b.wb.TypeRC(1, 1), 1);
            QCOMPARE(b.wb.TypeRC(1, 2), 1);
            QCOMPARE(b.wb.TextRC(1, 1), QStringLiteral("2026/12/13"));
        }
        QCOMPARE(b.autologStops, 0);
    }

    // A sample taken while readings are skipped after a range change is
    // refused, not the reading before the change again; the text of the
    // temperature code stays from the row before for an unknown code.
    void sequences()
    {
        RQ988Bench b;
        b.set(Reading{3, 1, " 1413.0", "  25.0"});
        b.append();
        Globals::RQ988Reading.TempCode = QStringLiteral("7");
        b.append();
        QCOMPARE(b.cells(4, 2), QStringLiteral("3=1413.0|4=25.0|5=<294>|6=1413|7=25.00|8=1.000"));
        Globals::RQ988ReadingSkipped = true;
        b.append();
        QCOMPARE(b.cells(4, 3), QStringLiteral("3=----|4=----"));
        QCOMPARE(Globals::RQ988SheetTable[4].CurRow, 3);

        // A mode outside 0 to 5: no row, no sheet change, modified all the same.
        Globals::DataModified = false;
        Globals::RQ988Mode = 6;
        b.append();
        QCOMPARE(b.wb.Sheet(), 4);
        QCOMPARE(Globals::RQ988SheetTable[4].CurRow, 3);
        QVERIFY(Globals::DataModified);
    }

    // The row that fills the sheet is written and stops autolog; a counter at
    // its end raises the overflow, shown once, and nothing is written.
    void sheetEnds()
    {
        RQ988Bench b;
        b.set(Reading{1, 1, "  100.0", "  25.0"});
        b.append();
        Globals::RQ988SheetTable[2].CurRow = 99;
        b.append();
        QCOMPARE(b.autologStops, 1);
        QCOMPARE(b.cells(2, 100), QStringLiteral("3=100.0|4=25.0"));

        Globals::RQ988SheetTable[2].CurRow = 32767;
        platform::ui::ScriptedPrompts prompts;
        prompts.answer(platform::ui::Mb::OK, QStringLiteral("6   RQ988Code - "));
        b.append();
        QVERIFY2(prompts.finished(), qPrintable(prompts.report()));
        QCOMPARE(Globals::RQ988SheetTable[2].CurRow, 32767);
        QCOMPARE(Globals::LastError.Number, 6);
    }
};

QTEST_MAIN(TestRQ988LiveRows)
#include "tst_rq988liverows.moc"
