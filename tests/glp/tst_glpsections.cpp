// Report sections per quantity, the RQ 986 sections and the parameter
// texts, on the synthetic dictionary "<n>" and the default regional
// settings; the expiry tests run against a fixed "now".
#include "core/Globals.h"
#include "glp/GlpSections.h"
#include "platform/basic/Basic.h"

#include <QtTest>

namespace {

// Splits a text at CR LF into lines that can be checked by index.
QStringList lines(const QString& text)
{
    QStringList l = text.split(QStringLiteral("\r\n"));
    l.removeLast();   // after the last CR LF
    return l;
}

} // namespace

// Calls the section functions directly. They append to a text passed by reference, so several
// sections can be chained into one text, and the pH ones also write the expiry state into g. The
// parameter functions at the end return a whole text of their own and use just the model and info.
class TestGlpSections : public QObject {
    Q_OBJECT

    GlpRecord g;
    InstrumentInfoRecord info;

private Q_SLOTS:
    void initTestCase()
    {
        // The number in an expected label is thus the index of the dictionary entry used.
        for (int n = 0; n < Globals::DictTexts.size(); ++n)
            Globals::DictTexts[n] = QStringLiteral("<%1>").arg(n);
        basic::regional() = basic::RegionalSettings{};
    }

    // Runs before each data row as well, so an expiry state written by one row does not reach the
    // next.
    void init()
    {
        KTXYZCode::ResetGLPData(g);
        KTXYZCode::ResetInstrumentInfo(info);
    }

    // 30 days from 31 January 10:15:40 of a common year expire on 2 March at
    // 10:15:00, to the minute.
    void phExpiry_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("line3");
        QTest::newRow("no period") << "0" << QDateTime(QDate(2031, 2, 1), QTime(0, 0)) << 1 << "  <130>";
        // January 31 plus 30 days passes the 28 days of February and lands on 2 March. The 40
        // seconds of the calibration time are dropped, so 10:14:59 is still valid and 10:15:00 has
        // expired.
        QTest::newRow("a second before") << "30" << QDateTime(QDate(2031, 3, 2), QTime(10, 14, 59)) << 2
                                         << "  <84>:  1/31/2031";
        QTest::newRow("on the minute") << "30" << QDateTime(QDate(2031, 3, 2), QTime(10, 15, 0)) << 3 << "  <227>";
    }
    void phExpiry()
    {
        QFETCH(QString, days);
        QFETCH(QDateTime, now);
        QFETCH(int, state);
        QFETCH(QString, line3);
        info.CalExpiryDays = days;
        g.CalDate = basic::DateSerial(2031, 1, 31);
        g.CalTime = basic::TimeSerial(10, 15, 40);
        QString text;
        KTXYZCode::DisplayGLPInfoPh(text, g, info, now);
        QCOMPARE(int(g.ExpiryState), state);
        // Title and status take indexes 0 and 1. An expired calibration shows a bare <227> here,
        // without the day count that the newer section adds.
        QCOMPARE(lines(text).at(2), line3);
    }

    void phBuffers()
    {
        info.CalExpiryDays = "0";
        g.CalDate = basic::DateSerial(2025, 3, 14);
        g.CalTime = basic::TimeSerial(10, 30, 15);
        // Buffer 1 is listed even with a count of 0. Its flag O adds the mark <212>, the flag code
        // 1 the line <331>, and the flag text a line of its own after the time.
        g.BufferCount = 0;
        g.PhOffset = "-12.3";
        g.PhSlope = "98.5";
        g.Buffers[1].Flag = "O";
        g.Buffers[1].FlagCode = 1;
        g.Buffers[1].Value = "4.010";
        g.Buffers[1].Date = "3/14/2025";
        g.Buffers[1].Time = "10:30:15";
        g.Buffers[1].FlagText = "<224>";
        g.Buffers[2].Flag = "N";   // not shown: the count is 0
        // The text starts with a line of its own to prove that the section is appended and does
        // not replace it.
        QString text = "head\r\n";
        KTXYZCode::DisplayGLPInfoPh(text, g, info, QDateTime(QDate(2025, 4, 1), QTime(0, 0)));
        QCOMPARE(lines(text), QStringList({"head", "<131> - pH ", "  <82>:  <46>", "  <130>", "  ",
                                           "  <84>:  3/14/2025", "  <83>:  10:30:15 AM", "  <44>:  0",
                                           "  <86>:  -12.3 mV", "  <45>:  98.5 % ",
                                           "  <85>:  4.010 pH   - <212>", "     <331>", "     <84>:  3/14/2025",
                                           "     <83>:  10:30:15", "     <224>", "  "}));
    }

    // A period that is no number ends the section after its status line.
    void phExpiryNoNumber()
    {
        QString text;
        // The period is not set, so the section works with what the reset left. The conversion
        // throws, but the two lines written before it stay in the caller's text and the state
        // keeps its old value.
        QVERIFY_THROWS_EXCEPTION(basic::RuntimeError,
                                 KTXYZCode::DisplayGLPInfoPh(text, g, info, QDateTime::currentDateTime()));
        QCOMPARE(lines(text), QStringList({"<131> - pH ", "  <82>:  <46>"}));
        QCOMPARE(g.ExpiryState, GlpExpiry::Valid);
    }

    // A KT 734 with every section: the closing lines follow each other.
    void kt734Sections()
    {
        g.RelMvCalDate = basic::DateSerial(2025, 1, 1);
        g.RelMvCalTime = basic::TimeSerial(13, 5, 9);
        g.RelMvOffset = "-12.3";
        g.EcCalStandard = "1413.0";
        g.EcCalTemperature = "25.0";
        g.EcTempCompText = "ATC";
        g.NaClCalTemperature = "25.0";
        info.TemperatureUnitText = "<450>";
        QString text;
        // The order of the calls fixes the indexes below: Rel mV fills 0 to 5, EC 6 to 16 with its
        // closing empty line, and NaCl starts at 17 and ends without one.
        KTXYZCode::DisplayGLPInfoRelMv(text, g);
        KTXYZCode::DisplayGLPInfoEc(text, g, info);
        KTXYZCode::DisplayGLPInfoNaCl(text, g, info);
        const QStringList l = lines(text);
        QCOMPARE(l.mid(0, 6), QStringList({"<131> - Rel mV ", "  <82>:  <46>", "  <84>:  1/1/2025",
                                           "  <83>:  13:05", "  <86>:  -12.3 mV", ""}));
        QCOMPARE(l.at(10), QString("  <572>  1413.0 ( <304> )"));
        // 25.0 degrees Celsius appear as 77.0, because the unit text is the one for Fahrenheit.
        QCOMPARE(l.at(14), QString("  <576>  77.0 <441>"));
        QCOMPARE(l.at(15), QString("  <577>  ATC"));
        QCOMPARE(l.at(16), QString(""));
        QCOMPARE(l.at(17), QString("<131> - NaCl - "));
        QCOMPARE(l.last(), QString("  <577>  "));
    }

    void ecUnit_data()
    {
        QTest::addColumn<QString>("standard");
        QTest::addColumn<QString>("unit");
        QTest::newRow("1413") << "1413" << "( <304> )";
        // Outer blanks and the decimal do not matter: " 84.0 " gets the same unit as 1413, while
        // 12.88 is given in mS.
        QTest::newRow("84.0 with blanks") << " 84.0 " << "( <304> )";
        QTest::newRow("12.88") << "12.88" << "( mS )";
    }
    void ecUnit()
    {
        QFETCH(QString, standard);
        QFETCH(QString, unit);
        QCOMPARE(KTXYZCode::GetECUnitText(standard), unit);
    }

    void iseSection()
    {
        g.IseStandardCount = 3;
        g.IseStandard1Flag = "N";
        g.IseStandard1Value = "12.345";
        // A count of 3 is not enough to list this standard: with the flag D it adds no line, so
        // the text ends at 11 lines, the last one empty.
        g.IseStandard2Flag = "D";   // shown by no line
        g.IseSlope = "58.1";
        g.IseSetting = "+2";
        QString text;
        KTXYZCode::DisplayGLPInfoIse(text, g);
        const QStringList l = lines(text);
        QCOMPARE(l.at(4), QString("  <418>:  +2"));
        QCOMPARE(l.at(6), QString("  <45>:  58.1 mV "));
        QCOMPARE(l.at(7), QString("  <85>:  12.345 ppm "));
        QCOMPARE(l.size(), 11);
        QCOMPARE(l.last(), QString());
    }

    // Minutes left at the expiry of 30 days from 1 March 2031 10:00.
    void phNewExpiry_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("stateBefore");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("line3");
        const QDate due(2031, 3, 31);
        QTest::newRow("one minute left") << QDateTime(due, QTime(9, 59, 59)) << 2 << 2 << "<84>:  3/1/2031";
        QTest::newRow("now") << QDateTime(due, QTime(10, 0)) << 2 << 3 << "<227>: -1 <48>";
        // 3 days and 2 hours are 4440 minutes; 4440 / 1440 gives 3 whole days, and one more is
        // taken off, hence -4.
        QTest::newRow("3 days 2 hours ago") << QDateTime(due.addDays(3), QTime(12, 0)) << 2 << 3 << "<227>: -4 <48>";
        QTest::newRow("two years ago") << QDateTime(due.addYears(2), QTime(10, 0)) << 2 << 3 << "<227>: -366 <48>";
        // 2 days and 20 hours are left, 4080 minutes or 2 whole days, less one gives 1. The state
        // 3 from before still keeps the record expired.
        QTest::newRow("expired by the decoder") << QDateTime(due.addDays(-3), QTime(14, 0)) << 3 << 3
                                                << "<227>: 1 <48>";
    }
    void phNewExpiry()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, stateBefore);
        QFETCH(int, state);
        QFETCH(QString, line3);
        info.CalExpiryDays = "30";
        g.ExpiryState = static_cast<int16_t>(stateBefore);
        g.CalDate = basic::DateSerial(2031, 3, 1);
        g.CalTime = basic::TimeSerial(10, 0, 0);
        g.BufferCount = 1;
        // A lower-case flag is not recognised, so buffer 1 is missing although the count is 1.
        g.Buffers[1].Flag = "o";
        QString text;
        KTXYZCode::DisplayGLPInfoPhNew(text, g, info, now);
        QCOMPARE(int(g.ExpiryState), state);
        QCOMPARE(lines(text).at(2), line3);
        // When expired, the line <227> and an empty line come before the date, which moves the
        // time from index 3 to 5.
        QCOMPARE(lines(text).at(state == 3 ? 5 : 3), QString("<83>:  10:00"));
        QVERIFY(!text.contains("<85>"));
    }

    void iseLayouts()
    {
        g.IseStandardCount = 1;
        g.IseSlope = "58.1";
        g.IseOffset1 = "-12.5";
        g.IseStandard1Value = "1";
        QString oldText, newText;
        // 1102 and 1103 are the two sides of the firmware limit. Each call needs its own text
        // because the section is appended. The first seven lines, up to the count, are skipped in
        // the comparison of the values.
        KTXYZCode::DisplayGLPInfoIseByFirmware(oldText, g, "1102");
        KTXYZCode::DisplayGLPInfoIseByFirmware(newText, g, "1103");
        QCOMPARE(lines(oldText).mid(7), QStringList({"<86>:  -12.5", "<45>:  58.1", "<85>:  1 ppm "}));
        QCOMPARE(lines(newText).mid(7), QStringList({"<45>:  58.1 mV ", "<85>:  1 ppm ", "<86> 1:  -12.5 mV "}));
        QCOMPARE(lines(newText).mid(0, 4), QStringList({"", "<131> - ISE ", "", "<82>:  <46>"}));
    }

    void parameterTexts_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("expiryLine");
        // 1 takes the unit <434> and 30 the unit <435>, while -5 is printed without a unit but
        // with the blank before it. An empty period counts as 0 here and does not throw.
        QTest::newRow("1 day") << "1" << "  <432>:  1 <434>";
        QTest::newRow("30 days") << "30" << "  <432>:  30 <435>";
        QTest::newRow("0") << "0" << "  <130>";
        QTest::newRow("empty") << "" << "  <130>";
        QTest::newRow("-5") << "-5" << "  <432>:  -5 ";
    }
    void parameterTexts()
    {
        QFETCH(QString, days);
        QFETCH(QString, expiryLine);
        info.CalExpiryDays = days;
        info.InstrumentId = "0012";
        info.TemperatureUnitText = "<449>";
        info.TdsSetting = "0.50";
        info.IseSettingText = "<418> +1";
        const QString model = "KT 734  ";
        QCOMPARE(lines(KTXYZCode::DisplayParametersPhTds(model, info)),
                 QStringList({"<110>:  KT 734", "<67> ID:  0012", "", "<452>:  <449>", "", " - pH - ", expiryLine,
                              "  ", " - TDS - ", "  <170> :  0.50", "  "}));
        // 8 lines instead of the 11 above: the title, expiry line and closing line of the pH part
        // are missing.
        QCOMPARE(lines(KTXYZCode::DisplayParametersTds(model, info)).size(), 8);
        // The setting text brings its own label <418>, so it is printed as it stands after two
        // blanks.
        QCOMPARE(lines(KTXYZCode::DisplayParametersPhIse(model, info)).at(9), QString("  <418> +1"));
        const QStringList ph = lines(KTXYZCode::DisplayParametersPh(model, info));
        // Three empty lines follow the id here, which puts the expiry line at index 8 instead of
        // 6.
        QCOMPARE(ph.mid(2, 3), QStringList({"", "", ""}));   // no language text
        QCOMPARE(ph.at(8), expiryLine);
        QCOMPARE(ph.size(), 13);
    }
};

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestGlpSections)
#include "tst_glpsections.moc"
