// What the LCD panel shows and what a row holds for the models whose
// protocol lives in the bench window, and the setup parsers of the
// Instrument Settings frame.
#include "TestView.h"
#include "core/Globals.h"
#include "families/benchtable/SetupParsers.h"
#include "platform/basic/Basic.h"
#include "workbook/WorkbookGlobals.h"

#include <QTest>

using namespace benchlink;

namespace {

// Units go into um from index 1, because slot 0 is not a reading. The painters number from 0, so
// um[1] shows up as p.um[0]. The caller must not pass more units than um has room for.
Globals::BenchCommandSet row(std::initializer_list<const char*> units)
{
    Globals::BenchCommandSet c;
    int k = 1;
    for (const char* u : units)
        c.um[k++] = QString::fromUtf8(u);
    // size() is unsigned and wider than the field, hence the explicit cast. This count tells the
    // painters and row writers how many readings to take from the replies.
    c.nmisure = int16_t(units.size());
    return c;
}

// Slots 0 and 1 carry the date and time, so reading n sits in slot n + 1. Row writers put it one
// column further on: r[2] is expected in column 3.
ReadingTexts replies(std::initializer_list<QString> texts)
{
    ReadingTexts r;
    r[0] = QStringLiteral("01/25/2026");
    r[1] = QStringLiteral("14:30:05");
    int k = 2;
    for (const QString& t : texts)
        r[k++] = t;
    return r;
}

// Control characters 24 and 21, sent as one-character replies to stand for an error answer instead
// of a value.
const QString Can = QString(QChar(24));
const QString Nak = QString(QChar(21));

} // namespace

// Each slot hands made-up replies straight to a painter, row writer or parser and compares the
// result; no window or meter takes part. Workbooks are local to a slot, so the only state carried
// between slots is what init() resets.
class TestLcdRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // QtTest calls init() before each slot and each data row. Without this reset the decimal
        // comma set in genericDecimalComma would leak into later slots.
        basic::regional() = basic::RegionalSettings{};
        // Cleared so that a later check of the flag proves the write under test set it.
        Globals::DataModified = false;
        TestView::fillDictionary();
    }

    // The rows pin down the error test and the number mask. Case and a leading blank do not matter
    // for "err", but "ER" is no error and converts to 0, shown as 0.0. The mask gives at least one
    // decimal and at most four.
    void generic_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("err 3") << "RQ 50984" << "err 3" << "----";
        QTest::newRow("blank ERR") << "RQ 50984" << " ERR" << "----";
        QTest::newRow("ER") << "RQ 50984" << "ER" << "0.0";
        QTest::newRow("7.01") << "RQ 50984" << "7.01" << "7.01";
        QTest::newRow("12.345678") << "RQ 50984" << "12.345678" << "12.3457";
        // This model sends hundredths without a point: 1234 / 100 = 12.34.
        QTest::newRow("qsb hundredths") << "QSB 647" << "1234" << "12.34";
    }
    void generic()
    {
        QFETCH(QString, model);
        QFETCH(QString, reply);
        QFETCH(QString, shown);
        const auto c = row({"pH"});
        // A slot the painter does not set tests false, which differs from a slot set to an empty
        // text. One unit therefore fills slot 0 and leaves slot 1 unset.
        const LcdPaint p = PaintGeneric(model, replies({reply}), c);
        QCOMPARE(*p.lcd[0], shown);
        QCOMPARE(*p.um[0], QStringLiteral("pH"));
        QVERIFY(!p.lcd[1] && !p.um[1]);

        // Written as a number rounded to the mask, or "----"; the row marks
        // the workbook unsaved.
        platform::book::Workbook book;
        WriteGenericRow(book, 3, model, replies({reply}), c);
        if (shown == QLatin1String("----"))
            QCOMPARE(book.TextRC(3, 3), shown);
        else
            QCOMPARE(book.NumberRC(3, 3), basic::CDbl(shown));
        QVERIFY(Globals::DataModified);
    }

    void genericDecimalComma()
    {
        // The meter still sends a point; only the shown text takes the comma. The cell must come
        // out as the number 12.3457, so rounding through the regional text must not lose or
        // misplace the separator.
        basic::regional().sDecimal = QStringLiteral(",");
        const LcdPaint p = PaintGeneric(QStringLiteral("X"), replies({QStringLiteral("7.01")}), row({"pH"}));
        QCOMPARE(*p.lcd[0], QStringLiteral("7,01"));
        platform::book::Workbook book;
        WriteGenericRow(book, 1, QStringLiteral("X"), replies({QStringLiteral("12.345678")}), row({"pH"}));
        QCOMPARE(book.NumberRC(1, 3), 12.3457);
    }

    void genericClear()
    {
        // Clearing differs from painting: slots in use get "----" and their unit, and unused slots
        // are set to empty text rather than left unset. Only the unused ones ask for a font reset,
        // so with two units slot 2 has the flag and slot 1 does not.
        const LcdPaint two = ClearGeneric(row({"pH", "°C"}));
        QCOMPARE(*two.lcd[1], QStringLiteral("----"));
        QCOMPARE(*two.um[1], QStringLiteral("°C"));
        QCOMPARE(*two.lcd[2], QString());
        QCOMPARE(*two.um[3], QString());
        QVERIFY(two.resetFont[2] && !two.resetFont[1]);
        // With no units even slot 0 counts as unused, so it is emptied and its font reset.
        const LcdPaint none = ClearGeneric(row({}));
        QVERIFY(none.lcd[0]->isEmpty() && none.resetFont[0]);
    }

    // Up to and including 1000 the conductivity stays in µS/cm; above it the value is divided by
    // 1000 and shown in mS/cm, so 1000.5 becomes 1.0005. The limit lies between 99999 and 100000.
    void rq5469_data()
    {
        QTest::addColumn<QString>("ec");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("lcd0");
        QTest::addColumn<QString>("um0");
        QTest::addColumn<QString>("lcd2");
        QTest::addColumn<QString>("um2");
        QTest::newRow("1000") << "1000" << 1.0 << "1000.0" << "µS/cm" << "1000.0" << "mg/l";
        QTest::newRow("1000.5") << "1000.5" << 1.0 << "1.0005" << "mS/cm" << "1.0005" << "g/l";
        QTest::newRow("99999") << "99999" << 1.0 << "99.999" << "mS/cm" << "99.999" << "g/l";
        // Over range, slot 0 falls back to the unit of the command set, "µS", instead of the
        // painter's own "µS/cm".
        QTest::newRow("100000") << "100000" << 1.0 << "----" << "µS" << "----" << "mg/l";
        QTest::newRow("tds 840") << "840" << 0.5 << "840.0" << "µS/cm" << "420.0" << "mg/l";
        // The unit of the dissolved solids follows the conductivity, not their own size: 2000 *
        // 0.5 = 1000 is shown as 1.0 g/l, while in the first row the same 1000 stays 1000.0 mg/l.
        QTest::newRow("tds 2000") << "2000" << 0.5 << "2.0" << "mS/cm" << "1.0" << "g/l";
        // Unlike the generic painter, an error reply here converts to 0 and is shown as 0.0.
        QTest::newRow("error reply") << "ERR 2" << 0.5 << "0.0" << "µS/cm" << "0.0" << "mg/l";
    }
    void rq5469()
    {
        QFETCH(QString, ec);
        QFETCH(double, factor);
        QFETCH(QString, lcd0);
        QFETCH(QString, um0);
        QFETCH(QString, lcd2);
        QFETCH(QString, um2);
        // Two replies fill three slots: conductivity, temperature and, in slot 2, conductivity
        // times the factor. The temperature is shown as sent.
        const LcdPaint p = Paint5469(replies({ec, QStringLiteral("25.04")}), row({"µS", "°C"}), factor);
        QCOMPARE(*p.lcd[0], lcd0);
        QCOMPARE(*p.um[0], um0);
        QCOMPARE(*p.lcd[2], lcd2);
        QCOMPARE(*p.um[2], um2);
        QCOMPARE(*p.lcd[1], QStringLiteral("25.04"));
        QVERIFY(!p.lcd[3]);
    }

    void rq5469Row()
    {
        platform::book::Workbook book;
        // The cells get one decimal and no change of unit: 1413.26 is stored as 1413.3, although
        // the LCD would divide it by 1000.
        WriteRow5469(book, 1, replies({QStringLiteral("1413.26"), QStringLiteral("25.04")}));
        QCOMPARE(book.NumberRC(1, 3), 1413.3);
        QCOMPARE(book.NumberRC(1, 4), 25.0);
        // Over range: both cells "----" whatever reading 2 is.
        WriteRow5469(book, 2, replies({QStringLiteral("100000"), QStringLiteral("25.04")}));
        QCOMPARE(book.TextRC(2, 3), QStringLiteral("----"));
        QCOMPARE(book.TextRC(2, 4), QStringLiteral("----"));
        // Its rows are data the save prompt protects too.
        QVERIFY(Globals::DataModified);
    }

    void group567147_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("lcd");
        QTest::addColumn<QString>("cell");
        // A pH reply without a point is in thousandths: 7012 / 1000 = 7.012, with three decimals
        // kept, so 7000 gives 7.000.
        QTest::newRow("pH 7012") << "pH" << "7012" << "7.012" << "7.012";
        QTest::newRow("pH 7000") << "pH" << "7000" << "7.000" << "7.000";
        QTest::newRow("25") << "mV" << "25" << "25.0" << "25.0";
        QTest::newRow("25.04") << "mV" << "25.04" << "25.04" << "25.04";
        // LCD and cell part ways here: the panel keeps all four decimals, the cell rounds to
        // three.
        QTest::newRow("25.0456") << "mV" << "25.0456" << "25.0456" << "25.046";
        QTest::newRow("Err2") << "pH" << "Err2" << "----" << "----";
        QTest::newRow("err") << "mV" << "err" << "----" << "----";
        QTest::newRow("CAN alone") << "pH" << Can << "----" << "----";
        QTest::newRow("NAK alone") << "mV" << Nak << "----" << "----";
        // CAN means an error only when it is the whole reply. With digits behind it the text
        // converts to 0 and appears as a pH of 0.000.
        QTest::newRow("CAN and digits") << "pH" << Can + "12" << "0.000" << "0.000";
        QTest::newRow("253 other") << "°C" << "253" << "253.0" << "253.0";
    }
    void group567147()
    {
        QFETCH(QString, unit);
        QFETCH(QString, reply);
        QFETCH(QString, lcd);
        QFETCH(QString, cell);
        auto c = row({"x"});
        // row() takes literals, so the unit from the data table replaces the placeholder
        // afterwards, in the slot of the first reading.
        c.um[1] = unit;
        const LcdPaint p = Paint567147(replies({reply}), c);
        QCOMPARE(*p.lcd[0], lcd);
        QCOMPARE(*p.um[0], unit);
        platform::book::Workbook book;
        WriteRow567147(book, 1, replies({reply}), c);
        QCOMPARE(book.TextRC(1, 3), cell);
        // The "----" rows expect type 2 as well, so readings are stored as text here. That is what
        // keeps the zeros of 7.000.
        QCOMPARE(book.TypeRC(1, 3), 2);
    }

    void rq99x_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("lcd");
        QTest::addColumn<QString>("cell");
        // On the RQ 997 the LCD always has two pH decimals, while the cell keeps what the meter
        // sent: 7.012 is shown as 7.01, and 7.0 as 7.00.
        QTest::newRow("997 pH 7.01") << "RQ 997" << "pH" << "7.01" << "7.01" << "7.01";
        QTest::newRow("997 pH 7012") << "RQ 997" << "pH" << "7012" << "7.01" << "7.012";
        QTest::newRow("997 pH 7.012") << "RQ 997" << "pH" << "7.012" << "7.01" << "7.012";
        QTest::newRow("997 pH 7.0") << "RQ 997" << "pH" << "7.0" << "7.00" << "7.0";
        QTest::newRow("997 ppm 999999") << "RQ 997" << "ppm" << "999999" << "999.999" << "999.999";
        // From 1000 ppm up the LCD drops the decimals, so 1234567 / 1000 = 1234.567 is shown as
        // 1235 while the cell keeps all three.
        QTest::newRow("997 ppm 1000000") << "RQ 997" << "ppm" << "1000000" << "1000" << "1000.0";
        QTest::newRow("997 ppm 1234567") << "RQ 997" << "ppm" << "1234567" << "1235" << "1234.567";
        QTest::newRow("997 mV 6999") << "RQ 997" << "mV" << "6999" << "699.9" << "699.9";
        // Replies in mV are tenths. From 7000 on the decimal is dropped, and -7000 shows that the
        // limit is applied to the magnitude.
        QTest::newRow("997 mV 7000") << "RQ 997" << "mV" << "7000" << "700" << "700";
        QTest::newRow("997 mV -7000") << "RQ 997" << "mV" << "-7000" << "-700" << "-700";
        QTest::newRow("996 pH 7.012") << "RQ 996" << "pH" << "7.012" << "7.012" << "7.012";
        QTest::newRow("996 pH 7.0") << "RQ 996" << "pH" << "7.0" << "7.0" << "7.0";
        QTest::newRow("996 pH 7012") << "RQ 996" << "pH" << "7012" << "7.012" << "7.012";
        QTest::newRow("996 mV 9999") << "RQ 996" << "mV" << "9999" << "999.9" << "999.9";
        // The RQ 996 changes over later than the RQ 997: 9999 still gives 999.9, and 10000 gives
        // 1000.
        QTest::newRow("996 mV 10000") << "RQ 996" << "mV" << "10000" << "1000" << "1000";
        QTest::newRow("996 ppm 253") << "RQ 996" << "ppm" << "253" << "0.253" << "0.253";
        QTest::newRow("996 ppm 12500") << "RQ 996" << "ppm" << "12500" << "12.5" << "12.5";
        QTest::newRow("996 ppm 1234567") << "RQ 996" << "ppm" << "1234567" << "1235" << "1234.567";
        QTest::newRow("other 253") << "RQ 999" << "°C" << "253" << "25.3" << "25.3";
        QTest::newRow("ERR") << "RQ 999" << "pH" << "ERR1" << "----" << "----";
    }
    void rq99x()
    {
        QFETCH(QString, model);
        QFETCH(QString, unit);
        QFETCH(QString, reply);
        QFETCH(QString, lcd);
        QFETCH(QString, cell);
        auto c = row({"x"});
        c.um[1] = unit;
        QCOMPARE(*PaintRQ99X(model, replies({reply}), c).lcd[0], lcd);
        platform::book::Workbook book;
        // An empty row context keeps calibration values and remarks out, so only the reading is
        // written.
        WriteRowRQ99X(book, 1, model, replies({reply}), c, {});
        QCOMPARE(book.TextRC(1, 3), cell);
    }

    // The calibration values and the remarks follow the readings of the row:
    // one reading puts them in columns 4 to 8, four readings in 7 to 11.
    void rq99xRemarksAndCalibration()
    {
        // The context carries its own "today", so the comparison with CalDate does not depend on
        // the clock.
        const QDate today(2026, 1, 25);
        RQ99XRowContext x;
        x.Text4 = QStringLiteral("12.3");
        x.Text6 = QStringLiteral("98.5");
        x.Text3 = QStringLiteral("4.01");
        x.CalDate = today;
        x.today = today;
        x.Percent1Text = QStringLiteral("P1");
        x.Percent2Text = QStringLiteral("P2");
        platform::book::Workbook book;
        // After one reading the order is Text4, Text6, Text3, Text5, remarks, in columns 4 to 8.
        // Text6 is padded to two decimals, Text4 goes in as it stands. Two remarks are each led by
        // two blanks; one alone has none.
        WriteRowRQ99X(book, 1, QStringLiteral("RQ 997"), replies({QStringLiteral("7.01")}), row({"pH"}), x);
        QCOMPARE(book.TextRC(1, 8), QStringLiteral("  P1  P2"));
        QCOMPARE(book.TextRC(1, 4), QStringLiteral("12.3"));
        QCOMPARE(book.TextRC(1, 5), QStringLiteral("98.50"));
        QCOMPARE(book.TextRC(1, 6), QStringLiteral("4.01"));
        QCOMPARE(book.TypeRC(1, 7), 0);   // empty Text5 leaves the cell
        x.Percent1Text.clear();
        WriteRowRQ99X(book, 2, QStringLiteral("RQ 997"), replies({QStringLiteral("7.01")}), row({"pH"}), x);
        QCOMPARE(book.TextRC(2, 8), QStringLiteral("P2"));
        // The remarks belong to a calibration done today; one day earlier and column 8 stays
        // empty.
        x.CalDate = today.addDays(-1);
        WriteRowRQ99X(book, 3, QStringLiteral("RQ 997"), replies({QStringLiteral("7.01")}), row({"pH"}), x);
        QCOMPARE(book.TypeRC(3, 8), 0);
        // Four readings (the RQ 996 row): the temperature keeps column 6.
        x.Text5 = QStringLiteral("7");
        x.CalDate = today;
        // The three extra readings move everything right by three columns. Text5 is now filled, so
        // "7" lands in column 10 as 7.00.
        WriteRowRQ99X(book, 5, QStringLiteral("RQ 996"),
                      replies({QStringLiteral("7.01"), QStringLiteral("-1234"), QStringLiteral("12500"),
                               QStringLiteral("253")}),
                      row({"pH", "mV", "ppm", "°C"}), x);
        QCOMPARE(book.TextRC(5, 6), QStringLiteral("25.3"));
        QCOMPARE(book.TextRC(5, 7), QStringLiteral("12.3"));
        QCOMPARE(book.TextRC(5, 8), QStringLiteral("98.50"));
        QCOMPARE(book.TextRC(5, 9), QStringLiteral("4.01"));
        QCOMPARE(book.TextRC(5, 10), QStringLiteral("7.00"));
        QCOMPARE(book.TextRC(5, 11), QStringLiteral("P2"));
        // All readings in error: date, time and "----", no calibration values.
        Globals::DataModified = false;
        // The context still has values and a calibration of today, so it is the failed readings
        // that keep them out: the row ends at column 4. Such a row still marks the workbook
        // unsaved.
        WriteRowRQ99X(book, 4, QStringLiteral("RQ 997"), replies({QStringLiteral("ERR"), Nak}), row({"pH", "mV"}), x);
        QCOMPARE(book.TextRC(4, 3), QStringLiteral("----"));
        QCOMPARE(book.TextRC(4, 4), QStringLiteral("----"));
        QCOMPARE(book.LastColForRow(4), 4);
        QVERIFY(Globals::DataModified);
    }

    void rq9144Row()
    {
        platform::book::Workbook book;
        const auto c = row({"ppm", "°C", "%"});
        // These readings are stored with the decimals the meter sent, without rounding.
        WriteRowRQ9144(book, 1, replies({QStringLiteral("8.456"), QStringLiteral("25.04"), QStringLiteral("98.7")}), c);
        QCOMPARE(book.NumberRC(1, 3), 8.456);
        QCOMPARE(book.NumberRC(1, 4), 25.04);
        QCOMPARE(book.NumberRC(1, 5), 98.7);
        // Each error code adds its own remark to column 6, joined by "; ".
        WriteRowRQ9144(book, 2, replies({QStringLiteral("ERR 1"), QStringLiteral("ERR 3"), QStringLiteral("1")}), c);
        QCOMPARE(book.TextRC(2, 3), QStringLiteral("----"));
        QCOMPARE(book.TextRC(2, 4), QStringLiteral("----"));
        QCOMPARE(book.TextRC(2, 6), QStringLiteral("D.O. D328; D102 D328"));
        // The remark column is fixed: it stays 6 even with a single reading. A leading blank and
        // lower case are accepted.
        WriteRowRQ9144(book, 3, replies({QStringLiteral(" Err 3")}), row({"ppm"}));
        QCOMPARE(book.TextRC(3, 6), QStringLiteral("D102 D328"));
        // A fourth reading is not written, not even over the remarks.
        WriteRowRQ9144(book, 4, replies({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                         QStringLiteral("ERR 9")}), row({"a", "b", "c", "d"}));
        QCOMPARE(book.TypeRC(4, 6), 0);
    }

    void qsbValues_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("TIM 1250") << int(QsbCommand::Hundredths) << "1250" << "12.5";
        QTest::newRow("not numeric") << int(QsbCommand::Hundredths) << "abc" << "----";
        QTest::newRow("beyond 16 bit") << int(QsbCommand::Hundredths) << "40000" << "----";
        // The one-character reply counts from '0', so ':' stands for 10 and gives 1.5, and ';' for
        // 11. '<' is 12, beyond the Delta values.
        QTest::newRow("DLT colon") << int(QsbCommand::Delta) << ":" << "1.5";
        QTest::newRow("DLT 0") << int(QsbCommand::Delta) << "0" << "0.1";
        QTest::newRow("DLT after semicolon") << int(QsbCommand::Delta) << "<" << "----";
        QTest::newRow("DLT empty") << int(QsbCommand::Delta) << "" << "----";
        QTest::newRow("ERR semicolon") << int(QsbCommand::ErrorCode) << ";" << "11";
        QTest::newRow("CTR") << int(QsbCommand::Counter) << "42" << "42";
    }
    void qsbValues()
    {
        QFETCH(int, kind);
        QFETCH(QString, reply);
        QFETCH(QString, shown);
        // The kind travels as an int, a type QtTest columns already know, and is cast back here.
        QCOMPARE(QsbValueText(QsbCommand::Kind(kind), reply), shown);
    }

    void calStatus50984()
    {
        // The literal is split at its field borders. Minutes come before hours and the day before
        // the month: 30 14 25 01 99 reads as 14:30 on 01/25/99.
        const FrameRows r = ParseCalStatus50984(QStringLiteral("3014250199" " 7.01" " 4.00" "10.01" "98.5" "-12.3" "0.50"));
        QCOMPARE(*r[2], QStringLiteral("14:30"));
        QCOMPARE(*r[1], QStringLiteral("01/25/99"));
        QCOMPARE(*r[3], QStringLiteral("7.01"));
        QCOMPARE(*r[6], QStringLiteral("98.5"));
        QCOMPARE(*r[8], QStringLiteral("0.5"));
        // A short answer: missing fields are not numeric.
        const FrameRows s = ParseCalStatus50984(QStringLiteral("3014"));
        QCOMPARE(*s[1], QStringLiteral("01/01/01"));
        QCOMPARE(*s[3], QStringLiteral("--.--"));
        QCOMPARE(*s[6], QStringLiteral("----"));
    }

    void faAnswers()
    {
        // Fixed columns without separators: the temperature is the last five characters, in
        // tenths, and 0700 is a pH in hundredths.
        const QString ph647 = QStringLiteral("01" "25" "99" "14" "30" "0700" "1" "00123" "0400" "000456" "1001" "000789" "-" "00251");
        const auto r = ParseFaAnswer(QStringLiteral("PH 647"), ph647);
        QVERIFY(r);
        QCOMPARE(*(*r)[1], QStringLiteral("1/25/1999"));
        QCOMPARE(*(*r)[2], QStringLiteral("14:30"));
        QCOMPARE(*(*r)[3], QStringLiteral("7"));
        QCOMPARE(*(*r)[4], QStringLiteral("-12.3"));   // sign 1: negative
        QCOMPARE(*(*r)[9], QStringLiteral("25.1"));    // column 41 is not examined
        // PH 649: year only from an answer of exactly 29 characters.
        const QString ph649 = QStringLiteral("01" "25" "14" "30" "0700" "0" "00123" "0400" "Q" "0251");
        // ph649 has 27 characters, so two more digits make 29 and are read as the year.
        QCOMPARE(*(*ParseFaAnswer(QStringLiteral("PH 649"), ph649 + "99"))[1], QStringLiteral("Jan 25, 1999"));
        QCOMPARE(*(*ParseFaAnswer(QStringLiteral("PH 649"), ph649))[1], QStringLiteral("Jan 25"));
        // The length is right but the year is no number, so the whole answer is refused instead of
        // dropping the year.
        QVERIFY(!ParseFaAnswer(QStringLiteral("PH 649"), ph649 + "9x"));
        // PH 644 with a letter in columns 21-26.
        QVERIFY(!ParseFaAnswer(QStringLiteral("PH 644"),
                               QStringLiteral("01" "25" "99" "0700" "0" "00123" "0400" "00a456" "Q" "00251")));
    }

    void frameLayout()
    {
        // Entries are dictionary numbers; a 0 marks a row the model does not use.
        const FrameLayout qsb = Frame1Layout(QStringLiteral("QSB 647"));
        QCOMPARE(qsb.captionEntry, 91);
        QCOMPARE(qsb.rowEntries[10], 101);
        const FrameLayout ph649 = Frame1Layout(QStringLiteral("PH 649"));
        QCOMPARE(ph649.rowEntries[6], 88);
        QCOMPARE(ph649.rowEntries[7], 0);
        QVERIFY(!Frame1Layout(QStringLiteral("RQ 5469")).visible);
    }
};

// The class is declared in this source file, so the moc output has to be included below it;
// without it the meta-object would be missing at link time.
QTEST_MAIN(TestLcdRows)
#include "tst_lcdrows.moc"
