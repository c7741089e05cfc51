// The GLP and setup reports of the RQ 1977 / RQ 1979, line for line, with a
// dictionary whose entry n reads as its number; the durations.
#include "RQ197XBytes.h"

#include "families/rq197x/RQ197XDecode.h"
#include "families/rq197x/RQ197XRecords.h"
#include "families/rq197x/RQ197XReports.h"
#include "sim/RQ197XMeter.h"

#include "core/Globals.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Regional.h"

#include <QTest>

using namespace RQ197X;
using rq197xtest::text;

namespace {

// Goes through the regional short date, as the report does, so the expected text follows the
// regional settings.
QString date(const QDate& d)
{
    return basic::FormatDate(basic::ToSerial(d), QStringLiteral("Short Date"));
}

// The seconds are dropped, because report times stop at the minute.
QString hm(const QTime& t)
{
    return basic::FormatDate(basic::TimeSerial(t.hour(), t.minute(), 0), QStringLiteral("hh:mm"));
}

// Every line ends in CR LF, the last one too. A list that closes with an empty string therefore
// gives a text that ends in a blank line, and splitting a report leaves an empty last element.
QString lines(const QStringList& l)
{
    return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Channel 1 of the simulated meter, read and decoded.
void loadChannel(int channel)
{
    sim::RQ197XMeter meter;
    ChannelGlp[size_t(channel)].RawHeader = text(meter.glpHeader(channel, 2));
    ChannelGlp[size_t(channel)].RawPhBlock = text(meter.phGlp(channel));
    ChannelGlp[size_t(channel)].RawIseBlock = text(meter.iseGlp(channel));
    ChannelGlp[size_t(channel)].RawRelMvBlock = text(meter.relMvGlp(channel));
    // The raw blocks must be stored before this, since the parsers take only the channel number
    // and read the global records. A failed QVERIFY leaves this helper only; the calling test goes
    // on with whatever was decoded.
    QVERIFY(ParseGlpHeader(channel) && ParsePhGlp(channel) && ParseIseGlp(channel) && ParseRelMvGlp(channel));
    PhSetups[size_t(channel)].RawReply = text(meter.phSetup(channel));
    RelMvSetups[size_t(channel)].RawReply = text(meter.relMvSetup(channel));
    IseSetups[size_t(channel)].RawReply = text(meter.iseSetup(channel));
    CommonSetups[size_t(channel)].RawReply = text(meter.commonSetup(channel));
    QVERIFY(ParsePhSetup(channel) && ParseRelMvSetup(channel) && ParseIseSetup(channel) && ParseCommonSetup(channel));
    FactoryData.FactoryText = text(meter.factoryBlock());
    QVERIFY(ParseFactoryData());
}

} // namespace

// The report functions take no records as arguments: they build their text from the global tables,
// which loadChannel() fills from the simulated meter. A test loads a channel, changes single
// fields to reach a special case and then compares the lines. With the number dictionary, a figure
// such as 520 in an expected line is a dictionary entry and not a measured value.
class TestRQ197XReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        rq197xtest::NumberDictionary();
        basic::regional() = basic::RegionalSettings{};
        Globals::TemperatureUnit = 1;
        Globals::PortableMode = 0;
        // Clears the calibration data of earlier tests. The setup tables are not cleared here, so
        // a test that expects empty ones has to do it itself.
        ChannelGlp = {};
        FactoryData = FactoryRecord{};
        RQ197XChannelCount = 1;
    }

    void glpReport1977()
    {
        Globals::CurrentModel = QStringLiteral("RQ 1977");
        loadChannel(1);
        // These changes must follow loadChannel(), because parsing writes the same records.
        ChannelGlp[1].PhBufferCount = 1;
        ChannelGlp[1].PhStatusFlag = true;
        FactoryData.StatusBit4 = true;
        // The references point into the global tables, so the expected dates and times are the
        // decoded ones and need no literals. Index 1 is the first channel and the first buffer;
        // index 0 is not used for either.
        const ChannelGlpRecord& g = ChannelGlp[1];
        const FactoryMvCalRecord& mv = FactoryData.FactoryMvCal[1];
        const FactoryTempCalRecord& t = FactoryData.FactoryTempCal[1];
        const PhBufferRecord& b = g.PhBuffers[1];
        const QString expected = lines({
            "110:  RQ 1977",
            "  520  00000012",
            "  522",
            "    mV  " + date(mv.CalDate) + "  " + hm(mv.CalTime),
            "    162  " + date(t.CalDate) + "  " + hm(t.CalTime),
            "  541",        // states 1 and 1 share a bit, and the factory flag is set
            "",
            "  455  METER-01",
            "  456  SAMPLE-A",
            "  457  PROJECT",
            "  458  OPERATOR",
            "  4591  NOTE 1",
            "  4592  NOTE 2",
            "",
            "  131 - pH ",
            "  82:  46",
            "  227",
            "  84:  " + date(g.PhDate),
            "  83:  " + hm(g.PhTime),
            "  86:  -3.2 mV",
            "  45:  98.5 %",
            "  225:  95 % 532",
            "  44:  1",
            "  ",
            "  pH 160 1",
            "    pH 133:  4.01 pH ",
            "    mV 133:  177.0 mV ",
            "    45 133:  98.5 % ",          // one point: slope 1
            "    460:  25.0 181 ",            // source 1 has no name on the RQ 1977
            "    461:  463",
            "    84:  " + date(b.Date),
            "    83:  " + hm(b.Time),
            "  ",
            "  131 - Rel mV ",
            "  82:  46",
            "  84:  " + date(g.RelMvDate),
            "  83:  " + hm(g.RelMvTime),
            "  86:  1.5 mV",
            "",
        });
        QCOMPARE(GlpReportText(1, false), expected);
    }

    void glpReport1979NotCalibrated()
    {
        // Nothing is loaded, so the records are in the empty state that init() leaves.
        Globals::CurrentModel = QStringLiteral("RQ 1979");
        const QString text = GlpReportText(2, true);
        const QStringList l = text.split(QStringLiteral("\r\n"));
        QCOMPARE(l.at(0), QStringLiteral("110:  RQ 1979"));
        // Entry 47 takes the place of the date and time when there is no calibration to report.
        QCOMPARE(l.at(3), QStringLiteral("    mV  47"));
        QCOMPARE(l.at(4), QStringLiteral("    162  47"));
        QCOMPARE(l.at(5), QString());
        const int ph = int(l.indexOf(QStringLiteral("414 2 - pH ")));
        // indexOf() gives -1 for a missing heading, and the lines taken from there would mislead.
        QVERIFY(ph > 0);
        // A section without calibration shrinks to its heading, the mode and entry 47, with a
        // blank line between sections. This report also has an Ion section, which the RQ 1977 one
        // lacks.
        QCOMPARE(l.mid(ph, 11), QStringList({"414 2 - pH ", "  131 - pH ", "  82:  47", "", "414 2 - Rel mV ",
                                             "  131 - Rel mV ", "  82:  47", "", "414 2 - Ion ", "  131 - Ion ",
                                             "  82:  47"}));
    }

    // Segment slopes: with three points 1, 2, 2; a buffer of resolution 2
    // loses its pH line only; more points than the record holds end the
    // section.
    void glpPoints()
    {
        Globals::CurrentModel = QStringLiteral("RQ 1979");
        loadChannel(1);
        ChannelGlp[1].PhBufferCount = 3;
        // Index 0 is a filler, as the slopes count from 1. Three points span two segments: point 1
        // takes 91, point 2 takes 92, and point 3 has no segment after it and repeats 92. The 93
        // must not appear.
        ChannelGlp[1].PhSegmentSlopes = {QString(), "91", "92", "93", "94"};
        ChannelGlp[1].PhBuffers[3].Resolution = 2;
        QStringList l = GlpReportText(1, true).split(QStringLiteral("\r\n"));
        QStringList slopes;
        for (const QString& s : l)
            if (s.startsWith(QLatin1String("    45 133:  ")))
                slopes << s.mid(13);
        // Only the first three are compared, since lines with this prefix may also come from a
        // later section.
        QCOMPARE(slopes.mid(0, 3), QStringList({"91.0 % ", "92.0 % ", "92.0 % "}));
        // Three buffers but two pH lines: the buffer with resolution 2 has none, though its slope
        // was counted above.
        QCOMPARE(l.filter(QStringLiteral("    pH 133:  ")).size(), 2);
        // Ion resolution 4: no concentration line for any standard.
        IseSetups[1].Resolution = 4;
        l = GlpReportText(1, true).split(QStringLiteral("\r\n"));
        QVERIFY(l.filter(QStringLiteral("Ion 133")).isEmpty());
        // The headings of both standards remain; only their concentration lines are gone.
        QCOMPARE(l.filter(QStringLiteral("  Ion 160 ")).size(), 2);
        // Seven buffers: the section stops at the sixth; the frame goes on.
        ChannelGlp[1].PhBufferCount = 7;
        l = GlpReportText(1, true).split(QStringLiteral("\r\n"));
        QCOMPARE(l.filter(QStringLiteral("  pH 160 ")).size(), 5);
        QVERIFY(l.contains(QStringLiteral("414 1 - Rel mV ")));
    }

    void setupReport1977()
    {
        Globals::CurrentModel = QStringLiteral("RQ 1977");
        // Earlier tests fill these tables through loadChannel() and init() leaves them, so they
        // are emptied here.
        PhSetups = {};
        RelMvSetups = {};
        // Before any setup was read.
        const QStringList l = SetupReportText(1, false).split(QStringLiteral("\r\n"));
        // Empty records still give a complete report: texts are blank and numbers print as zero
        // with their decimals and unit.
        QCOMPARE(l.mid(0, 19), QStringList({"110:  RQ 1977", "  510 - pH ", "  509:  ", "  505:  ", "  506:  ",
                                            "  500:  ", "    502:  00:00:00", "    501:  0 514", "    508:  ",
                                            "  478:  ", "  527:  0", "  479:  ", "  480:  ", "  481:  ",
                                            "    482:  0.000 pH", "    483:  0.000 pH", "  484:  0.000 pH",
                                            "  504:  ", "  "}));
        // Compares everything up to the end, so an extra line would fail too. The last empty
        // string comes from splitting after the final line break.
        QCOMPARE(l.mid(19), QStringList({"  510 - mV ", "  528:  0.0 mV", "  480:  ", "  478:  ", "  527:  0",
                                         "  481:  ", "    mV 482:  0.0 mV", "    mV 483:  0.0 mV", "    545:  0.0 mV",
                                         "    546:  0.0 mV", "  ", ""}));
        // Building twice gives the same text.
        QCOMPARE(SetupReportText(1, false), SetupReportText(1, false));
    }

    void setupReport1979()
    {
        Globals::CurrentModel = QStringLiteral("RQ 1979");
        // Set before loading, because init() puts the count back to 1 and this test works on
        // channel 2.
        RQ197XChannelCount = 2;
        loadChannel(2);
        const QStringList l = SetupReportText(2, true).split(QStringLiteral("\r\n"));
        QCOMPARE(l.mid(0, 9), QStringList({"110:  RQ 1979", "414 2 511", "  510  - 162", "    452:  181", "    531:  ATC1",
                                           "    486:  23.5 181", "  537:  540", "", "414 2 - pH "}));
        QVERIFY(l.contains(QStringLiteral("    502:  01:00:00")));
        // One day, one hour and one minute: 48, 513 and 514 are the dictionary entries after each
        // number.
        QVERIFY(l.contains(QStringLiteral("    501:  1 48 1 513 1 514")));
        QVERIFY(l.contains(QStringLiteral("414 2 - Rel mV ")));
        QVERIFY(l.contains(QStringLiteral("  474:  ppm(mg/L)")));
        QVERIFY(l.contains(QStringLiteral("    476:  62 g/mol")));
        QVERIFY(l.contains(QStringLiteral("    482:  1.000E-3 ppm")));
        // The exponent carries neither a plus sign nor padding here, while the LCD panel writes
        // "E+3".
        QVERIFY(l.contains(QStringLiteral("    483:  1.000E3 ppm")));
        QVERIFY(l.contains(QStringLiteral("  484:  5.000E-1 ppm")));
        // The last element is the empty rest after the final line break, so the last real line is
        // one before it.
        QCOMPARE(l.at(l.size() - 2), QStringLiteral("  "));
    }

    void durations_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("hms");
        QTest::addColumn<QString>("dhm");
        // A duration of zero is written as minutes alone.
        QTest::newRow("0") << 0.0 << "00:00:00" << "0 514";
        // Anything above zero gets all three parts. Seconds are cut off and not rounded, so 59 s
        // counts as 0 minutes.
        QTest::newRow("59 s") << 59.0 << "00:00:59" << "0 48 0 513 0 514";
        QTest::newRow("10 h") << 36000.0 << "10:00:00" << "0 48 10 513 0 514";
        // 90061 = 86400 + 3600 + 60 + 1. The first form does not wrap at a day and gives 25 hours;
        // the second splits off the day and drops the last second.
        QTest::newRow("1 d 1 h 1 m 1 s") << 90061.0 << "25:01:01" << "1 48 1 513 1 514";
        // The hours field grows beyond two digits. In days, 360000 - 4 x 86400 = 14400 s leaves 4
        // hours.
        QTest::newRow("100 h") << 360000.0 << "100:00:00" << "4 48 4 513 0 514";
    }
    void durations()
    {
        QFETCH(double, seconds);
        QFETCH(QString, hms);
        QFETCH(QString, dhm);
        QCOMPARE(FormatHoursMinutesSeconds(seconds), hms);
        QCOMPARE(FormatDaysHoursMinutes(seconds), dhm);
    }
};

QTEST_MAIN(TestRQ197XReports)
#include "tst_rq197xreports.moc"
