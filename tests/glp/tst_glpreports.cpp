// Calibration reports of the KTXYZ bench meters as whole texts, on the
// synthetic dictionary "<n>" and the default regional settings; the expiry
// tests run against a fixed "now".
#include "core/Globals.h"
#include "glp/GlpReports.h"
#include "platform/basic/Basic.h"

#include <QtTest>

namespace {

// The last line gets a CR LF too, as the reports end with one.
QString joined(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The inverse of joined(): the final CR LF leaves an empty piece after the split, which is dropped
// so that indexes and sizes count real lines.
QStringList lines(const QString& text)
{
    QStringList l = text.split(QStringLiteral("\r\n"));
    l.removeLast();
    return l;
}

// The model is set as " RQ 779 " with outer blanks; the two blanks after the colon belong to the
// report, and the model itself appears trimmed.
const QStringList Head{"<110>:  RQ 779", "<67> ID:  0012", ""};

QStringList head(const QString& model)
{
    return {"<110>:  " + model, "<67> ID:  0012", ""};
}

// The pH section of the KTXYZ reports for the record of pHRecord().
const QStringList PhSection{"<131> - pH ",
                            "  <82>:  <46>",
                            "  <130>",
                            "  ",
                            "  <84>:  3/14/2025",
                            "  <83>:  10:30:15 AM",
                            "  <44>:  1",
                            "  <86>:  -12.3 mV",
                            "  <45>:  98.5 % ",
                            "  <85>:  4.01 pH ",
                            "     <84>:  3/14/2025",
                            "     <83>:  10:20",
                            "  "};

} // namespace

// Each test fills the members g and info, often through phRecord(), then passes source() to a
// report function and compares the returned text. The reports also write the expiry state back
// into g, so several tests check that as well. init() restores the members between tests and
// between data rows, so a test needs to set just what differs from the defaults.
class TestGlpReports : public QObject {
    Q_OBJECT

    GlpRecord g;
    InstrumentInfoRecord info;
    // The outer blanks are deliberate input: the expected head shows the model without them.
    QString model = QStringLiteral(" RQ 779 ");
    // From 1103 the RQ 986 report uses the newer ISE layout; the rows with 1002 get the older one.
    QString firmware = QStringLiteral("1103");
    // Exactly "W" changes some of the not-calibrated labels; the empty default leaves them at
    // <47>.
    QString range;
    QDateTime now{QDate(2025, 3, 20), QTime(12, 0)};

    // Built anew for each call, so it carries the members as they are at that moment. The report
    // reaches g itself through it: a state of 2 set before the call can be read back from g as 3
    // afterwards.
    GlpReportSource source() { return GlpReportSource{model, g, info, firmware, range, now}; }

    // A pH calibration: expiry check off, buffers 1 to 5 in use.
    void phRecord()
    {
        g.SectionMask = 1;
        // A period of 0 gives the line <130> in place of an expiry result, which makes the text
        // independent of now.
        info.CalExpiryDays = "0";
        g.CalDate = basic::DateSerial(2025, 3, 14);
        g.CalTime = basic::TimeSerial(10, 30, 15);
        g.BufferCount = 1;
        g.PhOffset = "-12.3";
        g.PhSlope = "98.5";
        g.ResolutionText = "0.01";
        // The empty first entry keeps the index equal to the buffer number, which starts at 1.
        const char* values[] = {"", "4.01", "7.00", "10.01", "1.68", "9.18"};
        for (int k = 1; k <= 5; ++k) {
            g.Buffers[k].Flag = "N";
            g.Buffers[k].Value = values[k];
            g.Buffers[k].Date = "3/14/2025";
            // The times run from 10:20 for buffer 1 to 10:24 for buffer 5, so a mixed-up buffer
            // would show in the text.
            g.Buffers[k].Time = QStringLiteral("10:2%1").arg(k - 1);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Filling the whole dictionary makes each label in a report readable as the number of its
        // entry.
        for (int n = 0; n < Globals::DictTexts.size(); ++n)
            Globals::DictTexts[n] = QStringLiteral("<%1>").arg(n);
        basic::regional() = basic::RegionalSettings{};
    }

    // Qt Test calls this before each test function and again before each data row. The regional
    // settings are not restored here, so a test that changes them has to put them back itself.
    void init()
    {
        KTXYZCode::ResetGLPData(g);
        KTXYZCode::ResetInstrumentInfo(info);
        info.InstrumentId = "0012";
        model = QStringLiteral(" RQ 779 ");
        firmware = QStringLiteral("1103");
        range.clear();
        now = QDateTime(QDate(2025, 3, 20), QTime(12, 0));
    }

    // RQ 779 / RQ 776: buffer flags N, O, a lower-case n; the code line; the
    // count limits the buffers; the resolution closes.
    void phReportRQ779()
    {
        phRecord();
        // With a count of 3, buffer 1 (N) is listed with the extra line <331> for its flag code 1,
        // and buffer 2 (O) gets the mark <212>. Buffer 3 is skipped because the flag is
        // case-sensitive, yet the line <44> still says 3. Buffers 4 and 5 have the flag N but lie
        // beyond the count.
        g.BufferCount = 3;
        g.Buffers[1].FlagCode = 1;
        g.Buffers[2].Flag = "O";
        g.Buffers[3].Flag = "n";
        const QString expected = joined(Head + QStringList{"<131> - pH ",
                                                           "<82>:  <46>",
                                                           "<130>",
                                                           "",
                                                           "<84>:  3/14/2025",
                                                           "<83>:  10:30",
                                                           "<44>:  3",
                                                           "<86>:  -12.3 mV ",
                                                           "<45>:  98.5 % ",
                                                           "<85>:  4.01 pH ",
                                                           "   <331>",
                                                           "   <84>:  3/14/2025",
                                                           "   <83>:  10:20",
                                                           "<87>:  7.00 pH    - <212>",
                                                           "   <84>:  3/14/2025",
                                                           "   <83>:  10:21",
                                                           "<330>:  0.01"});
        QCOMPARE(KTXYZCode::PhReportText(KTXYZCode::PhReportRQ779, source()), expected);
        // State 1 stands for a calibration without an expiry period, here from the text "0".
        QCOMPARE(int(g.ExpiryState), 1);
        // Buffer 1 is listed whatever the count says.
        g.BufferCount = 0;
        QVERIFY(KTXYZCode::PhReportText(KTXYZCode::PhReportRQ779, source()).contains("<85>:  4.01 pH "));
    }

    // No calibration data: six lines, the expiry state untouched.
    void maskZero_data()
    {
        QTest::addColumn<int>("layout");
        // The row number is the index into the table of layouts in maskZero(), so the loop bound
        // and that table must keep the same length.
        for (int k = 0; k < 6; ++k)
            QTest::newRow(QByteArray::number(k).constData()) << k;
    }
    void maskZero()
    {
        QFETCH(int, layout);
        const KTXYZCode::PhReportLayout* layouts[] = {&KTXYZCode::PhReportRQ779,    &KTXYZCode::PhReportRQ984New,
                                                      &KTXYZCode::PhReportRQ981New, &KTXYZCode::PhReportRQ984Old,
                                                      &KTXYZCode::PhReportRQ987Old, &KTXYZCode::PhReportRQ981Old};
        // The mask is 0 from the reset in init(). State 3 is set so that a report which wrote 1 or
        // 2 in spite of the missing calibration would be noticed.
        g.ExpiryState = 3;
        QCOMPARE(KTXYZCode::PhReportText(*layouts[layout], source()),
                 joined(Head + QStringList{"", "<131> - pH ", "<82>:  <47>"}));
        QCOMPARE(int(g.ExpiryState), 3);
    }

    // The expiry moment against now, to the minute: 30 days from 1 March
    // 2007 10:30:45 is 31 March 10:30.
    void expiryByMoment_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<int>("before");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("line");   // after the <82> line
        QTest::addColumn<int>("state");
        const QDate due(2007, 3, 31);
        // Seconds are dropped on both sides: 10:29:59 counts as 10:29, one minute before 10:30, so
        // the calibration is still valid and its date follows the status line.
        QTest::newRow("a minute ahead") << "30" << 2 << QDateTime(due, QTime(10, 29, 59)) << "<84>:  3/1/2007" << 2;
        // With 0 minutes left it has expired, and the day count starts at -1, not at 0.
        QTest::newRow("in its minute") << "30" << 2 << QDateTime(due, QTime(10, 30)) << "<227>: -1 <48>" << 3;
        // The count is the whole days past, negated, less one: 1439 / 1440 is 0 and gives -1,
        // while 1440 / 1440 is 1 and gives -2.
        QTest::newRow("1439 minutes past") << "30" << 2 << QDateTime(due.addDays(1), QTime(10, 29)) << "<227>: -1 <48>"
                                           << 3;
        QTest::newRow("1440 minutes past") << "30" << 2 << QDateTime(due.addDays(1), QTime(10, 30)) << "<227>: -2 <48>"
                                           << 3;
        QTest::newRow("two days past") << "30" << 2 << QDateTime(due.addDays(2), QTime(10, 30)) << "<227>: -3 <48>"
                                       << 3;
        // 400 days past would give -401, but the count stops at -366.
        QTest::newRow("400 days past") << "30" << 2 << QDateTime(due.addDays(400), QTime(10, 30))
                                       << "<227>: -366 <48>" << 3;
        // 40000 is above 32767, the largest 16-bit value. The expected result is not a date far
        // ahead but an expired calibration at the limit of -366.
        QTest::newRow("day sum beyond 16 bits") << "40000" << 2 << QDateTime(due, QTime(0, 0)) << "<227>: -366 <48>"
                                                << 3;
        QTest::newRow("period 0") << "0" << 2 << QDateTime(due, QTime(0, 0)) << "<130>" << 1;
        QTest::newRow("empty period") << "" << 2 << QDateTime(due, QTime(0, 0)) << "<130>" << 1;
        QTest::newRow("no number") << "x" << 2 << QDateTime(due, QTime(0, 0)) << "<130>" << 1;
        // A record that is already in state 3 stays expired even with the moment still ahead. 1440
        // minutes left make 1 day, less one gives the 0 in the line.
        QTest::newRow("expired before, moment a day ahead") << "30" << 3 << QDateTime(due.addDays(-1), QTime(10, 30))
                                                            << "<227>: 0 <48>" << 3;
        // State 1 also wins over the dates: a period of 30 days does not turn the check back on.
        QTest::newRow("no period before, moment ahead") << "30" << 1 << QDateTime(due.addDays(-1), QTime(10, 30))
                                                        << "<130>" << 1;
    }
    void expiryByMoment()
    {
        QFETCH(QString, days);
        QFETCH(int, before);
        QFETCH(QDateTime, now);
        QFETCH(QString, line);
        QFETCH(int, state);
        phRecord();
        info.CalExpiryDays = days;
        g.CalDate = basic::DateSerial(2007, 3, 1);
        g.CalTime = basic::TimeSerial(10, 30, 45);
        g.ExpiryState = int16_t(before);
        // The fetched variable now hides the member of the same name, and source() reads the
        // member.
        this->now = now;
        for (const auto* layout : {&KTXYZCode::PhReportRQ779, &KTXYZCode::PhReportRQ984New}) {
            const QStringList l = lines(KTXYZCode::PhReportText(*layout, source()));
            QCOMPARE(l.at(5), line);
            // The results <130> and <227> are followed by an empty line. The date line <84> of a
            // valid calibration is not, so the lines after it move up by one.
            if (line.startsWith(QLatin1String("<1")) || line.startsWith(QLatin1String("<2")))
                QCOMPARE(l.at(6), QString());
            QCOMPARE(int(g.ExpiryState), state);
            // The report may have changed the state, and the second layout must start from the
            // same one as the first.
            g.ExpiryState = int16_t(before);
        }
    }

    // The old firmware: the sign of the period alone; the state is not used.
    void expiryBySign_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("line");
        // A negative period is printed as the day count itself, and a positive one leads to the
        // calibration date, without a look at now. -0.5 rounds to 0 and counts as no period, and
        // so does -40000, which is below the 16-bit minimum of -32768.
        QTest::newRow("-5") << "-5" << "<227>: -5 <48>";
        QTest::newRow("12") << "12" << "<84>:  3/14/2025";
        QTest::newRow("0") << "0" << "<130>";
        QTest::newRow("empty") << "" << "<130>";
        QTest::newRow("-0.5 rounds to 0") << "-0.5" << "<130>";
        QTest::newRow("beyond 16 bits") << "-40000" << "<130>";
    }
    void expiryBySign()
    {
        QFETCH(QString, days);
        QFETCH(QString, line);
        phRecord();
        info.CalExpiryDays = days;
        // State 3 would mean expired in the newer layouts. Here it must neither influence the line
        // nor be changed, even for the period 12.
        g.ExpiryState = 3;
        const QStringList l = lines(KTXYZCode::PhReportText(KTXYZCode::PhReportRQ984Old, source()));
        QCOMPARE(l.at(5), line);
        QCOMPARE(int(g.ExpiryState), 3);
    }

    // The RQ 98X layouts by firmware: buffers, units, the closing line.
    void rq98xLayouts()
    {
        phRecord();
        g.BufferCount = 5;
        g.Buffers[5].Flag = "O";
        const QStringList calibrated{"<131> - pH ", "<82>:  <46>", "<130>", "", "<84>:  3/14/2025", "<83>:  10:30",
                                     "<44>:  5"};
        // Builds three lines per buffer from 1 to last: value with unit, date and time. Only
        // buffer 5 has the flag O, so it alone gets the mark <212>.
        auto buffers = [](int last, const QString& unit) {
            QStringList l;
            const char* labels[] = {"", "<85>", "<87>", "<89>", "<213>", "<214>"};
            const char* values[] = {"", "4.01", "7.00", "10.01", "1.68", "9.18"};
            for (int k = 1; k <= last; ++k) {
                l << QString::fromLatin1(labels[k]) + ":  " + values[k] + unit + (k == 5 ? "   - <212>" : "");
                l << "   <84>:  3/14/2025" << QStringLiteral("   <83>:  10:2%1").arg(k - 1);
            }
            return l;
        };
        const QStringList withUnits{"<86>:  -12.3 mV ", "<45>:  98.5 % "};
        // The record has five buffers in use, but this layout stops at three. A buffer must lie
        // within both the limit of the layout and the count of the record.
        QCOMPARE(KTXYZCode::PhReportText(KTXYZCode::PhReportRQ984New, source()),
                 joined(Head + calibrated + withUnits + buffers(3, " pH ") + QStringList{"<330>:  0.01"}));
        QCOMPARE(KTXYZCode::PhReportText(KTXYZCode::PhReportRQ981New, source()),
                 joined(Head + calibrated + withUnits + buffers(5, " pH ") + QStringList{"<330>:  0.01"}));
        // The three old layouts end after the last buffer, without the resolution line <330>.
        QCOMPARE(KTXYZCode::PhReportText(KTXYZCode::PhReportRQ984Old, source()),
                 joined(Head + calibrated + withUnits + buffers(3, " pH ")));
        // This layout prints offset, slope and buffer values as bare numbers, hence the empty
        // unit.
        QCOMPARE(KTXYZCode::PhReportText(KTXYZCode::PhReportRQ987Old, source()),
                 joined(Head + calibrated + QStringList{"<86>:  -12.3", "<45>:  98.5"} + buffers(3, "")));
        QCOMPARE(KTXYZCode::PhReportText(KTXYZCode::PhReportRQ981Old, source()),
                 joined(Head + calibrated + withUnits + buffers(5, " pH ")));
        // A fifth buffer left from an earlier calibration is not listed.
        g.BufferCount = 3;
        QVERIFY(!KTXYZCode::PhReportText(KTXYZCode::PhReportRQ981Old, source()).contains("<214>"));
    }

    // KT 734 with every quantity calibrated, temperatures in Fahrenheit.
    void kt734AllBits()
    {
        model = "KT 734";
        phRecord();
        // Together 31. Bit 1 stands for pH, 2 for Rel mV, 4 for EC and 16 for NaCl; bit 8 is set
        // as well but adds no section to this report.
        g.SectionMask = 1 | 2 | 4 | 16 | 8;
        // With this unit text the stored Celsius temperatures are converted: 25.0 becomes 25 * 9 /
        // 5 + 32 = 77.0, and 20.0 becomes 68.0.
        info.TemperatureUnitText = "<450>";
        g.RelMvCalDate = basic::DateSerial(2025, 3, 15);
        g.RelMvCalTime = basic::TimeSerial(8, 5, 0);
        g.RelMvOffset = "12.5";
        g.EcCalDate = basic::DateSerial(2025, 3, 16);
        g.EcCalTime = basic::TimeSerial(9, 0, 0);
        g.EcCalStandard = "1413";
        g.EcText2 = "1.00";
        g.EcCellConstant = "0.98";
        g.EcTempCoefficient = "2.00";
        g.EcCalTemperature = "25.0";
        g.EcTempCompText = "Linear";
        g.NaClCalDate = basic::DateSerial(2025, 3, 17);
        g.NaClCalTime = basic::TimeSerial(14, 0, 0);
        g.NaClText1 = "1.000";
        g.NaClCellConstant = "0.99";
        g.NaClCalTemperature = "20.0";
        g.NaClTempCompText = "Std";
        // The time formats differ by section: Rel mV and the buffers show hours and minutes, while
        // pH, EC and NaCl use the long form with AM or PM. The pH part closes with a line of two
        // blanks, Rel mV and EC with an empty line, and NaCl, as the last one, with none.
        const QString expected = joined(head("KT 734") + PhSection
                                        + QStringList{"<131> - Rel mV ",
                                                      "  <82>:  <46>",
                                                      "  <84>:  3/15/2025",
                                                      "  <83>:  08:05",
                                                      "  <86>:  12.5 mV",
                                                      "",
                                                      "<131> - EC - ",
                                                      "  <82>:  <46>",
                                                      "  <84>:  3/16/2025",
                                                      "  <83>:  9:00:00 AM",
                                                      "  <572>  1413 ( <304> )",
                                                      "  <573>  1.00",
                                                      "  <574>  0.98",
                                                      "  <575>  2.00",
                                                      "  <576>  77.0 <441>",
                                                      "  <577>  Linear",
                                                      "",
                                                      "<131> - NaCl - ",
                                                      "  <82>:  <46>",
                                                      "  <84>:  3/17/2025",
                                                      "  <83>:  2:00:00 PM",
                                                      "  <578>  1.000",
                                                      "  <574>  0.99",
                                                      "  <576>  68.0 <441>",
                                                      "  <577>  Std"});
        QCOMPARE(KTXYZCode::QuantityReportText(KTXYZCode::QuantityReport::KT734, source()), expected);
    }

    // The not-calibrated blocks; "W" changes only the ISE, EC and NaCl labels.
    void notCalibrated_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("body");
        // One not-calibrated block: the title is indented here, unlike that of a calibrated
        // section, and label is the dictionary number of the status.
        const auto block = [](const char* quantity, int label) {
            return QStringList{QStringLiteral("  <131>") + quantity, QStringLiteral("  <82>:  <%1>").arg(label), ""};
        };
        using R = KTXYZCode::QuantityReport;
        QTest::newRow("RQ 797 mask 0, W") << int(R::RQ797) << 0 << "W"
                                          << block(" - pH ", 47) + block(" - Rel mV ", 47) + block(" - ISE - ", 448);
        // The range code is compared whole and by case: neither "w" nor "WR" selects the label 448
        // that "W" gives.
        QTest::newRow("RQ 797 mask 0, w") << int(R::RQ797) << 0 << "w"
                                          << block(" - pH ", 47) + block(" - Rel mV ", 47) + block(" - ISE - ", 47);
        QTest::newRow("RQ 797 mask 0, WR") << int(R::RQ797) << 0 << "WR"
                                           << block(" - pH ", 47) + block(" - Rel mV ", 47) + block(" - ISE - ", 47);
        QTest::newRow("KT 724 mask 0, W") << int(R::KT724) << 0 << "W"
                                          << block(" - EC - ", 570) + block(" - NaCl - ", 571);
        // Mask 11 is 1 + 2 + 8. None of these bits belongs to EC or NaCl, so both are reported as
        // not calibrated.
        QTest::newRow("KT 724 bits 1, 2 and 8 only") << int(R::KT724) << 11 << ""
                                                     << block(" - EC - ", 47) + block(" - NaCl - ", 47);
        QTest::newRow("KT 734 mask 0, W") << int(R::KT734) << 0 << "W"
                                          << block(" - pH ", 47) + block(" - Rel mV ", 47) + block(" - EC - ", 570)
                                                 + block(" - NaCl - ", 571);
        // Mask 28 is 4 + 8 + 16, without the bits for pH and Rel mV. The line <414> 1 comes first
        // whether or not pH is calibrated.
        QTest::newRow("RQ 794 bits 4, 8 and 16 only") << int(R::RQ794) << 28 << "W"
                                                      << QStringList{"<414> 1 - pH "} + block(" - pH ", 47)
                                                             + block(" - Rel mV ", 47);
    }
    void notCalibrated()
    {
        QFETCH(int, report);
        QFETCH(int, mask);
        QFETCH(QString, range);
        QFETCH(QStringList, body);
        // The model text goes into the head alone; which sections appear is chosen by the report
        // value, passed through the table as int.
        model = " KT 7X4 ";
        g.SectionMask = int16_t(mask);
        this->range = range;
        QCOMPARE(KTXYZCode::QuantityReportText(KTXYZCode::QuantityReport(report), source()),
                 joined(head("KT 7X4") + body));
    }

    // KT 724 with EC calibrated while the range code is "W", in Celsius.
    void kt724WithW()
    {
        model = "KT 724";
        g.SectionMask = 4;
        // "W" does not touch the calibrated EC section; it shows up only in the NaCl block, as
        // label 571 in place of 47.
        range = "W";
        info.TemperatureUnitText = "<449>";
        g.EcCalDate = basic::DateSerial(2025, 3, 16);
        g.EcCalTime = basic::TimeSerial(9, 0, 0);
        // 12.88 is given in mS, whereas the standard 1413 gets the unit <304>. The fields left
        // empty by the reset still print their labels.
        g.EcCalStandard = "12.88";
        g.EcCalTemperature = "25.0";
        const QString expected = joined(head("KT 724")
                                        + QStringList{"<131> - EC - ", "  <82>:  <46>", "  <84>:  3/16/2025",
                                                      "  <83>:  9:00:00 AM", "  <572>  12.88 ( mS )", "  <573>  ",
                                                      "  <574>  ", "  <575>  ", "  <576>  25.0 <181>", "  <577>  ", "",
                                                      "  <131> - NaCl - ", "  <82>:  <571>", ""});
        QCOMPARE(KTXYZCode::QuantityReportText(KTXYZCode::QuantityReport::KT724, source()), expected);
    }

    // RQ 794 / RQ 799: a decoded Rel mV calibration is shown after the pH part.
    void rq794RelMv()
    {
        model = "RQ 794";
        phRecord();
        // Set after phRecord(), which leaves the mask at 1; 3 adds the bit for Rel mV.
        g.SectionMask = 3;
        g.RelMvCalDate = basic::DateSerial(2025, 3, 15);
        g.RelMvCalTime = basic::TimeSerial(8, 5, 0);
        g.RelMvOffset = "12.5";
        const QString expected = joined(head("RQ 794") + QStringList{"<414> 1 - pH "} + PhSection
                                        + QStringList{"<131> - Rel mV ", "  <82>:  <46>", "  <84>:  3/15/2025",
                                                      "  <83>:  08:05", "  <86>:  12.5 mV", ""});
        QCOMPARE(KTXYZCode::QuantityReportText(KTXYZCode::QuantityReport::RQ794, source()), expected);
    }

    // RQ 986 by its section mask; the ISE part in the firmware's layout.
    void rq986_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QStringList>("body");
        const QStringList ph{"<131> - pH ", "<82>:  <46>", "<130>", "", "<84>:  3/14/2025", "<83>:  10:30",
                             "<44>:  1", "<86>:  -12.3 mV", "<45>:  98.5 % ", "<85>:  4.01 pH ",
                             "   <84>:  3/14/2025", "   <83>:  10:20", "<330>:  0.01", ""};
        const QStringList iseHead{"", "<131> - ISE ", "", "<82>:  <46>", "<84>:  3/18/2025", "<83>:  11:00:00 AM",
                                  "<44>:  2"};
        // The newer layout starts with the slope and puts a numbered offset after each standard.
        // The older one has a single offset before the slope, both without unit, and never shows
        // the second offset.
        const QStringList iseNew = iseHead + QStringList{"<45>:  -57.9 mV ", "<85>:  10 ppm ", "<86> 1:  120.5 mV ",
                                                         "<87>:  100 ppm ", "<86> 2:  60.1 mV "};
        const QStringList iseOld = iseHead + QStringList{"<86>:  120.5", "<45>:  -57.9", "<85>:  10 ppm ",
                                                         "<87>:  100 ppm "};
        const QStringList phMissing{"", "<131> - pH ", "<82>:  <47>"};
        const QStringList iseMissing{"", "<131> - ISE ", "<82>:  <47>"};
        QTest::newRow("mask 0") << 0 << "1103" << "0" << phMissing + iseMissing;
        // The mask is taken as a value, not as a set of bits: just 1, 2 and 3 select sections. -1
        // has every bit set and still reports both quantities as missing.
        QTest::newRow("mask 4") << 4 << "1103" << "0" << phMissing + iseMissing;
        QTest::newRow("mask -1") << -1 << "1103" << "0" << phMissing + iseMissing;
        QTest::newRow("mask 1") << 1 << "1103" << "0" << ph + iseMissing;
        QTest::newRow("mask 2 new firmware") << 2 << "1103" << "0" << phMissing + iseNew;
        QTest::newRow("mask 2 old firmware") << 2 << "1002" << "0" << phMissing + iseOld;
        QTest::newRow("mask 3") << 3 << "1103" << "0" << ph + iseNew;
        // An empty period cuts the pH part off after its title and status line, but the ISE part
        // still follows. The reports tested above give the line <130> for the same input.
        QTest::newRow("mask 3, no period text") << 3 << "1103" << "" << ph.mid(0, 2) + iseNew;
    }
    void rq986()
    {
        QFETCH(int, mask);
        QFETCH(QString, firmware);
        QFETCH(QString, days);
        QFETCH(QStringList, body);
        model = "RQ 986";
        phRecord();
        // Must follow phRecord(), which sets the period to "0"; the same holds for the mask below.
        info.CalExpiryDays = days;
        g.SectionMask = int16_t(mask);
        this->firmware = firmware;
        g.IseCalDate = basic::DateSerial(2025, 3, 18);
        g.IseCalTime = basic::TimeSerial(11, 0, 0);
        g.IseStandardCount = 2;
        g.IseSlope = "-57.9";
        g.IseStandard1Value = "10";
        g.IseOffset1 = "120.5";
        g.IseStandard2Value = "100";
        g.IseOffset2 = "60.1";
        QCOMPARE(KTXYZCode::GlpReportTextRQ986(source()), joined(head("RQ 986") + body));
    }

    // Italian regional settings: the dates and times of the report follow
    // them; the period is read by them.
    void regionalSettings()
    {
        basic::RegionalSettings italian;
        italian.sDecimal = ",";
        italian.sThousand = ".";
        italian.sShortDate = "dd/MM/yyyy";
        italian.sTime = ".";
        italian.iDate = 1;
        italian.iTime = 1;
        basic::regional() = italian;
        phRecord();
        // With the decimal comma this reads as 2.5 and rounds to 2, so 14 March 10:30 expires on
        // 16 March 10:30, exactly the now below. Rounded to 3 it would still be valid and show the
        // date line.
        info.CalExpiryDays = "2,5";   // two days, halves to even
        now = QDateTime(QDate(2025, 3, 16), QTime(10, 30));
        const QStringList l = lines(KTXYZCode::PhReportText(KTXYZCode::PhReportRQ779, source()));
        // Restored before the comparisons, since a failed QCOMPARE leaves the function at once and
        // the later tests would run with the Italian settings.
        basic::regional() = basic::RegionalSettings{};
        QCOMPARE(l.at(5), QStringLiteral("<227>: -1 <48>"));
        QCOMPARE(l.at(7), QStringLiteral("<84>:  14/03/2025"));
        QCOMPARE(l.at(8), QStringLiteral("<83>:  10.30"));
    }

    // This text needs no calibration record. The instrument id comes from init(), and the unit g/L
    // is added to the bare setting "12".
    void kt754Info()
    {
        info.TemperatureUnitText = "<449>";
        info.GramsPerLitreSetting = "12";
        info.InfoText18 = "1500";
        QCOMPARE(KTXYZCode::KT754InfoText(" KT 754", info),
                 joined({"<110>:  KT 754", "<456>: 0012", "", "<510>", "    <451>: <449>", "    <551>: 12 g/L",
                         "    <552>: 1500"}));
    }
};

QTEST_MAIN(TestGlpReports)
#include "tst_glpreports.moc"
