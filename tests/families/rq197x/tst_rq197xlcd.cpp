// The LCD panel of the RQ 1977 / RQ 1979: the texts of a repaint by mode,
// resolution and range states, the panel's shape per model, the unit label's
// place per mode, and what a clear writes.
#include "RQ197XBytes.h"

#include "families/rq197x/RQ197XLcd.h"
#include "families/rq197x/RQ197XRecords.h"

#include "core/Globals.h"
#include "views/TwipsBox.h"
#include "platform/basic/Format.h"
#include "platform/basic/Regional.h"

#include <QFrame>
#include <QLabel>
#include <QTest>

using namespace RQ197X;

namespace {
// Expected texts go through the same formatter as the panel's, so the rows check which mask is
// chosen and keep holding if the decimal sign changes.
QString fmt(double v, const char* mask)
{
    return basic::Format(v, QString::fromLatin1(mask));
}
// What the panel shows in place of a number that it must not display.
const QString Dashes = QStringLiteral("----");
} // namespace

// compose() checks the texts as plain data from local records. The other tests build the panel on
// a frame of their own and read its labels through Panel(). The records and settings behind the
// panel are global, so what one test writes there stays for the next unless init() or the test
// itself sets it again.
class TestRQ197XLcd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row. It resets the dictionary, regional settings, units
    // and channel modes, but not the model name, the channel readings or the setups.
    void init()
    {
        rq197xtest::NumberDictionary();
        basic::regional() = basic::RegionalSettings{};
        Globals::TemperatureUnit = 1;
        Globals::PortableMode = 0;
        ChannelMode = ChannelModeRecord{};
    }

    void compose_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("resolution");     // pH or Ion, by mode
        QTest::addColumn<QString>("value");      // the mode's main value
        QTest::addColumn<QString>("mv");
        QTest::addColumn<int>("mainState");
        QTest::addColumn<int>("mvState");
        QTest::addColumn<int>("temperatureState");
        QTest::addColumn<bool>("values");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("exponent");
        QTest::addColumn<QString>("mvText");
        QTest::addColumn<QString>("temperature");
        const QString t = fmt(25.0, "####0.0");
        QTest::newRow("pH 0.01") << 0 << 1 << "7.0123" << "-12.34" << 0 << 0 << 0 << true << fmt(7.0123, "###0.00") << ""
                                 << fmt(-12.34, "####0.0") << t;
        // At this resolution the value decides and not the state: 1999.9 is shown in spite of
        // state 2, and the next row gives dashes for -2000.1 in spite of state 0.
        QTest::newRow("pH 0.001, mV state 2, 1999.9") << 0 << 2 << "7.0123" << "1999.9" << 0 << 2 << 0 << true
                                                       << fmt(7.0123, "###0.000") << "" << fmt(1999.9, "####0.0") << t;
        QTest::newRow("pH 0.001, -2000.1 is over") << 0 << 2 << "7" << "-2000.1" << 0 << 0 << 0 << true
                                                   << fmt(7, "###0.000") << "" << Dashes << t;
        // At the coarser resolution the mV state does count, and 5 mV gives way to dashes.
        QTest::newRow("pH 0.01, mV state 1") << 0 << 1 << "7" << "5" << 0 << 1 << 0 << true << fmt(7, "###0.00") << ""
                                             << Dashes << t;
        QTest::newRow("pH above range") << 0 << 0 << "15" << "5" << 1 << 0 << 0 << true << Dashes << "" << fmt(5, "####0.0") << t;
        // State 3 has no display rule: dashes, never a text of an earlier repaint.
        QTest::newRow("pH state 3") << 0 << 0 << "15" << "5" << 3 << 3 << 0 << true << Dashes << "" << Dashes << t;
        // An unknown resolution withholds the values, but the temperature is still composed.
        QTest::newRow("pH resolution 3: no values") << 0 << 3 << "7" << "5" << 0 << 0 << 0 << false << "" << "" << "" << t;
        // In mV mode the reading moves to the main line and the second line stays empty.
        QTest::newRow("mV") << 1 << 0 << "" << "-123.45" << 0 << 0 << 0 << true << fmt(-123.45, "###0.0") << "" << ""
                            << t;
        // Temperature state 1 puts dashes on the temperature line alone; the other values remain.
        QTest::newRow("Rel mV") << 2 << 0 << "12.34" << "5" << 0 << 0 << 1 << true << fmt(12.34, "####0.0") << ""
                                << fmt(5, "####0.0") << Dashes;
        // The value is split into mantissa and exponent: 0.0001234 becomes 1.234 and E-4, with
        // three decimals for code 3. Temperature state 3 still shows the temperature, whereas
        // state 3 of the main or mV value gives dashes.
        QTest::newRow("Ion code 3") << 3 << 3 << "0.0001234" << "5" << 0 << 0 << 3 << true << fmt(1.234, "0.000") << "E-4"
                                    << fmt(5, "####0.0") << t;
        QTest::newRow("Ion code 2") << 3 << 2 << "0.00123" << "5" << 0 << 0 << 0 << true << fmt(1.23, "0.00") << "E-3"
                                    << fmt(5, "####0.0") << t;
        // Code 0 leaves the mantissa without decimals, so 1230 = 1.23 x 10^3 shows as "1" with
        // "E+3".
        QTest::newRow("Ion code 0") << 3 << 0 << "1230" << "5" << 0 << 0 << 0 << true << "1" << "E+3" << fmt(5, "####0.0")
                                    << t;
        // With dashes in the main line the exponent must go as well, or it would stand beside no
        // number.
        QTest::newRow("Ion below range") << 3 << 3 << "0.0001234" << "5" << 2 << 0 << 0 << true << Dashes << ""
                                         << fmt(5, "####0.0") << t;
        QTest::newRow("Ion code 4: no values") << 3 << 4 << "1" << "5" << 0 << 0 << 0 << false << "" << "" << "" << t;
    }
    void compose()
    {
        QFETCH(int, mode);
        QFETCH(int, resolution);
        QFETCH(QString, value);
        QFETCH(QString, mv);
        QFETCH(int, mainState);
        QFETCH(int, mvState);
        QFETCH(int, temperatureState);
        QFETCH(bool, values);
        QFETCH(QString, main);
        QFETCH(QString, exponent);
        QFETCH(QString, mvText);
        QFETCH(QString, temperature);
        ChannelReadingRecord r;
        r.Valid = true;
        r.Mode = int16_t(mode);
        // The three texts share one value, and the mode decides which of them becomes the main
        // line.
        r.PhText = r.RelMvText = r.IonText = value;
        r.MvText = mode == 1 ? mv : mv;
        r.TemperatureText = QStringLiteral("25");
        r.MainValueState = int16_t(mainState);
        r.MvState = int16_t(mvState);
        r.TemperatureState = int16_t(temperatureState);
        PhSetupRecord ph;
        // Both setups get the same code; the mode decides whether the pH or the ion one applies.
        ph.Resolution = resolution;
        IseSetupRecord ise;
        ise.Resolution = resolution;
        ise.UnitText = QStringLiteral("mol/L");
        const LcdTexts t = ComposeLcd(r, ph, ise);
        QCOMPARE(t.values, values);
        QCOMPARE(t.temperature, temperature);
        // The ion unit comes from the setup and is expected even when the resolution yields no
        // values.
        if (mode == 3)
            QCOMPARE(t.unit, QStringLiteral("mol/L"));
        // Without values the remaining texts are not compared, so the blanks in those rows are
        // placeholders and no expectation.
        if (!values)
            return;
        QCOMPARE(t.main, main);
        QCOMPARE(t.exponent, exponent);
        QCOMPARE(t.mv, mvText);
    }

    void panelGeometry()
    {
        QFrame frame;
        frame.setObjectName(QStringLiteral("RQ197XLCDPanel_1"));
        BuildLcdPanel(&frame);
        LcdPanel& p = Panel();
        Globals::CurrentModel = QStringLiteral("RQ 1977");
        LayoutLcdPanel();
        QCOMPARE(bench::tw::width(&frame), 6000.0);
        QCOMPARE(bench::tw::left(p.MU1[1]), 4780.0);
        // A value ends where its unit begins, however long its text.
        QVERIFY(qAbs(bench::tw::left(p.LCD1[1]) + bench::tw::width(p.LCD1[1]) - (bench::tw::left(p.MU1[1]) - 30)) <= 15);
        // The frame is never shown, so isVisible() would be false for every label. isHidden()
        // reads the label's own flag and can tell the two layouts apart.
        for (const auto& l : {p.LCD1[2], p.AlarmLabel[2], p.ExpLabel[2], p.ChannelLabel[1], p.ChannelLabel[2]})
            QVERIFY(l->isHidden());
        QVERIFY(p.Line1->isHidden());

        Globals::CurrentModel = QStringLiteral("RQ 1979");
        LayoutLcdPanel();
        QCOMPARE(bench::tw::width(&frame), 7815.0);
        QVERIFY(qAbs(bench::tw::left(p.LCD1[1]) + bench::tw::width(p.LCD1[1]) - (bench::tw::left(p.MU1[1]) - 30)) <= 15);
        QCOMPARE(bench::tw::left(p.MU3[1]), 3120.0);
        for (const auto& l : {p.LCD1[2], p.ChannelLabel[1]})
            QVERIFY(!l->isHidden());
        // Channel 2's status labels wait for a status that calls for them.
        for (const auto& l : {p.AlarmLabel[2], p.HoldLabel[2]})
            QVERIFY(l->isHidden());
        QVERIFY(!p.Line1->isHidden());
        // Entry 414 of the number dictionary followed by the channel number.
        QCOMPARE(p.ChannelLabel[2]->text(), QStringLiteral("414 2"));

        // Another model keeps the last layout.
        Globals::CurrentModel = QStringLiteral("RQ 988");
        LayoutLcdPanel();
        QCOMPARE(bench::tw::width(&frame), 7815.0);

        Globals::CurrentModel = QStringLiteral("RQ 1979");
        // The arguments are channel and mode. Ion mode needs the exponent label, so placing the
        // unit also shows it; Rel mV for channel 1 below hides that channel's.
        PlaceUnitLabel(2, 3);
        QCOMPARE(bench::tw::box(p.MU1[2]), QRectF(6800, 480, 930, 375));
        QVERIFY(!p.ExpLabel[2]->isHidden());
        PlaceUnitLabel(1, 2);
        QCOMPARE(bench::tw::box(p.MU1[1]), QRectF(2840, 120, 470, 735));
        QVERIFY(p.ExpLabel[1]->isHidden());
        // Neither an unknown mode nor a channel beyond 2 may move anything, so channel 2 keeps the
        // box it got for Ion.
        PlaceUnitLabel(2, 4);
        PlaceUnitLabel(3, 0);
        QCOMPARE(bench::tw::box(p.MU1[2]), QRectF(6800, 480, 930, 375));
        // The model changes without a new layout, so the box comes from PlaceUnitLabel alone.
        Globals::CurrentModel = QStringLiteral("RQ 1977");
        PlaceUnitLabel(1, 0);
        QCOMPARE(bench::tw::box(p.MU1[1]), QRectF(4740, 360, 470, 375));
    }

    void clearChannel_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("lcd2");
        QTest::addColumn<QString>("mu1");
        QTest::addColumn<QString>("mu2");
        QTest::newRow("pH") << 0 << Dashes << "pH" << "mV";
        // In mV mode the second line has neither a value nor a unit, so a clear empties it instead
        // of writing dashes.
        QTest::newRow("mV") << 1 << "" << "mV" << "";
        QTest::newRow("Rel mV") << 2 << Dashes << "Rel mV" << "mV";
        QTest::newRow("Ion shows ppm") << 3 << Dashes << "ppm" << "mV";
    }
    void clearChannel()
    {
        QFETCH(int, mode);
        QFETCH(QString, lcd2);
        QFETCH(QString, mu1);
        QFETCH(QString, mu2);
        QFrame frame;
        BuildLcdPanel(&frame);
        LcdPanel& p = Panel();
        Globals::TemperatureUnit = 2;
        ChannelMode.Current[2] = int16_t(mode);
        // The setup holds another unit on purpose: the Ion row expects "ppm", so a clear does not
        // take its unit from here.
        IseSetups[2].UnitText = QStringLiteral("mol/L");
        ChannelReading[2].Alarm = ChannelReading[2].Hold = ChannelReading[2].OutOfCalRange = true;
        // The labels have to be showing first, or the checks after the clear would prove nothing.
        LcdStatusLabels(2);
        QVERIFY(!p.AlarmLabel[2]->isHidden());
        QCOMPARE(p.HoldLabel[2]->text(), QStringLiteral("539"));
        p.LCD1[2]->setText(QStringLiteral("7.00"));
        LcdClearChannel(QStringLiteral("2"));
        QCOMPARE(p.LCD1[2]->text(), Dashes);
        QCOMPARE(p.LCD2[2]->text(), lcd2);
        QCOMPARE(p.LCD3[2]->text(), Dashes);
        QCOMPARE(p.MU1[2]->text(), mu1);
        QCOMPARE(p.MU2[2]->text(), mu2);
        // With temperature unit 2 a clear writes dictionary entry 499, while a repaint after a
        // mode change writes a plain "K".
        QCOMPARE(p.MU3[2]->text(), QStringLiteral("499"));
        for (const auto& l : {p.AlarmLabel[2], p.HoldLabel[2], p.OutCalRngLabel[2]}) {
            QVERIFY(l->isHidden());
            QVERIFY(l->text().isEmpty());
        }
        // Channel 1 untouched, a channel 3 changes nothing.
        QCOMPARE(p.LCD1[1]->text(), Dashes);
        LcdClearChannel(QStringLiteral("3"));
    }

    // The first valid reading after a connect counts as a mode change; an
    // invalid one leaves the panel as it was.
    void repaint()
    {
        QFrame frame;
        BuildLcdPanel(&frame);
        LcdPanel& p = Panel();
        Globals::CurrentModel = QStringLiteral("RQ 1979");
        Globals::TemperatureUnit = 2;
        PhSetups[1].Resolution = 1;
        ChannelReadingRecord& r = ChannelReading[1];
        r = ChannelReadingRecord{};
        r.Valid = true;
        r.Mode = 0;
        r.PhText = QStringLiteral("7.01");
        r.MvText = QStringLiteral("-3");
        r.TemperatureText = QStringLiteral("25");
        LcdRefresh(1);
        // The painted mode is remembered here, and the next repaint compares against it to detect
        // a change.
        QCOMPARE(int(ChannelMode.Previous[1]), 0);
        QCOMPARE(p.LCD1[1]->text(), fmt(7.01, "###0.00"));
        QCOMPARE(p.MU1[1]->text(), QStringLiteral("pH"));
        QCOMPARE(p.MU3[1]->text(), QStringLiteral("K"));       // a mode change writes "K"
        // 25 degrees Celsius is 25 + 273.15 = 298.15 K; the reading stays in Celsius and is
        // converted for display.
        QCOMPARE(p.LCD3[1]->text(), fmt(298.15, "####0.0"));
        r.Valid = false;
        // The new text would show as 9.00 if the invalid reading were painted.
        r.PhText = QStringLiteral("9");
        LcdRefresh(1);
        QCOMPARE(p.LCD1[1]->text(), fmt(7.01, "###0.00"));
    }
};

// The tests create labels and frames, so they need a full widget application, not just a core one.
QTEST_MAIN(TestRQ197XLcd)
#include "tst_rq197xlcd.moc"
