// The parameter and calibration replies of the single-lot portable meters
// and the turbidity calibration points, as whole report texts with a
// dictionary whose entry n reads as its number.
#include "core/Globals.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Regional.h"
#include "core/link/PortableFrame.h"
#include "portable/PortableGlp.h"

#include <QScopeGuard>
#include <QTest>

using namespace portable;

namespace {

// The angle brackets keep an entry number apart from the figures of a report: a search for <110>
// cannot be met by a reading of 110.
QString dict(int n)
{
    return QStringLiteral("<%1>").arg(n);
}

const QString crlf = QStringLiteral("\r\n");

// Expected dates go through the named format instead of being written out, so the rows hold no
// fixed day, month and year order.
QString shortDate(int y, int m, int d)
{
    return basic::FormatDate(basic::DateSerial(y, m, d), QStringLiteral("Short Date"));
}

QString shortTime(int h, int m)
{
    return basic::FormatDate(basic::TimeSerial(h, m, 0), QStringLiteral("Short Time"));
}

// The payload ends at its first zero byte, as QByteArray takes it from a C string; the records
// here are plain digits and points.
QByteArray record(const char* payload)
{
    return StxEtxCheckFrame::Frame(QByteArray(payload));
}

} // namespace

// Qt Test runs a slot once per row of the slot with the same name and _data, and initTestCase once
// before them all. The decimal separator set there is global, so a test that changes it must put
// it back.
class PortableGlpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Globals::DecimalSep = QStringLiteral("."); }


    void par53704()
    {
        // Field 8 trims to six characters: its last four are the ID.
        QByteArray p = "   ";
        // The third field gives the 30 days, the sixth day and month (15 03), the seventh the
        // year, and the eighth the ID. The other fields stay zero, so a value taken from the wrong
        // place shows up.
        const char* fields[10] = {"P0000", "P0000", "P0030", "PQ0000", "PQ0000", "PQ1503", "PQ2026", "PQ0042",
                                  "PQ0000", "PQ0000"};
        // Padding to seven characters fixes the positions: after the three leading blanks, field n
        // starts at 3 + 7 * (n - 1), which puts the ID field at 52.
        for (const char* f : fields)
            p += QByteArray(f).leftJustified(7, ' ');
        const ParValues v = ParReply53704(QString::fromLatin1(p));
        QVERIFY(v.complete && v.numeric);
        QCOMPARE(v.instrumentId, QStringLiteral("0042"));
        QCOMPARE(v.shown, QStringLiteral("Id.: 0042") + crlf + crlf);
        QCOMPARE(v.expiryDays, 30);
        QCOMPARE(basic::SerialToDate(v.meterDate), QDate(2026, 3, 15));
        // Too short: the date fields are empty, no number.
        const ParValues shortReply = ParReply53704(QStringLiteral("P0000  P0000  P0030"));
        QVERIFY(!shortReply.numeric);
        // haveId holds even for a reply that ends long before the ID field, so it does not tell
        // that an ID was read.
        QVERIFY(shortReply.haveId);
    }

    void par53714_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("numeric");
        // This dialect is split at blanks. Only the last four characters of a token count:
        // 12340042 gives 0042, 991503 gives 15 March and 002026 the year 2026.
        QTest::newRow("eight-character ID") << "12340042 X 991503 002026 0030" << "0042" << "0042" << true << true;
        // The displayed ID stays as sent, while instrumentId is filled up with zeros to four
        // digits.
        QTest::newRow("two-digit ID") << "42 X 991503 002026 0030" << "42" << "0042" << true << true;
        // complete and numeric are independent: a missing expiry token clears only the first, a
        // day of xx in the next row only the second.
        QTest::newRow("four tokens") << "0042 X 1503 002026" << "0042" << "0042" << false << true;
        QTest::newRow("day no number") << "0042 X xx03 002026 0030" << "0042" << "0042" << true << false;
        QTest::newRow("empty") << "" << "" << "" << false << true;
    }
    void par53714()
    {
        QFETCH(QString, payload);
        QFETCH(QString, shown);
        QFETCH(QString, id);
        QFETCH(bool, complete);
        QFETCH(bool, numeric);
        const ParValues v = ParReply53714(payload);
        // An empty reply must give no text at all, not an "Id.: " label with nothing behind it.
        QCOMPARE(v.shown, shown.isEmpty() ? QString() : QStringLiteral("Id.: ") + shown + crlf + crlf);
        QCOMPARE(v.instrumentId, id);
        QCOMPARE(v.complete, complete);
        QCOMPARE(v.numeric, numeric);
        // The other rows lack a token or hold one that is no number, so they have no expiry and
        // date to compare.
        if (complete && numeric) {
            QCOMPARE(v.expiryDays, 30);
            QCOMPARE(basic::SerialToDate(v.meterDate), QDate(2026, 3, 15));
        }
    }

    // Whole reports of both dialects.
    void reports_data()
    {
        QTest::addColumn<bool>("fullForm");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("expiryDays");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("complete");
        // The date token 010326 is day, month and two-digit year, and 1030 is hours and minutes.
        const QString head = dict(107) + crlf + crlf + shortDate(2026, 3, 1) + ' ' + shortTime(10, 30) + crlf + crlf;
        const QString second = crlf + crlf + dict(108) + crlf + crlf;
        // N in place of the first flag gives entry 124 without the heading 107; a 0 there keeps
        // the heading and gives entry 109, as in the row that ends in the second section.
        QTest::newRow("no data, second not calibrated")
            << true << "N 0" << 0 << dict(124) + crlf + crlf + second + dict(109) + crlf + crlf << true;
        // Token order: flag, percentage, date, time, offset, slope, two pH values, then the second
        // section's flag, date with a four-digit year, time and values. The closing N adds no
        // line, and -12 is shown with one decimal.
        QTest::newRow("full form, offset -12, percentage, second section")
            << true << "1 95 010326 1030 -12 57.5 4.01 7.00 1 01032026 1045 100 200 N" << 30
            << head + dict(110) + " \t-12.0 mV" + crlf + dict(111) + " \t57.5 mV/pH" + crlf + dict(112) +
                   " \t4.01 pH" + crlf + dict(113) + " \t7.00 pH" + crlf + crlf + dict(180) + " \t95 %" + crlf +
                   second + shortDate(2026, 3, 1) + ' ' + shortTime(10, 45) + crlf + crlf + dict(112) +
                   " \t100 mV" + crlf + dict(113) + " \t200 mV" + crlf
            << true;
        // A percentage of 255 leaves out the line with entry 180, and each N leaves out its own
        // line. Zero expiry days bring in entry 148.
        QTest::newRow("percentage 255, no expiry set")
            << true << "1 255 010326 1030 N 57.5 N N 0" << 0
            << head + dict(111) + " \t57.5 mV/pH" + crlf + crlf + dict(148) + ' ' + crlf + second + dict(109) +
                   crlf + crlf
            << true;
        // The short form has no percentage, so its date follows the flag directly. Reading it as
        // the full form would shift every later token by one.
        QTest::newRow("short form, offset in tenths")
            << false << "1 010326 1030 -12.3 57.5 N N 0" << 30
            << head + dict(110) + " \t-12.3 mV" + crlf + dict(111) + " \t57.5 mV/pH" + crlf + crlf + second +
                   dict(109) + crlf + crlf
            << true;
        // An N slope puts the probe message where the slope line would stand. The offset 0.0 is
        // shown as a bare 0 here.
        QTest::newRow("slope N: dead probe")
            << false << "1 010326 1030 0.0 N N N 0" << 30
            << head + dict(110) + " \t0 mV" + crlf + crlf + "Dead pH probe " + crlf + second + dict(109) + crlf +
                   crlf
            << true;
        // The payload stops after the second date. What was built so far is kept, down to the
        // blank that waits for the time, and only complete is cleared.
        QTest::newRow("ends in the second section")
            << false << "0 1 010326" << 0
            << dict(107) + crlf + crlf + dict(109) + crlf + crlf + second + shortDate(2026, 3, 1) + ' ' << false;
        QTest::newRow("empty") << true << "" << 0 << QString() << false;
    }
    void reports()
    {
        QFETCH(bool, fullForm);
        QFETCH(QString, payload);
        QFETCH(int, expiryDays);
        QFETCH(QString, text);
        QFETCH(bool, complete);
        // With 30 days from 1 March the calibration runs to 31 March, so on this date no expiry
        // line appears in the expected texts.
        const double meterDate = basic::DateSerial(2026, 3, 15);
        const PortableGlpReport r = GlpReportPortable(payload, expiryDays, meterDate, fullForm, dict);
        QCOMPARE(r.text, text);
        QCOMPARE(r.complete, complete);
        // Running out of tokens is not a failure: the cut-off and empty rows are incomplete but
        // must not set failed.
        QVERIFY(!r.failed);
    }

    // A value of the short dialect that is no number fails the read; the
    // full dialect passes over it.
    void notANumber()
    {
        const double meterDate = basic::DateSerial(2026, 3, 15);
        const PortableGlpReport shortForm = GlpReportPortable("1 010326 1030 x.y 57.5 N N 0", 0, meterDate, false, dict);
        QVERIFY(shortForm.failed && !shortForm.complete);
        const PortableGlpReport fullForm =
            GlpReportPortable("1 95 010326 1030 xx 57.5 N N 0", 0, meterDate, true, dict);
        QVERIFY(!fullForm.failed && fullForm.complete);
        // Passing over the bad offset means its line is left out, while the report still counts as
        // complete.
        QVERIFY(!fullForm.text.contains(dict(110)));
    }

    void probe_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("slope");
        QTest::addColumn<int>("condition");
        QTest::newRow("good") << 0.0 << 57.5 << 0;
        // The offset limits belong to the better grade: 30 still gives 0 and 60 still gives 1.
        QTest::newRow("offset 30 exactly") << 30.0 << 57.5 << 0;
        QTest::newRow("offset 45") << 45.0 << 57.5 << 1;
        QTest::newRow("offset 60 exactly") << 60.0 << 57.5 << 1;
        // The offset is judged by its size without the sign: 61 is beyond 60, hence 2.
        QTest::newRow("offset -61") << -61.0 << 57.5 << 2;
        // The lower limit as a double lies a hair above the literal 52.9, so this value falls
        // outside and gives 1. The upper limit 62.1 compares as equal and stays at 0. Computing
        // the limits in another way can flip either row.
        QTest::newRow("slope 52.9 (below 52.900000000000006)") << 0.0 << 52.9 << 1;
        QTest::newRow("slope 62.1 exactly") << 0.0 << 62.1 << 0;
        QTest::newRow("slope 62.2") << 0.0 << 62.2 << 1;
        QTest::newRow("slope 40.25 exactly") << 0.0 << 40.25 << 1;
        QTest::newRow("slope 40.2") << 0.0 << 40.2 << 2;
        QTest::newRow("slope 74.8") << 0.0 << 74.8 << 2;
        // The sign of the slope does not count either; -57.5 is graded like 57.5.
        QTest::newRow("slope -57.5") << 0.0 << -57.5 << 0;
        QTest::newRow("slope 0") << 0.0 << 0.0 << 2;
    }
    void probe()
    {
        QFETCH(double, offset);
        QFETCH(double, slope);
        QFETCH(int, condition);
        QCOMPARE(ProbeCondition(offset, slope), condition);
    }

    // Calibrated 1 March with 30 days: expired from 31 March on.
    void expiry_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QDate>("meterDate");
        QTest::addColumn<int>("entry");   // 0: no line
        // The expiry date itself already counts as expired: 1 March plus 30 days is 31 March.
        QTest::newRow("on the expiry date") << 30 << QDate(2026, 3, 31) << 127;
        QTest::newRow("the day before") << 30 << QDate(2026, 3, 30) << 0;
        // With no days set the meter's date plays no part, and the report carries entry 148
        // instead of 127.
        QTest::newRow("none set") << 0 << QDate(2030, 1, 1) << 148;
        QTest::newRow("year 97 is 2097") << 30 << QDate(2097, 1, 1) << 127;
    }
    void expiry()
    {
        QFETCH(int, days);
        QFETCH(QDate, meterDate);
        QFETCH(int, entry);
        const PortableGlpReport r = GlpReportPortable("1 010326 1030 0.0 57.5 N N 0", days,
                                                      basic::ToSerial(meterDate), false, dict);
        // Both entries are checked in every row, so a row with 0 proves that neither line is
        // there.
        QCOMPARE(r.text.contains(dict(127)), entry == 127);
        QCOMPARE(r.text.contains(dict(148)), entry == 148);
        // The two-digit year 98 is read as 1998, while the 26 of the report above is 2026.
        const PortableGlpReport y98 = GlpReportPortable("1 010398 1030 0.0 57.5 N N 0", 0, 0, false, dict);
        QVERIFY(y98.text.contains(shortDate(1998, 3, 1)));
    }

    // Reading cells of the lot download, with a point as decimal separator.
    void readingCell_data()
    {
        QTest::addColumn<bool>("y791");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("overRange");
        // A reading with a decimal point gets the format 0.00; a whole one gets ###00, which shows
        // at least two digits, so 5 becomes 05.
        QTest::newRow("12.50") << false << "12.50" << "12.50" << "0.00" << false;
        QTest::newRow("5") << false << "5" << "05" << "###00" << false;
        // A reading above 1000 is entered as 1000 and flagged.
        QTest::newRow("1001") << false << "1001" << "1000" << "###00" << true;
        // For this meter the entry is a quarter of the reading: 0.37 / 4 = 0.0925, entered as
        // 0.09.
        QTest::newRow("Y 0.37") << true << "0.37" << "0.09" << "0.00" << false;
        QTest::newRow("Y 45") << true << "45" << "11" << "###00" << false;
        // 46 / 4 = 11.5 is entered as 12, but 62 / 4 = 15.5 in the next row as 15. Plain rounding
        // of halves up, down or to even would break one of the two rows.
        QTest::newRow("Y 46") << true << "46" << "12" << "###00" << false;
        QTest::newRow("Y 62") << true << "62" << "15" << "###00" << false;
        // The range is judged on the undivided reading: 1001 is flagged although its quarter, 250,
        // is far below 1000.
        QTest::newRow("Y 1001") << true << "1001" << "250" << "###00" << true;
        QTest::newRow("Y 0.000") << true << "0.000" << "0.00" << "0.00" << false;
        QTest::newRow("Y 8: whole quarter") << true << "8" << "02" << "###00" << false;
    }
    void readingCell()
    {
        QFETCH(bool, y791);
        QFETCH(QString, reading);
        QFETCH(QString, entry);
        QFETCH(QString, format);
        QFETCH(bool, overRange);
        const auto cell = RQ56246::TurbidityReadingCell(reading, y791);
        // This has to come before the entry is read through cell, since a text that is no number,
        // such as 1x below, yields no cell.
        QVERIFY(cell);
        QCOMPARE(cell->entry, entry);
        QCOMPARE(cell->format, format);
        QCOMPARE(cell->overRange, overRange);
        QVERIFY(!RQ56246::TurbidityReadingCell(QStringLiteral("1x"), y791));
    }

    // A meter writes a point whatever the regional settings: under a decimal
    // comma its numbers are read with the point and shown with the comma.
    void meterTextsUnderDecimalComma_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("absent");
        // The absent text is what a misread number would bring: with the point dropped, -12.3
        // turns into -123, far past the offset limit of 60.
        QTest::newRow("RQ 53704 offset") << "full" << " \t-12,3 mV" << "Dead pH probe";
        QTest::newRow("RQ 53704 slope") << "full" << " \t57,5 mV/pH" << "Old pH probe";
        QTest::newRow("short form offset") << "short" << " \t-12,3 mV" << "Dead pH probe";
        // 10.40 / 4 = 2.60, shown with a comma; 260 would appear if the point were lost.
        QTest::newRow("Y 791 point 2") << "Y 791" << ": 2,60" << "260";
        QTest::newRow("RQ 56246-77 point 2") << "RQ 56246-77" << ": 10,40" << "1040";
    }
    void meterTextsUnderDecimalComma()
    {
        QFETCH(QString, source);
        QFETCH(QString, shown);
        QFETCH(QString, absent);
        const basic::RegionalSettings saved = basic::regional();
        // QVERIFY2 leaves the function when it fails, so the settings are put back by a guard;
        // otherwise the comma would leak into the tests that follow.
        const auto restore = qScopeGuard([&] {
            basic::regional() = saved;
            Globals::DecimalSep = QStringLiteral(".");
        });
        basic::regional().sDecimal = QStringLiteral(",");
        // The point becomes the thousands separator, the hardest case: a reader that follows the
        // regional settings would skip it as grouping.
        basic::regional().sThousand = QStringLiteral(".");
        Globals::DecimalSep = QStringLiteral(",");
        const double meterDate = basic::DateSerial(2026, 3, 15);
        const QByteArray turbidity =
            record("20261012103012500") + record("20261012103010.40") + record("20261012103000000");
        QString report;
        if (source == "full")
            report = GlpReportPortable("1 95 010326 1030 -12.3 57.5 4.01 7.00 0", 30, meterDate, true, dict).text;
        else if (source == "short")
            report = GlpReportPortable("1 010326 1030 -12.3 57.5 N N 0", 30, meterDate, false, dict).text;
        else
            report = RQ56246::TurbidityCalibrationReport(turbidity, source == "Y 791", dict).text;
        QVERIFY2(report.contains(shown), qPrintable(report));
        QVERIFY2(!report.contains(absent), qPrintable(report));
    }

    // The three calibration points, taken from the end.
    void turbidityCalibration_data()
    {
        QTest::addColumn<bool>("y791");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        // The payload is year, day, month, time and a five-character reading: 2026 10 12 1030
        // 12500 is 10 December 2026, 10:30.
        const QByteArray p3 = record("20261012103012500");   // first frame: point 3
        const QByteArray p2 = record("20261012103010.40");
        const QByteArray p1 = record("20261012103000000");
        auto point = [](int n, const char* label, const QString& reading) {
            const QString indent(4, QLatin1Char(' '));
            return crlf + dict(152) + QString::number(n) + ": " + label + crlf + indent + dict(31) + ": " +
                   shortDate(2026, 12, 10) + crlf + indent + dict(32) + ": " + shortTime(10, 30) + crlf + indent +
                   dict(149) + ": " + reading + crlf;
        };
        // Bytes outside the frames, xx and yy here, are passed over. The last frame is point 1, so
        // the report lists the points in the reverse of their order in the reply.
        QTest::newRow("RQ 56246-77") << false << QByteArray("xx") + p3 + p2 + p1 + "yy"
                                     << point(1, "0 NTU", "0") + point(2, "10 NTU", "10.40") +
                                            point(3, "500 NTU", "12500")
                                     << 1;
        // Readings are quartered, 10.40 to 2.60 and 12500 to 3125, and the labels are in EBC.
        QTest::newRow("Y 791: a quarter") << true << p3 + p2 + p1
                                          << point(1, "0 EBC", "0") + point(2, "2.50 EBC", "2.60") +
                                                 point(3, "125 EBC", "3125")
                                          << 1;
        // Day 00 marks a point without calibration. At point 1 it replaces the whole report with
        // entry 159, though the other two frames are good; at point 3 it only drops that point.
        QTest::newRow("point 1 never calibrated") << false << p3 + p2 + record("20260012103000000")
                                                  << crlf + dict(159) + crlf << 1;
        QTest::newRow("point 3 never calibrated")
            << false << record("20260012103012500") + p2 + p1
            << point(1, "0 NTU", "0") + point(2, "10 NTU", "10.40") << 1;
        QByteArray badCheck = p2;
        // Counted from 0, the start mark is byte 0, the 17 payload characters are 1 to 17, the end
        // mark is 18 and the check byte is 19. A payload of another length would move it.
        badCheck[19] = char(badCheck[19] + 1);
        // Reading stops at the bad frame: point 1 is kept, and point 3 is not shown although its
        // own frame is intact.
        QTest::newRow("check byte wrong at point 2") << false << p3 + badCheck + p1 << point(1, "0 NTU", "0") << 1;
        // Result 0 comes with a text: the two points found are still reported. An empty reply, in
        // contrast, has no text but result 1.
        QTest::newRow("two frames only") << false << p2 + p1
                                         << point(1, "0 NTU", "0") + point(2, "10 NTU", "10.40") << 0;
        QTest::newRow("empty") << false << QByteArray() << QString() << 1;
    }
    void turbidityCalibration()
    {
        QFETCH(bool, y791);
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        QFETCH(int, result);
        const RQ56246::TurbidityCalibration r = RQ56246::TurbidityCalibrationReport(reply, y791, dict);
        QCOMPARE(r.text, text);
        QCOMPARE(r.result, result);
        // The caption depends only on there being a reply; a damaged or short one sets it too.
        QCOMPARE(r.captionSet, !reply.isEmpty());
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included at
// the end for the slots to be found.
QTEST_MAIN(PortableGlpTest)
#include "tst_portableglp.moc"
