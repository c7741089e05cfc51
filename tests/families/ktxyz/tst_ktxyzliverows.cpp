// Live rows of the KTXYZ and new-protocol RQ 98X meters: one table row per
// reading (model, mode, range characters, flags, decimal separator) with the
// sheet it lands on and every cell from column 3 on, as the sheet shows it;
// then the sequences (unit latch of the EC and TDS sheets, status text kept
// between rows, full sheets, the row counter's end) and the error handler.
// The writers build the model's real live layout on the test workbook, so
// every cell is also checked against the layout's columns.
#include "LiveRowsFixture.h"

#include "core/Globals.h"
#include "workbook/KTXYZLayouts.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "glp/GlpRecord.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/WorkbookGlobals.h"

#include <QTest>

namespace {

// One meter reading as the rows below describe it. The defaults give a good in-range reply, so a
// row names just what differs. Designated initializers must follow the order of declaration, so
// moving a field breaks the rows that use it. The members are bare pointers; text that is not a
// literal must outlive the call to setReading.
struct Reading {
    const char* model = "RQ 779";
    int mode = 0;
    const char* raw1 = "";
    // R is in range, O over, U under. W and a blank have rows of their own below.
    const char* range1 = "R";
    const char* raw2 = "";
    // For the conductivity rows of the KT 734 and KT 724 this holds the unit flag instead: "0" for
    // mS or g/L, "1" for µS or ppm.
    const char* range2 = "R";
    const char* temp = "";
    const char* text1 = "";
    const char* flag = "0";
    // Chooses the status text on the RQ 79X, KT 704 and KT 734 pH and mV rows. On the KT 734 and
    // KT 724 conductivity rows a 0 adds remark <550>.
    int bit4 = 1;
    int buffers = 0;
    const char* sep = ".";
    // A reply that is NAK, CAN or starts with Err makes the row a failed one, whatever the other
    // fields hold.
    const char* reply = "10RR";
    // 0 is Fahrenheit, 1 Celsius, 2 Kelvin.
    int unit = 1;
    bool warning = false;
};

// The unit captions the mode view leaves on the LCD panel.
void setCaptions(LiveRowsBench& b, const QString& model, int mode)
{
    // For these models the captions stay as the bench set them, and the units in their expected
    // remarks do not come from here.
    const bool kt = model.startsWith(QLatin1String("KT")) || model == QLatin1String("RQ 794")
                    || model == QLatin1String("RQ 797") || model == QLatin1String("RQ 799");
    if (kt)
        return;
    // The first caption is the unit of the main value and the second that of the other one. They
    // come back in the remarks, as in "<228> 2500 Rel mV; <228> ---- mV".
    switch (mode) {
    case 3:
        b.captions = {QStringLiteral("mV"), QStringLiteral("°C")};
        break;
    case 4:
        b.captions = {QStringLiteral("Rel mV"), QStringLiteral("mV")};
        break;
    case 5:
        // Mode 5 is the ion reading on the RQ 986 and conductivity on the other models that get
        // here, hence the two units.
        b.captions = {model == QLatin1String("RQ 986") ? QStringLiteral("ppm") : QStringLiteral("µS"),
                      QStringLiteral("mV")};
        break;
    default:
        b.captions = {QStringLiteral("pH"), QStringLiteral("mV")};
    }
}

// Hands a reading to the writer through the globals it works from. Every member except model and
// sep is copied, so nothing of an earlier reading survives. Those two go to the bench constructor
// and must be settled before.
void setReading(const Reading& r)
{
    Globals::ReadingMode = int16_t(r.mode);
    Globals::ReadingRaw1 = QString::fromUtf8(r.raw1);
    Globals::ReadingRange1 = QString::fromUtf8(r.range1);
    Globals::ReadingRaw2 = QString::fromUtf8(r.raw2);
    Globals::ReadingRange2 = QString::fromUtf8(r.range2);
    Globals::ReadingRawTemp = QString::fromUtf8(r.temp);
    Globals::ReadingText1 = QString::fromUtf8(r.text1);
    Globals::ReadingFlagText = QString::fromUtf8(r.flag);
    Globals::ReadingBit4 = int16_t(r.bit4);
    Globals::GlpData.BufferCount = int16_t(r.buffers);
    // Latin-1 keeps NAK and CAN as the single characters 0x15 and 0x18.
    Globals::LastReadingReply = QString::fromLatin1(r.reply);
    Globals::TemperatureUnit = r.unit;
    Globals::RQ79XWarning = r.warning;
}

// The sheet that holds a row: the first with row 1 written.
int sheetWithRow(platform::book::Workbook& wb)
{
    // The walk below changes the selected sheet. It is put back because rows() then checks which
    // sheet the writer left selected.
    const int before = wb.Sheet();
    int found = 0;
    for (int s = 1; s <= wb.NumSheets() && !found; ++s) {
        wb.SetSheet(s);
        // Column 1 holds the date, which failed readings get too, so their rows are found as well.
        // With no row on any sheet the result is 0.
        if (!wb.TextRC(1, 1).isEmpty())
            found = s;
    }
    wb.SetSheet(before);
    return found;
}

// These are strings and not characters, so that they fit the reply member of Reading.
const char NAK[] = "\x15";
const char CAN[] = "\x18";

} // namespace

// Lets a test table column hold a whole Reading. The macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Reading)

class TestKtxyzLiveRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rows_data()
    {
        // Sheet 0 means that no row is written. The cells read "column=text" from column 3 on,
        // joined by "|", and empty cells are left out. A text such as <295> is the dictionary
        // entry of that number.
        QTest::addColumn<Reading>("reading");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<QString>("cells");

        // RQ 779: one pH sheet, temperature in tenths, remarks in column 13.
        QTest::newRow("779 in range, 3 buffers")
            << Reading{.mode = 1, .raw1 = "7.01", .raw2 = "253", .buffers = 3} << 1
            << "3=7.01|4=25.3|5=<295>|6=-1.2|7=98.5|8=4.01|9=7.01|10=10.01";
        // The remark names the limit, 16.00, and not the reading of 16.50, which is replaced by
        // dashes. The decimals of the limit follow the mode: 16.000 in mode 0, 16.00 in mode 1,
        // and -2.0 in the mode 2 row below. The temperature text "-05" is in tenths and gives
        // -0.5.
        QTest::newRow("779 over range")
            << Reading{.mode = 1, .raw1 = "16.50", .range1 = "O", .raw2 = "-05", .flag = "1"} << 1
            << "3=----|4=-0.5|5=<294>|6=-1.2|7=98.5|13=<228> 16.00 pH";
        // A lower-case range letter counts like the capital.
        QTest::newRow("779 under range, lower-case")
            << Reading{.mode = 2, .raw1 = "-2.5", .range1 = "u", .raw2 = "253"} << 1
            << "3=----|4=25.3|5=<295>|6=-1.2|7=98.5|13=<219> -2.0 pH";
        // The count is cut to the five buffer columns, 8 to 12, so it cannot run into the remarks
        // in column 13. The empty temperature gives dashes.
        QTest::newRow("779 buffer count 7 fills five")
            << Reading{.mode = 0, .raw1 = "7.012", .raw2 = "", .buffers = 7} << 1
            << "3=7.012|4=----|5=<295>|6=-1.2|7=98.5|8=4.01|9=7.01|10=10.01|11=1.68|12=12.45";
        // With a blank range letter column 3 stays empty, not even dashed, although the raw value
        // is a good number.
        QTest::newRow("779 blank range, no value, no remark")
            << Reading{.mode = 0, .raw1 = "7.012", .range1 = " ", .raw2 = "250"} << 1
            << "4=25.0|5=<295>|6=-1.2|7=98.5";
        // A text that is no number gives dashes but no remark, since the range letter says in
        // range.
        QTest::newRow("779 not numeric in range") << Reading{.mode = 0, .raw1 = "--.--", .raw2 = "250"} << 1
                                                  << "3=----|4=25.0|5=<295>|6=-1.2|7=98.5";
        QTest::newRow("779 NAK in mode 0") << Reading{.mode = 0, .reply = NAK} << 1 << "3=----|4=----";
        // The lower-case err counts as a failure. The dashes reach column 5 here, where a good row
        // has its status text.
        QTest::newRow("779 err in mode 2") << Reading{.mode = 2, .reply = "err5"} << 1 << "3=----|4=----|5=----";
        // CAN marks a failure when it is the whole reply, not when more follows. The literal is
        // split in two because the hex escape would otherwise swallow the digit 2.
        QTest::newRow("779 CAN first of several is good")
            << Reading{.mode = 2, .raw1 = "7.0", .raw2 = "250", .reply = "\x18" "2RR"} << 1
            << "3=7.0|4=25.0|5=<295>|6=-1.2|7=98.5";
        // This model has a pH sheet alone, so mode 3 finds no sheet and no row appears.
        QTest::newRow("779 mV mode writes nothing") << Reading{.mode = 3, .raw1 = "100"} << 0 << "";

        // New-protocol RQ 984: three buffers, remarks in column 11.
        QTest::newRow("984 over, five buffers")
            << Reading{.model = "RQ 984", .mode = 0, .raw1 = "16.5", .range1 = "O", .raw2 = "253", .flag = "1", .buffers = 5}
            << 1 << "3=----|4=25.3|5=<294>|6=-1.2|7=98.5|8=4.01|9=7.01|10=10.01|11=<228> 16.000 pH";
        QTest::newRow("984 failed") << Reading{.model = "RQ 984", .mode = 2, .reply = CAN} << 1 << "3=----|4=----";

        // RQ 776 / new RQ 987 / RQ 981.
        QTest::newRow("987 both out of range")
            << Reading{.model = "RQ 987", .mode = 1, .raw1 = "16.5", .range1 = "O", .raw2 = "-2100", .range2 = "U", .temp = "250"}
            << 1 << "3=----|4=----|5=25.0|6=<295>|7=-1.2|8=98.5|14=<228> 16.00 pH; <219> -2000 mV";
        // The two values are judged apart: the pH stays while the mV value is dashed, and the
        // remark speaks of mV alone. All five buffers fit in columns 9 to 13, before the remarks.
        QTest::newRow("987 only mV over")
            << Reading{.model = "RQ 987", .mode = 0, .raw1 = "7.012", .raw2 = "2100", .range2 = "O", .temp = "250", .buffers = 5}
            << 1 << "3=7.012|4=----|5=25.0|6=<295>|7=-1.2|8=98.5|9=4.01|10=7.01|11=10.01|12=1.68|13=12.45|14=<228> 2000 mV";
        // From a magnitude of 700 on, mV values are written whole. 699.9 keeps its decimal, -700
        // has none and 1234.4 becomes 1234.
        QTest::newRow("776 mV 699.9")
            << Reading{.model = "RQ 776", .mode = 2, .raw1 = "7.0", .raw2 = "699.9", .temp = "250"} << 1
            << "3=7.0|4=699.9|5=25.0|6=<295>|7=-1.2|8=98.5";
        QTest::newRow("776 mV -700") << Reading{.model = "RQ 776", .mode = 2, .raw1 = "7.0", .raw2 = "-700", .temp = "250"}
                                     << 1 << "3=7.0|4=-700|5=25.0|6=<295>|7=-1.2|8=98.5";
        QTest::newRow("981 mV 1234.4")
            << Reading{.model = "RQ 981", .mode = 2, .raw1 = "7.0", .raw2 = "1234.4", .temp = "250"} << 1
            << "3=7.0|4=1234|5=25.0|6=<295>|7=-1.2|8=98.5";
        // The failed row dashes the temperature in column 5 as well, because on this sheet the mV
        // value takes column 4.
        QTest::newRow("987 failed pH") << Reading{.model = "RQ 987", .mode = 0, .reply = "ERR"} << 1
                                       << "3=----|4=----|5=----";
        // In mode 3 the second raw value is the temperature in tenths, 253 for 25.3. In the pH
        // modes above it was the mV value and the temperature came in temp.
        QTest::newRow("987 mV sheet") << Reading{.model = "RQ 987", .mode = 3, .raw1 = "120.5", .raw2 = "253"} << 2
                                      << "3=120.5|4=25.3";
        QTest::newRow("987 mV over") << Reading{.model = "RQ 987", .mode = 3, .raw1 = "2100", .range1 = "O", .raw2 = "253"}
                                     << 2 << "3=----|4=25.3|5=<228> 2000 mV";
        // The Rel mV remark repeats the reading itself, -250.0, where the pH and mV remarks name a
        // fixed limit.
        QTest::newRow("987 Rel mV under: offset 6, remarks 7")
            << Reading{.model = "RQ 987", .mode = 4, .raw1 = "-250", .range1 = "U", .raw2 = "100", .temp = "250"} << 3
            << "3=----|4=100.0|5=25.0|6=0.0|7=<219> -250.0 Rel mV";
        // A second value that is no number still gets its over-range remark, with dashes in place
        // of the number.
        QTest::newRow("776 Rel mV both over")
            << Reading{.model = "RQ 776", .mode = 4, .raw1 = "2500", .range1 = "O", .raw2 = "abc", .range2 = "O", .temp = "250"}
            << 3 << "3=----|4=----|5=25.0|6=0.0|7=<228> 2500 Rel mV; <228> ---- mV";
        // Here the temperature arrives with its decimal point and is not divided by ten. Flag 0
        // gives status <296> on this sheet, where the pH sheet showed <295>.
        QTest::newRow("776 conductivity 1413.0")
            << Reading{.model = "RQ 776", .mode = 5, .raw1 = "1413.0", .raw2 = "25.0"} << 4
            << "3=1413.0|4=25.0|5=<296>|6=1413|7=25.00|8=1.000";
        // The conductivity text is shown as received: "1413" gets no decimal, while "1413.0" above
        // keeps its own.
        QTest::newRow("987 conductivity 1413")
            << Reading{.model = "RQ 987", .mode = 5, .raw1 = "1413", .raw2 = "25.0", .flag = "2"} << 4
            << "3=1413|4=25.0|5=<295>|6=1413|7=25.00|8=1.000";
        QTest::newRow("776 conductivity under")
            << Reading{.model = "RQ 776", .mode = 5, .raw1 = "0.50", .range1 = "U", .raw2 = "25.0"} << 4
            << "3=----|4=25.0|5=<296>|6=1413|7=25.00|8=1.000|9=<219> 0.50 µS";
        // At -12.0 the temperature is dashed as well. With flag 2 its remark replaces the
        // over-range remark of the value, so one text is left.
        QTest::newRow("776 cold, flag 2 replaces")
            << Reading{.model = "RQ 776", .mode = 5, .raw1 = "1999.9", .range1 = "O", .raw2 = "-12.0", .flag = "2"} << 4
            << "3=----|4=----|5=<295>|6=1413|7=25.00|8=1.000|9=<219> -10.0 <181>";
        // The same reading with flag 1 keeps the over-range remark and adds <329> after it.
        QTest::newRow("776 cold, flag 1 appends")
            << Reading{.model = "RQ 776", .mode = 5, .raw1 = "1999.9", .range1 = "O", .raw2 = "-12.0", .flag = "1"} << 4
            << "3=----|4=----|5=<294>|6=1413|7=25.00|8=1.000|9=<228> 1999.9 µS; <329>";
        // With flag 0 a temperature of 75.0 leaves column 4 empty and adds no remark. Flag 1, in
        // the next row, writes it and names the limit 60.0.
        QTest::newRow("776 hot, flag 0") << Reading{.model = "RQ 776", .mode = 5, .raw1 = "100", .raw2 = "75.0"} << 4
                                         << "3=100|5=<296>|6=1413|7=25.00|8=1.000";
        QTest::newRow("776 hot, flag 1")
            << Reading{.model = "RQ 776", .mode = 5, .raw1 = "100", .raw2 = "75.0", .flag = "1"} << 4
            << "3=100|4=75.0|5=<294>|6=1413|7=25.00|8=1.000|9=<228> 60.0 <181>";
        // -10.0 is still written, unlike -12.0 above, but with flag 2 it lies under the limit 0.0
        // named in the remark.
        QTest::newRow("776 -10.0 flag 2") << Reading{.model = "RQ 776", .mode = 5, .raw1 = "100", .raw2 = "-10.0", .flag = "2"}
                                          << 4 << "3=100|4=-10.0|5=<295>|6=1413|7=25.00|8=1.000|9=<219> 0.0 <181>";
        QTest::newRow("981 conductivity on its own sheet")
            << Reading{.model = "RQ 981", .mode = 5, .raw1 = "12.88", .raw2 = "25.0"} << 4
            << "3=12.88|4=25.0|5=<296>|6=1413|7=25.00|8=1.000";
        // Mode 6 has no sheet in this model's layout; its conductivity is mode 5.
        QTest::newRow("776 mode 6 writes nothing") << Reading{.model = "RQ 776", .mode = 6, .raw1 = "1"} << 0 << "";

        // New-protocol RQ 986.
        QTest::newRow("986 both out of range, 3 buffers")
            << Reading{.model = "RQ 986", .mode = 1, .raw1 = "16.5", .range1 = "O", .raw2 = "-2100", .range2 = "U", .temp = "250", .buffers = 5}
            << 1 << "3=----|4=----|5=25.0|6=<295>|7=-1.2|8=98.5|9=4.01|10=7.01|11=10.01|12=<228> 16.00 pH; <219> -2000 mV";
        // Both remarks name fixed limits here, 2000 and -2000, where the RQ 776 and RQ 987 repeat
        // the Rel mV reading.
        QTest::newRow("986 Rel mV fixed texts")
            << Reading{.model = "RQ 986", .mode = 4, .raw1 = "2500", .range1 = "O", .raw2 = "-2100", .range2 = "U", .temp = "250"}
            << 3 << "3=----|4=----|5=25.0|6=<228> 2000 Rel mV; <219> -2000 mV";
        // Column 3 comes from text1, "12.50", and not from raw1, "12.5", so the zero at the end is
        // kept.
        QTest::newRow("986 ISE in range")
            << Reading{.model = "RQ 986", .mode = 5, .raw1 = "12.5", .raw2 = "100", .temp = "250", .text1 = "12.50", .flag = "2"}
            << 4 << "3=12.50|4=100.0|5=25.0|6=<295>|7=58.2|8=10|9=100";
        // The remark gives the fixed limit 19999 and not the reading of 20000.
        QTest::newRow("986 ISE over") << Reading{.model = "RQ 986", .mode = 5, .raw1 = "20000", .range1 = "O", .raw2 = "100", .temp = "250"}
                                      << 4 << "3=----|4=100.0|5=25.0|6=<296>|7=58.2|8=10|9=100|10=<228> 19999 ppm";
        // A value that is no number leaves column 3 empty and gets no remark in spite of its O.
        // The mV value is still judged by itself.
        QTest::newRow("986 ISE not numeric, mV over")
            << Reading{.model = "RQ 986", .mode = 5, .raw1 = "-----", .range1 = "O", .raw2 = "2100", .range2 = "O", .temp = "250"}
            << 4 << "4=----|5=25.0|6=<296>|7=58.2|8=10|9=100|10=<228> 2000 mV";
        QTest::newRow("986 ISE failed") << Reading{.model = "RQ 986", .mode = 5, .reply = NAK} << 4 << "3=----|4=----";

        // RQ 797 / KT 704 / KT 734: entries with number formats.
        QTest::newRow("797 pH warning and mV over, 2 buffers")
            << Reading{.model = "RQ 797", .mode = 0, .raw1 = "7.012", .raw2 = "120.4", .range2 = "O", .temp = "25.0", .buffers = 2, .warning = true}
            << 1 << "3=7.012|4=----|5=25.0|6=<294>|7=-1.2|8=98.5|9=4.01|10=7.01|12=<422>; <228> 2000 mV; ";
        // The remarks stand in column 12 of this layout, so buffers four and five go to columns 13
        // and 14. The warning adds <422> in front of the range remark.
        QTest::newRow("704 mode 1: five buffers around the remarks")
            << Reading{.model = "KT 704", .mode = 1, .raw1 = "7.01", .raw2 = "120.4", .range2 = "O", .temp = "25.0", .buffers = 5, .warning = true}
            << 1 << "3=7.01|4=----|5=25.0|6=<294>|7=-1.2|8=98.5|9=4.01|10=7.01|11=10.01|12=<422>; <228> 2000 mV; |13=1.68|14=12.45";
        // The raw texts arrive with a point, and the cells and the limit in the remark show the
        // comma. Bit 4 clear gives status <295>; with the bit set these rows have <294>.
        QTest::newRow("734 pH over with comma")
            << Reading{.model = "KT 734", .mode = 0, .raw1 = "16.5", .range1 = "O", .raw2 = "120.4", .temp = "25.0", .bit4 = 0, .sep = ","}
            << 1 << "3=----|4=120,4|5=25,0|6=<295>|7=-1,2|8=98,5|12=<228> 16,000 pH; ";
        // The entry rows also take a separator that is neither point nor comma, and put it into
        // the offset and slope too.
        QTest::newRow("797 pH with another separator")
            << Reading{.model = "RQ 797", .mode = 1, .raw1 = "7.01", .raw2 = "-250.5", .temp = "25.0", .sep = "'"}
            << 1 << "3=7'01|4=-250'5|5=25'0|6=<294>|7=-1'2|8=98'5";
        // 25.0 * 9 / 5 + 32 = 77.0. The reading stays in Celsius and the conversion is made for
        // the cell.
        QTest::newRow("797 Fahrenheit") << Reading{.model = "RQ 797", .mode = 1, .raw1 = "7.01", .raw2 = "1", .temp = "25.0", .unit = 0}
                                        << 1 << "3=7.01|4=1.0|5=77.0|6=<294>|7=-1.2|8=98.5";
        // A temperature that is no number is dashed like the pH, while the mV value beside them is
        // written as usual.
        QTest::newRow("797 pH not numeric") << Reading{.model = "RQ 797", .mode = 1, .raw1 = "--.--", .raw2 = "1", .temp = "x"}
                                            << 1 << "3=----|4=1.0|5=----|6=<294>|7=-1.2|8=98.5";
        QTest::newRow("797 failed pH") << Reading{.model = "RQ 797", .mode = 1, .reply = "Err"} << 1 << "3=----|4=----|5=----";
        // On this sheet bit 4 chooses between <535>, when clear, and <548>, when set. The unit of
        // this remark is spelled "mv", and the "; " at its end belongs to the text.
        QTest::newRow("797 mV under")
            << Reading{.model = "RQ 797", .mode = 3, .raw1 = "-2100", .range1 = "U", .temp = "25.0", .bit4 = 0} << 2
            << "3=----|4=----|5=25.0|6=<535>|7=0.0|8=<219> -2000 mv; ";
        // raw2 is empty in this row, yet column 4 shows the same value as column 3.
        QTest::newRow("797 mV -700") << Reading{.model = "RQ 797", .mode = 3, .raw1 = "-700", .temp = "25.0"} << 2
                                     << "3=-700|4=-700|5=25.0|6=<548>|7=0.0";
        // A failed reading dashes the three measured columns, but the status and the offset are
        // still written, unlike on the separate mV sheet of the RQ 799 below.
        QTest::newRow("797 mV failed keeps status and offset")
            << Reading{.model = "RQ 797", .mode = 3, .reply = NAK} << 2 << "3=----|4=----|5=----|6=<548>|7=0.0";
        // Rel mV shares sheet 2 with the mV rows on this model, so the ion rows move up to sheet
        // 3.
        QTest::newRow("797 Rel mV both over")
            << Reading{.model = "RQ 797", .mode = 4, .raw1 = "2500", .range1 = "O", .raw2 = "2100", .range2 = "O", .temp = "25.0"}
            << 2 << "3=----|4=----|5=25.0|6=<548>|7=0.0|8=<228> 2000 Rel mV; <228> 2000 mV";
        // W dashes the value and puts <448> in the remarks, while the mV value and the temperature
        // are written as usual.
        QTest::newRow("797 ISE W")
            << Reading{.model = "RQ 797", .mode = 5, .raw1 = "12.5", .range1 = "W", .raw2 = "100", .temp = "25.0"} << 3
            << "3=----|4=100.0|5=25.0|6=<548>|7=58.2|8=10|9=100|10=<448>";
        // The leading blanks are dropped and both decimals stay. text1 is empty here, so the value
        // comes from raw1, unlike on the RQ 986.
        QTest::newRow("797 ISE in range")
            << Reading{.model = "RQ 797", .mode = 5, .raw1 = "  12.50", .raw2 = "100", .temp = "25.0"} << 3
            << "3=12.50|4=100.0|5=25.0|6=<548>|7=58.2|8=10|9=100";
        QTest::newRow("797 ISE not numeric, mV under")
            << Reading{.model = "RQ 797", .mode = 5, .raw1 = "-----", .range1 = "O", .raw2 = "-2100", .range2 = "U", .temp = "25.0"}
            << 3 << "4=----|5=25.0|6=<548>|7=58.2|8=10|9=100|10=<219> -2000 mV; ";
        // Mode 2 belongs to the text rows above; this layout takes pH in modes 0 and 1.
        QTest::newRow("797 mode 2 writes nothing") << Reading{.model = "RQ 797", .mode = 2, .raw1 = "7"} << 0 << "";
        QTest::newRow("797 has no EC sheet") << Reading{.model = "RQ 797", .mode = 6, .raw1 = "7"} << 0 << "";

        // RQ 794 / RQ 799: their own mV, Rel mV and ISE sheets.
        QTest::newRow("794 pH remarks after the buffers")
            << Reading{.model = "RQ 794", .mode = 1, .raw1 = "16.5", .range1 = "O", .raw2 = "1", .temp = "25.0", .buffers = 5, .warning = true}
            << 1 << "3=----|4=1.0|5=25.0|6=<294>|7=-1.2|8=98.5|9=4.01|10=7.01|11=10.01|12=1.68|13=12.45|14=<228> 16.00 pH; ";
        // The range letter alone decides: 120.4 lies far from the limit, but U still gives dashes
        // and the text for -2000. This sheet has no status or offset, so the remarks follow in
        // column 5.
        QTest::newRow("794 mV sheet") << Reading{.model = "RQ 794", .mode = 3, .raw1 = "120.4", .range1 = "U", .temp = "25.0"}
                                      << 2 << "3=----|4=25.0|5=<219> -2000 mv; ";
        QTest::newRow("799 mV failed") << Reading{.model = "RQ 799", .mode = 3, .reply = NAK} << 2 << "3=----|4=----";
        // The reading 250 gets one decimal, since it lies below 700 in magnitude.
        QTest::newRow("799 Rel mV sheet")
            << Reading{.model = "RQ 799", .mode = 4, .raw1 = "250", .raw2 = "2100", .range2 = "U", .temp = "25.0"} << 3
            << "3=250.0|4=----|5=25.0|6=0.0|7=<219> -2000 mV";
        // With mV and Rel mV on sheets of their own, the ion rows come to sheet 4 here and not to
        // 3 as on the RQ 797.
        QTest::newRow("794 ISE sheet") << Reading{.model = "RQ 794", .mode = 5, .raw1 = "1.5", .raw2 = "100", .temp = "25.0"}
                                       << 4 << "3=1.5|4=100.0|5=25.0|6=<548>|7=58.2|8=10|9=100";

        // Conductivity rows of the KT 734 (sheets 3 to 5) and the KT 724.
        QTest::newRow("734 EC over, mS")
            << Reading{.model = "KT 734", .mode = 6, .raw1 = "199.9", .range1 = "O", .range2 = "0", .temp = "", .text1 = "199.9", .flag = "1"}
            << 3 << "3=----|4=----|5=ATC|6=1413 ( <304> )|7=25.00|8=1.000|9=<228> 199.9 mS; ";
        // Bit 4 clear adds remark <550> but leaves the value standing. The flag picks the text in
        // column 5: 1 gives ATC, 2 gives MTC and 0 gives NO TC.
        QTest::newRow("734 EC bit 4 clear")
            << Reading{.model = "KT 734", .mode = 6, .raw1 = "1.413", .range2 = "0", .text1 = "1.413", .flag = "2", .bit4 = 0}
            << 3 << "3=1.413|4=----|5=MTC|6=1413 ( <304> )|7=25.00|8=1.000|9=<550>";
        // Flag 3 leaves column 5 empty. Unit flag "0" makes the remark read g/l; the KT 724 row
        // with "1" reads ppm.
        QTest::newRow("734 TDS over, g/l")
            << Reading{.model = "KT 734", .mode = 7, .raw1 = "1.5", .range1 = "O", .range2 = "0", .text1 = "1.5", .flag = "3"}
            << 4 << "3=----|4=----|6=1413 ( <304> )|7=25.00|8=1.000|9=0.50|10=<228> 1.5 g/l; ";
        // text1 already holds the comma while raw1 still has the point. The NaCl rows use % and
        // carry no unit flag.
        QTest::newRow("734 NaCl under, comma")
            << Reading{.model = "KT 734", .mode = 8, .raw1 = "0.0", .range1 = "U", .text1 = "0,0", .sep = ","}
            << 5 << "3=----|4=----|5=NO TC|6=1413 ( <304> )|7=25,00|8=1,000|9=1,000|10=<219> 0,0 %; ";
        QTest::newRow("734 failed TDS") << Reading{.model = "KT 734", .mode = 7, .reply = NAK} << 4 << "3=----|4=----";
        // The two remarks are joined here, range first and then <550>. This model takes its
        // temperature from raw2, where the KT 734 takes it from temp, and its EC remark has no
        // blank before mS.
        QTest::newRow("724 EC over with bit 4 clear")
            << Reading{.model = "KT 724", .mode = 6, .raw1 = "199.9", .range1 = "O", .raw2 = "25.0", .range2 = "0", .text1 = "199.9", .bit4 = 0}
            << 1 << "3=----|4=25.0|5=NO TC|6=1413 ( <304> )|7=25.00|8=1.000|9=<228> 199.9mS; <550>";
        QTest::newRow("724 TDS under, ppm")
            << Reading{.model = "KT 724", .mode = 7, .raw1 = "0", .range1 = "U", .raw2 = "x", .range2 = "1", .text1 = "0", .flag = "3"}
            << 2 << "3=----|4=----|6=1413 ( <304> )|7=25.00|8=1.000|9=0.50|10=<219> 0 ppm; ";
        // Over range the remark names the fixed limit 400,0 and not the reading of 450.
        QTest::newRow("724 NaCl over, comma")
            << Reading{.model = "KT 724", .mode = 8, .raw1 = "450", .range1 = "O", .raw2 = "25.0", .text1 = "450", .sep = ","}
            << 3 << "3=----|4=25,0|5=NO TC|6=1413 ( <304> )|7=25,00|8=1,000|9=1,000|10=<228> 400,0 %; ";
        QTest::newRow("724 W") << Reading{.model = "KT 724", .mode = 6, .raw1 = "1", .range1 = "W", .range2 = "0", .text1 = "1"}
                               << 1 << "3=----|4=----|5=NO TC|6=1413 ( <304> )|7=25.00|8=1.000|9=<448>";
        // The NaCl value is not touched by the unit; the temperature alone goes from 25.0 to 77.0.
        QTest::newRow("724 Fahrenheit") << Reading{.model = "KT 724", .mode = 8, .raw1 = "3.5", .raw2 = "25.0", .text1 = "3.5", .unit = 0}
                                        << 3 << "3=3.5|4=77.0|5=NO TC|6=1413 ( <304> )|7=25.00|8=1.000|9=1.000";
        QTest::newRow("724 failed") << Reading{.model = "KT 724", .mode = 6, .reply = "ERR 1"} << 1 << "3=----|4=----";
        QTest::newRow("724 mode 5 writes nothing") << Reading{.model = "KT 724", .mode = 5, .raw1 = "1"} << 0 << "";

        // KT 754: dissolved oxygen in ppm (sheet 1) and % (sheet 2).
        QTest::newRow("754 ppm over")
            << Reading{.model = "KT 754", .mode = 10, .raw1 = "50.00", .range1 = "O", .raw2 = "25.0", .flag = "1"} << 1
            << "3=----|4=25.0|5=<228> 45.00 ppm";
        // Mode 9 is percent and goes to sheet 2, mode 10 is ppm and goes to sheet 1. The second
        // remark gives the model's upper temperature limit, 55.0 in Celsius.
        QTest::newRow("754 % under, temperature over")
            << Reading{.model = "KT 754", .mode = 9, .raw1 = "0.0", .range1 = "U", .raw2 = "60.0", .range2 = "O", .flag = "1"}
            << 2 << "3=----|4=----|5=<219> 0.0 %; <228> 55.0";
        // The limit is given in the unit shown: -5.0 in Celsius is 23.0 in Fahrenheit. Column 3
        // takes its text from text1, "8.50". This remark has no blank before its number.
        QTest::newRow("754 ppm in range, temperature under, Fahrenheit")
            << Reading{.model = "KT 754", .mode = 10, .raw1 = "8.5", .raw2 = "-6.0", .range2 = "U", .text1 = "8.50", .flag = "1", .unit = 0}
            << 1 << "3=8.50|4=----|5=<219>23.0";
        // GetKTRangeLimit has no Kelvin limit and returns an empty text, so the remark ends after
        // its blank.
        QTest::newRow("754 kelvin limit is empty")
            << Reading{.model = "KT 754", .mode = 9, .raw1 = "80", .raw2 = "60.0", .range2 = "O", .text1 = "80.0", .flag = "1", .unit = 2}
            << 2 << "3=80.0|4=----|5=<228> ";
        // Flag 0 marks the whole reading as not valid: both values are dashed, although both are
        // in range, and <550> is the remark.
        QTest::newRow("754 not valid") << Reading{.model = "KT 754", .mode = 10, .raw1 = "8.5", .raw2 = "25.0", .flag = "0"} << 1
                                       << "3=----|4=----|5=<550>";
        // The value is over range, but W on the temperature puts <448> in place of that remark.
        QTest::newRow("754 temperature W replaces")
            << Reading{.model = "KT 754", .mode = 10, .raw1 = "50", .range1 = "O", .raw2 = "25.0", .range2 = "W", .flag = "1"}
            << 1 << "3=----|4=----|5=<448>";
        // A blank range letter leaves column 3 empty and has no remark. The flag is read as 1 in
        // spite of the blanks around it, since the row is not treated as invalid.
        QTest::newRow("754 blank range") << Reading{.model = "KT 754", .mode = 10, .raw1 = "8.5", .range1 = " ", .raw2 = "25.0", .flag = " 1 "}
                                         << 1 << "4=25.0";
        QTest::newRow("754 failed") << Reading{.model = "KT 754", .mode = 9, .reply = CAN} << 2 << "3=----|4=----";
        QTest::newRow("754 mode 6 writes nothing") << Reading{.model = "KT 754", .mode = 6, .raw1 = "1"} << 0 << "";
    }
    void rows()
    {
        QFETCH(Reading, reading);
        QFETCH(int, sheet);
        QFETCH(QString, cells);
        // The model and the separator go to the bench first; captions and reading are set on top
        // of what it prepares.
        LiveRowsBench b(QString::fromLatin1(reading.model), QString::fromLatin1(reading.sep));
        setCaptions(b, b.model, reading.mode);
        setReading(reading);
        // Has to exist before log() so that a message box meets the script. Nothing is scripted,
        // so these rows expect none.
        platform::ui::ScriptedPrompts prompts;
        b.log();
        QVERIFY2(prompts.finished(), qPrintable(prompts.report()));
        // Checked ahead of the sheet, because the flag is set even by readings that write no row.
        QVERIFY(Globals::DataModified);
        QCOMPARE(sheetWithRow(b.wb), sheet);
        // Without a row there is no sheet to select and no counter to compare.
        if (sheet == 0)
            return;
        QCOMPARE(Globals::SheetTable[size_t(sheet)].CurRow, 1);
        QCOMPARE(b.wb.Sheet(), sheet);
        QCOMPARE(b.cells(sheet, 1), cells);
        // Nothing lies past the sheet's last column.
        b.wb.SetSheet(sheet);
        // A writer that put remarks in a column the layout does not have would be caught here,
        // even if the expected text had the same mistake.
        QVERIFY2(b.wb.LastColForRow(1) <= b.wb.MaxCol(), qPrintable(QString::number(b.wb.LastColForRow(1))));
    }

    // The date and time forms: formatted text on the pH sheet of the text
    // rows, the texts as they are on their other sheets, date and time
    // values on the entry rows.
    void dateForms()
    {
        {
            // Each bench has its own block, so the first is destroyed before the second one is
            // built.
            LiveRowsBench b(QStringLiteral("RQ 986"));
            // One-digit day and month show the difference: the pH sheet pads them to 03/04/2026,
            // and the mV sheet keeps the text as it came.
            Globals::LastSample.SampleDate = QStringLiteral("3/4/2026");
            setReading(Reading{.model = "RQ 986", .mode = 1, .raw1 = "7.01"});
            b.log();
            QCOMPARE(b.wb.TextRC(1, 1), QStringLiteral("03/04/2026"));
            QCOMPARE(b.wb.TextRC(1, 2), QStringLiteral("10:11:12"));
            setReading(Reading{.model = "RQ 986", .mode = 3, .raw1 = "7.01"});
            b.log();
            b.wb.SetSheet(2);
            QCOMPARE(b.wb.TextRC(1, 1), QStringLiteral("3/4/2026"));
        }
        {
            LiveRowsBench b(QStringLiteral("KT 704"));
            setReading(Reading{.model = "KT 704", .mode = 1, .raw1 = "7.01"});
            b.log();
            // The cell holds a number, and the text checked next comes from its number format.
            QCOMPARE(b.wb.TypeRC(1, 1), 1);   // a number (date serial)
            QCOMPARE(b.wb.TextRC(1, 1), QStringLiteral("2026/12/13"));
            QCOMPARE(b.wb.TextRC(1, 2), QStringLiteral("10:11:12"));
        }
    }

    // Status texts stay from row to row until a flag chooses another, and
    // each writer chooses from its own entries.
    void statusKeptBetweenRows()
    {
        // This meter has both a pH and a conductivity sheet with status texts, so the one writer's
        // choice can be checked against the other's.
        LiveRowsBench b(QStringLiteral("RQ 981"));
        setReading(Reading{.model = "RQ 981", .mode = 1, .raw1 = "7.01", .flag = "0"});
        b.log();
        setReading(Reading{.model = "RQ 981", .mode = 1, .raw1 = "7.01", .flag = "2"});
        b.log();
        QCOMPARE(b.wb.TextRC(2, 6), QStringLiteral("<295>"));
        setReading(Reading{.model = "RQ 981", .mode = 5, .raw1 = "7.01", .flag = "0"});
        b.log();
        b.wb.SetSheet(4);
        // The last pH row left <295> behind. Flag 0 on the conductivity sheet gives that writer's
        // own <296> and does not carry the pH text over.
        QCOMPARE(b.wb.TextRC(1, 5), QStringLiteral("<296>"));
        // Each sheet goes on below its own last row.
        setReading(Reading{.model = "RQ 981", .mode = 0, .raw1 = "7.012"});
        b.log();
        // The conductivity row in between did not move the pH counter, so the third pH reading
        // lands in row 3 while sheet 4 stays at 1.
        QCOMPARE(Globals::SheetTable[1].CurRow, 3);
        QCOMPARE(Globals::SheetTable[4].CurRow, 1);
        QCOMPARE(b.wb.TextRC(3, 3), QStringLiteral("7.012"));
    }

    // The unit of the EC and TDS sheets is the unit of their first numeric
    // value; later values are converted to it, and the heading names it.
    void unitLatch_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("readings");   // "raw text1 unitflag"
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("values");   // entries of column 3
        // The first row has flag 0 and fixes mS. The second has flag 1, so it is in µS and is
        // divided: 1413 / 1000 = 1.413.
        QTest::newRow("724 mS first") << "KT 724" << 6 << QStringList{"12.88 12.88 0", "1413 1413 1"} << "mS"
                                      << "EC ( mS )" << QStringList{"12.88", "1.413"};
        // The other way round, 12.88 mS becomes 12.88 * 1000 = 12880 under the µS heading.
        QTest::newRow("724 uS first") << "KT 724" << 6 << QStringList{"1413 1413 1", "12.88 12.88 0"} << "uS"
                                      << "EC ( <304> )" << QStringList{"1413", "12880"};
        QTest::newRow("734 uS first") << "KT 734" << 6 << QStringList{"84 84 1", "1.41 1.41 0"} << "uS"
                                      << "EC ( <304> )" << QStringList{"84", "1410"};
        // For TDS the pair is ppm and g/L, with the same factor: 1.5 becomes 1500.
        QTest::newRow("734 ppm first") << "KT 734" << 7 << QStringList{"500 500 1", "1.5 1.5 0"} << "ppm"
                                       << "TDS ( ppm )" << QStringList{"500", "1500"};
        // A first row without a number decides nothing: the first numeric
        // value does, so the column holds one unit under its heading.
        QTest::newRow("724 not numeric first") << "KT 724" << 6 << QStringList{"---- ---- 1", "1413 1413 1", "1.41 1.41 0"}
                                               << "uS" << "EC ( <304> )" << QStringList{"", "1413", "1410"};
        // The dashes came with the g/L flag, but 800 with flag 1 decides for ppm, so 2.0 g/L turns
        // into 2000.
        QTest::newRow("734 not numeric first, TDS") << "KT 734" << 7 << QStringList{"---- ---- 0", "800 800 1", "2.0 2.0 0"}
                                                    << "ppm" << "TDS ( ppm )" << QStringList{"", "800", "2000"};
    }
    void unitLatch()
    {
        QFETCH(QString, model);
        QFETCH(int, mode);
        QFETCH(QStringList, readings);
        QFETCH(QString, unit);
        QFETCH(QString, heading);
        QFETCH(QStringList, values);
        LiveRowsBench b(model);
        // An earlier sheet of the run left the other unit behind.
        Globals::EcUnit = unit == QLatin1String("mS") ? QStringLiteral("uS") : QStringLiteral("mS");
        // Starting from the opposite unit shows that the first number of a new sheet sets the unit
        // anew.
        Globals::TdsUnit = unit == QLatin1String("ppm") ? QStringLiteral("g/L") : QStringLiteral("ppm");
        // Reading stores bare pointers, so the bytes need named owners. A temporary would be gone
        // before setReading copies the text.
        const QByteArray m = model.toLatin1();
        for (const QString& r : readings) {
            const QStringList p = r.split(u' ');
            const QByteArray raw = p[0].toLatin1(), text = p[1].toLatin1(), flag = p[2].toLatin1();
            // range2 carries the unit flag of the row. raw2 is the temperature that the KT 724
            // reads.
            setReading(Reading{.model = m.constData(), .mode = mode, .raw1 = raw.constData(), .raw2 = "25.0",
                               .range2 = flag.constData(), .text1 = text.constData()});
            b.log();
        }
        // Asks the program's own mapping for the sheet: KT 724 in mode 6 gives 1, KT 734 gives 3
        // in mode 6 and 4 in mode 7.
        const int sheet = KTXYZCode::LiveRowSheet(model, int16_t(mode), true);
        QCOMPARE(mode == 6 ? Globals::EcUnit : Globals::TdsUnit, unit);
        b.wb.SetSheet(sheet);
        QCOMPARE(b.wb.ColText(3), heading);
        // The entries are compared and not the displayed texts, so rounding by the number format
        // cannot hide a wrong conversion. Row 1 is the first reading, hence i + 1.
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(b.wb.EntryRC(i + 1, 3), values[i]);
    }

    // A row that fills the sheet is written whole, then autolog stops;
    // the row counter's end raises the overflow error without a row.
    void fullSheetAndCounterEnd()
    {
        LiveRowsBench b(QStringLiteral("RQ 987"));
        // Mode 3 goes to sheet 2. With room for two rows, the first log must not stop autolog and
        // the second must stop it once.
        Globals::SheetTable[2].MaxRows = 2;
        setReading(Reading{.model = "RQ 987", .mode = 3, .raw1 = "12", .raw2 = "250"});
        b.log();
        QCOMPARE(b.autologStops, 0);
        b.log();
        QCOMPARE(b.autologStops, 1);
        b.wb.SetSheet(2);
        QCOMPARE(b.wb.TextRC(2, 4), QStringLiteral("25.0"));
        // Column 5 is the remarks column and has no text in this row, so the font shows that empty
        // cells are formatted too.
        QCOMPARE(b.wb.FontRC(2, 5).name, Globals::AppFont.family());

        // 32767 is the largest signed 16-bit number, so one more row cannot be counted. Mode 4
        // writes to sheet 3.
        Globals::SheetTable[3].CurRow = 32767;
        setReading(Reading{.model = "RQ 987", .mode = 4, .raw1 = "12"});
        // Cleared so that the last check shows log() setting it even when the row fails.
        Globals::DataModified = false;
        platform::ui::ScriptedPrompts prompts;
        // Scripted before log(), because the error handler shows its message box during that call.
        // The text gives the error number and the module name.
        prompts.answer(platform::ui::Mb::OK, QStringLiteral("6   KTXYZCode - "));
        b.log();
        QVERIFY2(prompts.finished(), qPrintable(prompts.report()));
        QCOMPARE(Globals::LastError.Number, 6);
        // The failed row leaves the counter at its old value and does not wrap it round to a
        // negative row.
        QCOMPARE(Globals::SheetTable[3].CurRow, 32767);
        QVERIFY(Globals::DataModified);
    }

    // A unit flag that is no number on the first EC row: the error is
    // reported, the date and time stay, the rest of the row is empty.
    void unitFlagNotANumber()
    {
        LiveRowsBench b(QStringLiteral("KT 734"));
        // range2 is the unit flag on this sheet, and "x" cannot be converted to a number. The
        // value itself is a good one, so the flag alone causes the error.
        setReading(Reading{.model = "KT 734", .mode = 6, .raw1 = "1.0", .range2 = "x", .text1 = "1.0"});
        platform::ui::ScriptedPrompts prompts;
        prompts.answer(platform::ui::Mb::OK, QStringLiteral("13   KTXYZCode - "));
        b.log();
        QVERIFY2(prompts.finished(), qPrintable(prompts.report()));
        QCOMPARE(Globals::LastError.Number, 13);
        b.wb.SetSheet(3);
        // Date and time are written before the unit is worked out, so they are already in the
        // sheet when the error breaks off the row.
        QVERIFY(!b.wb.TextRC(1, 1).isEmpty());
        QCOMPARE(b.cells(3, 1), QString());
    }

    // The sheet of each model's modes, which the bench window's full-sheet
    // test looks at before the row is written.
    void sheets_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("newProtocol");
        // The digit at position m is the sheet for mode m, and 0 means none. For KT 734,
        // "11022034500" puts modes 6, 7 and 8 on sheets 3, 4 and 5.
        QTest::addColumn<QString>("byMode");   // sheet of modes 0 to 10
        QTest::newRow("779") << "RQ 779" << false << "11100000000";
        QTest::newRow("984 new") << "RQ 984" << true << "11100000000";
        // The RQ 984 has live rows under the new protocol alone, while the RQ 776 needs no such
        // flag.
        QTest::newRow("984 old") << "RQ 984" << false << "00000000000";
        QTest::newRow("776") << "RQ 776" << false << "11123400000";
        QTest::newRow("981 new") << "RQ 981" << true << "11123400000";
        // The RQ 794 has a sheet each for modes 3, 4 and 5. The KT 704 below joins 3 and 4 on
        // sheet 2, so its mode 5 comes on sheet 3.
        QTest::newRow("794") << "RQ 794" << false << "11023400000";
        QTest::newRow("704") << "KT 704" << false << "11022300000";
        QTest::newRow("734") << "KT 734" << false << "11022034500";
        QTest::newRow("724") << "KT 724" << false << "00000012300";
        // The order is turned round here: mode 9 is on sheet 2 and mode 10 on sheet 1.
        QTest::newRow("754") << "KT 754" << false << "00000000021";
    }
    void sheets()
    {
        QFETCH(QString, model);
        QFETCH(bool, newProtocol);
        QFETCH(QString, byMode);
        QString got;
        // Sheet numbers have one digit, so the position in the text stays equal to the mode.
        // Comparing the whole text shows the wrong modes of a model together.
        for (int mode = 0; mode <= 10; ++mode)
            got += QString::number(KTXYZCode::LiveRowSheet(model, int16_t(mode), newProtocol));
        QCOMPARE(got, byMode);
    }
};

// The rows use fonts through the workbook, so the test needs a full application object and not the
// GUI-less main.
QTEST_MAIN(TestKtxyzLiveRows)
#include "tst_ktxyzliverows.moc"
