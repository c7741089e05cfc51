// The RQ 988's pure parts: the calibration reply decoded into the GLP record
// and its report, the display rules of the LCD panel, the skip rule of the
// range change and the two workbook layouts. Dictionary entry n reads "Dn".
#include "core/Globals.h"
#include "families/rq988/RQ988Code.h"
#include "platform/basic/Basic.h"
#include "platform/basic/Regional.h"
#include "platform/book/Workbook.h"
#include "sim/RQ988Meter.h"
#include "workbook/RQ988Globals.h"

#include <QTest>

namespace {

QString D(int n)
{
    return QStringLiteral("D%1").arg(n);
}

// A number text as the masks write it with the regional separator.
QString loc(const char* text)
{
    // The separator is read at the call, so expected texts must be built after the test has set
    // it.
    return QString::fromLatin1(text).replace(QLatin1Char('.'), basic::regional().sDecimal);
}

QString dateText(int y, int m, int d)
{
    // Expected dates go through the same formatter as the decoded ones, so the tests do not depend
    // on how a short date looks on the machine.
    return basic::FormatDate(basic::DateSerial(y, m, d), QStringLiteral("Short Date"));
}

// A reply with the head: pH buffer count, the three section digits, expiry.
QString head(const char* sections, const char* expiry = "0030")
{
    // The head takes 12 characters: GLP0, four digits and four characters of expiry. `sections`
    // holds the buffer count followed by the digits for Rel mV, EC and NaCl; "0020" means no pH
    // buffers, no Rel mV, EC range 2 and no NaCl.
    return QStringLiteral("GLP0") + QLatin1String(sections) + QLatin1String(expiry);
}

// A reply does not touch the fields of a section it lacks, so tests begin with the reset values,
// such as offset 0.0 and slope 100.0, to know what those fields hold.
GlpRecord fresh()
{
    GlpRecord g;
    RQ988Code::ResetGlpData(g);
    return g;
}

// The report ends with a line break, which split() turns into one empty piece at the end. Only
// that piece is dropped; the empty lines between sections are part of what is compared.
QStringList lines(const QString& report)
{
    QStringList l = report.split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

} // namespace

// The parser tests work on records of their own, apart from the one about a broken reply, which
// also uses the global record. The report tests feed parsed records to the report, so a parser
// fault can show up there too.
class TestRQ988Records : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        for (int n = 1; n < Globals::DictTexts.size(); ++n)
            Globals::DictTexts[n] = D(n);
    }
    // Runs before each data row as well, so the expected texts written with a point hold unless a
    // test sets another separator.
    void init() { basic::regional().sDecimal = QStringLiteral("."); }
    void cleanup() { basic::regional().sDecimal = QStringLiteral("."); }

    // ---- the calibration reply ----------------------------------------------

    // Every section present and three buffers with dates: 174 characters.
    void fullReply_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::newRow("decimal point") << ".";
        QTest::newRow("decimal comma") << ",";
    }
    void fullReply()
    {
        QFETCH(QString, separator);
        basic::regional().sDecimal = separator;
        const QString reply = sim::RQ988Meter::GlpReply();
        // 12 for the head, 23 for pH date, time, offset and slope, 3 times 18 for the buffers, 2
        // for status and resolution, 16 for Rel mV, 39 for EC and 28 for NaCl make 174. A changed
        // simulator reply stops here before the field checks become confusing.
        QCOMPARE(reply.size(), 174);
        GlpRecord g = fresh();
        QCOMPARE(int(RQ988Code::ParseGlpReply(reply, g)), 0);
        // Despite its name this is the number of pH buffers from the head and not a set of bits: 3
        // stands for buffers 1 to 3.
        QCOMPARE(int(g.SectionMask), 3);
        QCOMPARE(int(g.ExpiryDaysLeft), 30);
        QCOMPARE(basic::SerialToDate(g.CalDate), QDate(2025, 3, 14));
        QCOMPARE(basic::FormatDate(g.CalTime, QStringLiteral("hh:mm")), QStringLiteral("10:30"));
        QCOMPARE(g.PhOffset, loc("-5.2"));
        QCOMPARE(g.PhSlope, loc("98.5"));
        const QStringList values{loc("4.010"), loc("7.00"), loc("10.01")};
        // Follows from the number of decimals the buffer value was sent with: 4.010 gives 0.001,
        // 7.00 gives 0.01.
        const QStringList resolutions{"0.001", "0.01", "0.01"};
        // The O on the third buffer makes the report add D212 to its line.
        const QStringList flags{"N", "N", "O"};
        for (int k = 1; k <= 3; ++k) {
            QCOMPARE(g.Buffers[k].Value, values[k - 1]);
            QCOMPARE(g.Buffers[k].Resolution, resolutions[k - 1]);
            QCOMPARE(g.Buffers[k].Flag, flags[k - 1]);
        }
        QCOMPARE(g.Buffers[1].Date, dateText(2025, 3, 14));
        QCOMPARE(g.Buffers[2].Time, QStringLiteral("10:32"));
        QCOMPARE(g.Buffers[3].Date, dateText(2025, 2, 1));
        QCOMPARE(g.StatusText, D(294));
        // Code 2 means 0.001. The rows in fields_data show 0.01 for codes 0 and 1.
        QCOMPARE(g.ResolutionCode, QStringLiteral("2"));
        QCOMPARE(g.ResolutionText, QStringLiteral("0.001"));
        QCOMPARE(g.RelMvOffset, loc("12.5"));
        QCOMPARE(basic::FormatDate(g.RelMvCalTime, QStringLiteral("hh:mm")), QStringLiteral("10:40"));
        // EC section 2: the standard in thousands.
        QCOMPARE(g.EcCalStandard, QStringLiteral("1413"));
        QCOMPARE(g.EcText2, loc("1.02"));
        QCOMPARE(g.EcCellConstant, loc("1.000"));
        QCOMPARE(g.EcTempCoefficient, loc("1.90"));
        QCOMPARE(g.EcCalTemperature, loc("25.0"));
        QCOMPARE(g.EcTempCompText, D(294));
        QCOMPARE(g.NaClText1, loc("1.000"));
        QCOMPARE(g.NaClCellConstant, loc("0.980"));
        QCOMPARE(g.NaClCalTemperature, loc("25.0"));
        // Differs from the D294 of pH and EC, so a status stored in the wrong section would be
        // seen.
        QCOMPARE(g.NaClTempCompText, D(295));
        QCOMPARE(basic::SerialToDate(g.NaClCalDate), QDate(2025, 3, 14));
    }

    // Single fields at their edges: the reply, the result and one
    // field of the record ("field=value").
    void fields_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // The fixed part of the pH section, 23 characters: date, time, offset in 6 and slope in 7.
        // The buffers come directly after it.
        const QString ph = QStringLiteral("250314" "1030" "  -5.2" "  98.50");
        const QString tail = QStringLiteral("12");   // status 1, resolution 2
        // Builds a reply with one pH buffer and no other section. `block` must have the length its
        // flag calls for, because the status is read right behind it.
        auto one = [&](const char* block) { return head("1000") + ph + QLatin1String(block) + tail; };
        // With a buffer count of 0 the pH section is absent altogether, and the Rel mV section
        // starts directly behind the head at position 13. The pH fields keep their reset values.
        QTest::newRow("no pH: offset") << head("0100") + "250314" "1040" "  12.5" << 0 << "PhOffset" << "0.0";
        QTest::newRow("no pH: slope") << head("0000") << 0 << "PhSlope" << "100.0";
        QTest::newRow("no pH: Rel mV from 13") << head("0100") + "250314" "1040" "  12.5" << 0 << "RelMvOffset" << "12.5";
        // A dated buffer takes 18 characters: the flag, 7 for the value, 6 for the date and 4 for
        // the time. The value is padded on the left, so the place of its point tells the decimals.
        QTest::newRow("buffer 0.001") << one("N  4.0102503141031") << 0 << "Value1" << "4.010";
        QTest::newRow("buffer 0.01") << one("N   4.012503141031") << 0 << "Resolution1" << "0.01";
        QTest::newRow("buffer 0.1") << one("N    4.02503141031") << 0 << "Value1" << "4.0";
        // Without a point no resolution can be found; the value stays blank, yet the reply as a
        // whole is accepted.
        QTest::newRow("buffer without point") << one("N   40102503141031") << 0 << "Value1" << "";
        // Flag D and a blank flag carry no date and time, so such a buffer ends after 8
        // characters. Reading 18 would swallow the status and resolution digits. The word "reset"
        // is replaced in fields() by the date of a fresh record.
        QTest::newRow("flag D: 8 characters, no date") << one("D   4.01") << 0 << "Date1" << "reset";
        QTest::newRow("flag blank: 8 characters") << one("    4.01") << 0 << "Value1" << "4.01";
        // The flag N calls for a date, so letters in it make the whole reply fail with 1. Rows
        // that expect a failure leave the field name blank and check the result only.
        QTest::newRow("buffer date no number") << one("N   4.01AB03141031") << 1 << "" << "";
        // Range 2 sends the standard in thousands: 1.413 times 1000 is 1413.
        QTest::newRow("EC 2: standard times 1000")
            << head("0020") + "250314" "1050" " 1.413" "  1.02" " 1.000" " 1.90" " 25.0" "1" << 0 << "EcStandard" << "1413";
        QTest::newRow("EC 1: standard as sent")
            << head("0010") + "250314" "1050" "1413.0" "  1.02" " 1.000" " 1.90" " 25.0" "1" << 0 << "EcStandard" << "1413.0";
        // An unknown range leaves the standard alone but must still step over its 6 characters.
        // That the last digit 0 arrives as D296 proves the position is still right.
        QTest::newRow("EC 3: standard kept, rest read")
            << head("0030") + "250314" "1050" "1413.0" "  1.02" " 1.000" " 1.90" " 25.0" "0" << 0 << "EcStatus" << "D296";
        // A point at the end of the field means a whole number, and it is dropped from the text.
        QTest::newRow("Rel mV offset with trailing point")
            << head("0100") + "250314" "1040" " -123." << 0 << "RelMvOffset" << "-123";
        QTest::newRow("Rel mV offset -12.5") << head("0100") + "250314" "1040" " -12.5" << 0 << "RelMvOffset" << "-12.5";
        // The status digit picks the text: 0 gives D296, 1 gives D294 and 2 gives D295. Another
        // digit leaves the text as it was, while a letter makes the reply fail.
        QTest::newRow("status 0") << head("1000") + ph + "D   4.01" "0" "2" << 0 << "PhStatus" << "D296";
        QTest::newRow("status 2") << head("1000") + ph + "D   4.01" "2" "2" << 0 << "PhStatus" << "D295";
        QTest::newRow("status 5 keeps the text") << head("1000") + ph + "D   4.01" "5" "2" << 0 << "PhStatus" << "";
        QTest::newRow("status letter fails") << head("1000") + ph + "D   4.01" "X" "2" << 1 << "" << "";
        QTest::newRow("resolution 1") << head("1000") + ph + "D   4.01" "1" "1" << 0 << "Resolution" << "0.01";
        QTest::newRow("resolution 0") << head("1000") + ph + "D   4.01" "1" "0" << 0 << "Resolution" << "0.01";
        // Any digit tried above is accepted as resolution, but a blank is no number and fails the
        // reply.
        QTest::newRow("resolution blank fails") << head("1000") + ph + "D   4.01" "1" " " << 1 << "" << "";
        // An unreadable hour does not fail the reply. The number read before it, the year 04,
        // remains and becomes the hour, while the minutes are still taken from the reply: 04:30.
        QTest::newRow("hour letters keep the year")
            << head("1000") + "040314" "AB30" "  -5.2" "  98.50" "D   4.01" "12" << 0 << "CalTime" << "04:30";
        // The four characters are read as a signed number; a negative value means that the
        // calibration has expired.
        QTest::newRow("expiry signed") << head("0000", "-003") << 0 << "Expiry" << "-3";
        QTest::newRow("head digit no number") << head("X000") << 1 << "" << "";
        // Years: 98 and 99 are 19xx, every other year 20xx.
        QTest::newRow("year 29") << head("0100") + "290314" "1040" "  12.5" << 0 << "RelMvYear" << "2029";
        QTest::newRow("year 30") << head("0100") + "300314" "1040" "  12.5" << 0 << "RelMvYear" << "2030";
        QTest::newRow("year 99") << head("0100") + "990314" "1040" "  12.5" << 0 << "RelMvYear" << "1999";
    }
    void fields()
    {
        QFETCH(QString, reply);
        QFETCH(int, result);
        QFETCH(QString, field);
        QFETCH(QString, value);
        // A new record for each row, so nothing left by an earlier reply can satisfy a check.
        GlpRecord g = fresh();
        QCOMPARE(int(RQ988Code::ParseGlpReply(reply, g)), result);
        // The marker word stands for whatever date the reset puts in; any other expected value is
        // a plain number text whose point follows the separator.
        const QString v = value == u"reset" ? fresh().Buffers[1].Date : QString(value).replace(QLatin1Char('.'), basic::regional().sDecimal);
        // The fields are turned into text before it is known which one is asked for. A name
        // missing from this table yields an empty text from value(), so a new field name in the
        // data needs its entry here.
        const QHash<QString, QString> got{
            {"PhOffset", g.PhOffset},
            {"PhSlope", g.PhSlope},
            {"RelMvOffset", g.RelMvOffset},
            {"Value1", g.Buffers[1].Value},
            {"Resolution1", g.Buffers[1].Resolution},
            {"Date1", g.Buffers[1].Date},
            {"EcStandard", g.EcCalStandard},
            {"EcStatus", g.EcTempCompText},
            {"PhStatus", g.StatusText},
            {"Resolution", g.ResolutionText},
            {"CalTime", basic::FormatDate(g.CalTime, QStringLiteral("hh:mm"))},
            {"Expiry", QString::number(g.ExpiryDaysLeft)},
            {"RelMvYear", QString::number(basic::SerialToDate(g.RelMvCalDate).year())},
        };
        // A failed reply may leave the record half written, so there is no field to compare in
        // those rows.
        if (!field.isEmpty())
            QCOMPARE(got.value(field), v);
    }

    // SectionMask 1 reads only buffer 1: buffers 2 and 3 keep what an
    // earlier reply left.
    void fewerBuffersKeepTheOthers()
    {
        GlpRecord g = fresh();
        QCOMPARE(int(RQ988Code::ParseGlpReply(sim::RQ988Meter::GlpReply(), g)), 0);
        // Read into the same record without a reset in between. Buffer 1 changes from 4.010 to
        // 4.01, which shows that the second reply was really taken over.
        const QString one = head("1000") + "250314" "1030" "  -5.2" "  98.50" "N   4.012503141031" "12";
        QCOMPARE(int(RQ988Code::ParseGlpReply(one, g)), 0);
        QCOMPARE(g.Buffers[1].Value, QStringLiteral("4.01"));
        QCOMPARE(g.Buffers[2].Value, QStringLiteral("7.00"));
        QCOMPARE(g.Buffers[3].Value, QStringLiteral("10.01"));
    }

    // A reply that breaks off after its head decodes half a calibration
    // (date of year 00 month 00 day 00, offset 0.0); the run's record keeps
    // the last good reply instead.
    void brokenReplyChangesNothing()
    {
        // The head announces one pH buffer, but nothing follows it.
        const QString cut = head("1000");
        GlpRecord scratch = fresh();
        QCOMPARE(int(RQ988Code::ParseGlpReply(cut, scratch)), 1);
        // The missing digits count as 0: year 00 is 2000, month 0 of it is December 1999, and day
        // 0 of that month is the last day of November, so 30 November 1999.
        QCOMPARE(basic::SerialToDate(scratch.CalDate), QDate(1999, 11, 30));
        QCOMPARE(scratch.PhOffset, QStringLiteral("0.0"));

        // Without a record argument the reset and the parser work on Globals::GlpData. This form
        // gives the new values to the global record only when the reply is good, whereas the form
        // with a record writes into it even when it returns 1.
        RQ988Code::ResetGlpData();
        QCOMPARE(int(RQ988Code::ParseGlpReply(sim::RQ988Meter::GlpReply())), 0);
        // A copy, so that the comparison below is with the values before the broken reply.
        const GlpRecord good = Globals::GlpData;
        QCOMPARE(int(RQ988Code::ParseGlpReply(cut)), 1);
        QCOMPARE(Globals::GlpData.CalDate, good.CalDate);
        QCOMPARE(Globals::GlpData.PhOffset, good.PhOffset);
        QCOMPARE(Globals::GlpData.ExpiryDaysLeft, good.ExpiryDaysLeft);
    }

    // ---- the report -----------------------------------------------------------

    void fullReport()
    {
        GlpRecord g = fresh();
        QCOMPARE(int(RQ988Code::ParseGlpReply(sim::RQ988Meter::GlpReply(), g)), 0);
        const QString day = dateText(2025, 3, 14);
        // The sections follow in the order pH, Rel mV, EC, NaCl, each after an empty line. The 30
        // days left produce no expiry line. Under firmware 04 each buffer has its own resolution
        // line, D309.
        const QStringList expected{
            "D110:  RQ 988", "D67 ID:  0042", "",
            "D131 - pH ", "D82:  D46",
            "D84:  " + day, "D83:  10:30", "D44:  3", "D86:  -5.2", "D45:  98.5",
            "D85:  4.010", "   D84:  " + day, "   D83:  10:31", "   D309:  0.001",
            "D87:  7.00", "   D84:  " + day, "   D83:  10:32", "   D309:  0.01",
            "D89:  10.01   - D212", "   D84:  " + dateText(2025, 2, 1), "   D83:  11:00", "   D309:  0.01",
            "D301:  D294",
            "", "D131 - Rel mV ", "D82:  D46", "D84:  " + day, "D83:  10:40", "D86:  12.5",
            "", "D131 - EC ", "D82:  D46", "D84:  " + day, "D83:  10:50", "D291:  1413(D304)", "D292:  1.02",
            "D159:  1.000", "D299:  1.90", "D300:  25.0", "D301:  D294",
            "", "D131 - NaCl ", "D82:  D46", "D84:  " + day, "D83:  11:00", "D293:  1.000", "D302:  0.980",
            "D300:  25.0", "D301:  D295"};
        const QString text = RQ988Code::GlpReportText(g, QStringLiteral("0042"), QStringLiteral("04"));
        // lines() removes the empty piece at the end, so the closing line break has to be checked
        // on the text itself.
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        QCOMPARE(lines(text), expected);
    }

    // Lines that depend on the record and the firmware: the report's lines
    // that contain `probe`, joined by "|".
    void reportLines_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("found");
        const QString full = sim::RQ988Meter::GlpReply();
        // The heading of a section is printed even when the reply had no data for it.
        QTest::newRow("no pH data") << head("0000") << "04" << "pH" << "D131 - pH ";
        // Four hits, one for each section: the status line is kept and reads D47 in place of D46.
        QTest::newRow("no pH data: not valid") << head("0000") << "04" << "D82" << "D82:  D47|D82:  D47|D82:  D47|D82:  D47";
        // The firmware decides where the resolution goes: 03 has one line for the whole section,
        // 04 one below each buffer, 05 neither.
        QTest::newRow("firmware 03: resolution line") << full << "03" << "D330" << "D330:  0.001";
        QTest::newRow("firmware 03: no buffer resolution") << full << "03" << "D309" << "";
        QTest::newRow("firmware 05: no resolution line") << full << "05" << "D330" << "";
        QTest::newRow("firmware 05: no buffer resolution") << full << "05" << "D309" << "";
        // With 0 days left the text stands alone; below 0 the next row shows the number with its
        // sign.
        QTest::newRow("expiry 0") << head("1000", "0000") + "250314" "1030" "  -5.2" "  98.50" "D   4.01" "12" << "04" << "D130" << "D130";
        QTest::newRow("expired 3 days") << head("1000", "-003") + "250314" "1030" "  -5.2" "  98.50" "D   4.01" "12" << "04" << "D227" << "D227: -3 D48";
        // A buffer flagged D was decoded, 4.01 included, but the report leaves its line out.
        QTest::newRow("flag D: no buffer line") << head("1000") + "250314" "1030" "  -5.2" "  98.50" "D   4.01" "12" << "04" << "D85" << "";
    }
    void reportLines()
    {
        QFETCH(QString, reply);
        QFETCH(QString, firmware);
        QFETCH(QString, probe);
        QFETCH(QString, found);
        GlpRecord g = fresh();
        RQ988Code::ParseGlpReply(reply, g);
        QStringList hits;
        for (const QString& l : lines(RQ988Code::GlpReportText(g, QStringLiteral("0042"), firmware)))
            if (l.contains(probe))
                hits << l;
        // The hits are joined in the order of the report, so a missing, an extra and a misplaced
        // line all fail. No hit gives an empty text.
        QCOMPARE(hits.join(QLatin1Char('|')), found);
    }

    // An expiry line is followed by an empty line, before the date line.
    void expiryLineOrder()
    {
        GlpRecord g = fresh();
        RQ988Code::ParseGlpReply(head("1000", "-003") + "250314" "1030" "  -5.2" "  98.50" "D   4.01" "12", g);
        const QStringList l = lines(RQ988Code::GlpReportText(g, QStringLiteral("1"), QString()));
        // Matches a whole line. If the line were absent the result would be -1 and the look at `at
        // - 1` would be out of range, so a change to the wording must be made here too.
        const qsizetype at = l.indexOf(QStringLiteral("D227: -3 D48"));
        QCOMPARE(l.at(at - 1), QStringLiteral("D82:  D46"));
        QCOMPARE(l.at(at + 1), QString());
        QVERIFY(l.at(at + 2).startsWith(QStringLiteral("D84:  ")));
    }

    // ---- display rules ----------------------------------------------------------

    void displayRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        // `rule` selects the function under test, and for the status rows it is itself the status
        // letter. `code` is used by the low temperature rows alone.
        QTest::newRow("pH two decimals") << "pH" << "   7.01" << "" << "7.01";
        QTest::newRow("pH three decimals") << "pH" << "  7.012" << "" << "7.012";
        QTest::newRow("pH one decimal shown with two") << "pH" << "    7.0" << "" << "7.00";
        // At -700.0 the decimal is dropped, while -699.9 still shows it.
        QTest::newRow("mV -700.0") << "mV" << " -700.0" << "" << "-700";
        QTest::newRow("mV -699.9") << "mV" << " -699.9" << "" << "-699.9";
        // The panel rounds a value with three decimals to a whole number and does not multiply it:
        // 1.413 becomes 1 here, while the log and the calibration record turn the same text into
        // 1413.
        QTest::newRow("EC three decimals shown whole") << "EC" << "  1.413" << "" << "1";
        QTest::newRow("EC two decimals exact") << "EC" << "  14.13" << "" << "14.13";
        QTest::newRow("EC one decimal") << "EC" << " 1413.0" << "" << "1413.0";
        QTest::newRow("EC none") << "EC" << "   1413" << "" << "1413";
        QTest::newRow("temperature") << "T" << "  25.04" << "" << "25.0";
        QTest::newRow("temperature not a number") << "T" << "  --.-" << "" << "----";
        // At -12.0 the code decides: 0 and 1 give dashes, 2 shows the number, and an unknown code
        // leaves the text on display. At -10.0 the number is shown even with code 1.
        QTest::newRow("low -12.0 code 1") << "low" << " -12.0" << "1" << "----";
        QTest::newRow("low -12.0 code 2") << "low" << " -12.0" << "2" << "-12.0";
        QTest::newRow("low -12.0 code 0") << "low" << " -12.0" << "0" << "----";
        QTest::newRow("low -12.0 code 7 keeps") << "low" << " -12.0" << "7" << "previous";
        QTest::newRow("low -10.0 any code") << "low" << " -10.0" << "1" << "-10.0";
        // U and O give dashes although the field holds a good number. R formats the field, and a
        // letter that is not known leaves the display as it is.
        QTest::newRow("status U") << "U" << "   7.01" << "" << "----";
        QTest::newRow("status O") << "O" << "   7.01" << "" << "----";
        QTest::newRow("status other keeps") << "X" << "   7.01" << "" << "previous";
        QTest::newRow("status R, not a number") << "R" << "  ---- " << "" << "----";
    }
    void displayRules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, field);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        using namespace RQ988Code;
        // A text no formatter can produce, so a result equal to it proves that the old display was
        // kept.
        const QString previous = QStringLiteral("previous");
        QString got;
        // The status rows fall through to the last branch, which hands PhText over as the
        // formatter for a valid value.
        if (rule == u"pH")
            got = PhText(field);
        else if (rule == u"mV")
            got = MvText(field);
        else if (rule == u"EC")
            got = ConductivityText(field);
        else if (rule == u"T")
            got = TemperatureText(field);
        else if (rule == u"low")
            got = LowTemperatureText(field, code, previous);
        else
            got = StatusValueText(rule, field, PhText, previous);
        QCOMPARE(got, shown);
    }

    void errorReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("error");
        // A control character counts only when it is the whole reply: NAK followed by text,
        // further down, is no error.
        QTest::newRow("CAN") << QString(QChar(24)) << true;
        QTest::newRow("NAK") << QString(QChar(21)) << true;
        QTest::newRow("ERR") << "ERR" << true;
        // Upper and lower case are treated alike, and what follows the three letters does not
        // matter. Two letters are too few.
        QTest::newRow("err7") << "err7" << true;
        QTest::newRow("Er") << "Er" << false;
        QTest::newRow("NAK then text") << QString(QChar(21)) + "x" << false;
        QTest::newRow("reading") << "01" "1RR  7.012 -123.4  25.0" << false;
    }
    void errorReplies()
    {
        QFETCH(QString, reply);
        QFETCH(bool, error);
        QCOMPARE(RQ988Code::IsErrorReply(reply), error);
    }

    // Previous mode by range code: the crossings between the pH group (modes
    // 0-2, codes 0-3) and the conductivity group skip readings.
    void skipRule()
    {
        // One string per previous mode, one character per range code, S for skipping. Mode 0 with
        // code 4 skips, mode 4 with code 2 skips, but mode 4 with code 3 does not, and mode 3
        // never does.
        const QStringList table{"    SSS", "    SSS", "    SSS", "       ", "SSS    ", "SSS    "};
        for (int mode = 0; mode <= 5; ++mode)
            for (int code = 0; code <= 6; ++code)
                QVERIFY2(RQ988Code::SkipsReadings(mode, code) == (table[mode].at(code) == QLatin1Char('S')),
                         qPrintable(QStringLiteral("mode %1 code %2").arg(mode).arg(code)));
    }

    // ---- layouts ------------------------------------------------------------------

    void layouts_data()
    {
        QTest::addColumn<bool>("log");
        QTest::addColumn<QStringList>("sheets");   // name|MaxCol|titles;...|widths,...
        // The number of titles and of widths must equal MaxCol, 12 for the first sheet. The last
        // column takes the notes, so MaxCol is also what NotesColumn returns for that sheet. The
        // blanks in names and titles are part of the comparison.
        QTest::newRow("live") << false << QStringList{
            "  pH  |12|D22;D23; pH ; mV ;D102;D290;D86;D45;D85;D87;D89;D24|3000,2000,2000,2000,2000,3000,2000,2000,2000,2000,2000,10240",
            "  mV  |5|D22;D23; mV ;D102;D24|3000,2800,2800,2800,20240",
            "Rel mV|7|D22;D23;Rel mV; mV ;D102;D86;D24|3000,2800,2800,2800,2800,2800,15740",
            "  EC  |9|D22;D23;EC ( D304 );D102;D290;D291( D304 );D292;D159;D24|3000,2000,2500,2000,3000,3300,3300,3000,10240",
            " TDS  |10|D22;D23;TDS ( ppm );D102;D290;D291( D304 );D292;D159;D170;D24|3000,2000,2500,2000,3000,3300,3300,3000,3000,10240",
            " NaCl |10|D22;D23;NaCl ( % );D102;D290;D291( D304 );D292;D159;D293;D24|3000,2000,2500,2000,3000,3300,3300,3000,3000,10240"};
        // One sheet fewer than live, since pH and mV share the first; the sheets behind it move
        // down by one number.
        QTest::newRow("log") << true << QStringList{
            "pH && mV|9|D22;D23; pH ; mV ;D102;D290;D86;D45;D24|3000,2800,2000,2000,2000,3000,2000,2000,15240",
            "Rel mV|7|D22;D23;Rel mV; mV ;D102;D86;D24|3000,2800,2000,2000,2000,2000,17740",
            "  EC  |10|D22;D23;EC ( D304 );D102;D290;D292;D312;D313;D159;D24|3000,2800,3000,2400,3000,2800,2800,3300,3300,10240",
            " TDS  |11|D22;D23;TDS ( ppm );EC ( µS );D102;D290;D170;D312;D313;D159;D24|3000,2800,3000,2000,2400,2800,2800,3000,3000,3000,10240",
            " NaCl |10|D22;D23;NaCl ( % );EC ( D304 );D102;D290;D293;D312;D159;D24|3000,2800,2800,2000,3000,2800,2800,3000,3000,10240"};
    }
    void layouts()
    {
        QFETCH(bool, log);
        QFETCH(QStringList, sheets);
        platform::book::Workbook book;
        Globals::RQ988Mode = 0;
        // Spoils the counters of both row tables. The layout has to clear the rows of the sheets
        // it sets up and leave the bench table below alone.
        for (auto& s : Globals::RQ988SheetTable)
            s.CurRow = 7;
        Globals::SheetTable[2].CurRow = 7;
        log ? RQ988Code::SetFileSheets(book) : RQ988Code::SetConnectedSheets(book);
        QCOMPARE(book.NumSheets(), int(sheets.size()));
        for (int n = 1; n <= book.NumSheets(); ++n) {
            // Titles, widths and MaxCol belong to the current sheet, so it must be selected before
            // they are read.
            book.SetSheet(n);
            QStringList titles, widths;
            for (int c = 1; c <= book.MaxCol(); ++c) {
                titles << book.ColText(c);
                widths << QString::number(book.ColWidth(c));
            }
            // Joined into one text, so that a mismatch shows the whole sheet in a single message.
            QCOMPARE(QStringList({book.SheetName(n), QString::number(book.MaxCol()), titles.join(';'), widths.join(',')})
                         .join('|'),
                     sheets[n - 1]);
            QCOMPARE(Globals::RQ988SheetTable[n].CurRow, 0);
        }
        // The bench workbook's other row table is not the RQ 988's.
        QCOMPARE(Globals::SheetTable[2].CurRow, 7);
        // Both ampersands count towards the 8 characters of "pH && mV", and the padding counts
        // towards the 6 of "  pH  ".
        QCOMPARE(book.SheetName(1).size(), log ? 8 : 6);
    }

    // The live layout ends on sheet 1; the log layout on the sheet of the
    // mode (mV shares sheet 1 with pH).
    void finalSheet_data()
    {
        QTest::addColumn<bool>("log");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("sheet");
        // Mode 3 would be sheet 4 of the live layout, yet it ends on sheet 1. In the log layout
        // mode 2 leads to sheet 2 and mode 5 to sheet 5, with mode 0 sharing sheet 1 with mode 1.
        QTest::newRow("live, EC") << false << 3 << 1;
        QTest::newRow("log, pH") << true << 0 << 1;
        QTest::newRow("log, mV") << true << 1 << 1;
        QTest::newRow("log, Rel mV") << true << 2 << 2;
        QTest::newRow("log, NaCl") << true << 5 << 5;
    }
    void finalSheet()
    {
        QFETCH(bool, log);
        QFETCH(int, mode);
        QFETCH(int, sheet);
        platform::book::Workbook book;
        // Must be set before the layout is applied, as the log layout chooses its final sheet by
        // it.
        Globals::RQ988Mode = int16_t(mode);
        log ? RQ988Code::SetFileSheets(book) : RQ988Code::SetConnectedSheets(book);
        QCOMPARE(book.Sheet(), sheet);
    }

    // A layout over a workbook that holds readings keeps every cell.
    void layoutKeepsCells()
    {
        platform::book::Workbook book;
        RQ988Code::SetConnectedSheets(book);
        book.SetSheet(4);
        book.SetTextRC(3, 3, QStringLiteral("1413"));
        RQ988Code::SetConnectedSheets(book);
        // The layout leaves the book on sheet 1, so the EC sheet has to be selected again before
        // its cell is read.
        book.SetSheet(4);
        QCOMPARE(book.TextRC(3, 3), QStringLiteral("1413"));
    }
};

QTEST_MAIN(TestRQ988Records)
#include "tst_rq988records.moc"
