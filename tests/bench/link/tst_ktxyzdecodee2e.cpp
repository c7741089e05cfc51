// The KTXYZ decoders end to end: the bench window, its Connect button and its
// acquisition clock on the real clock, the meter served by metersim on a
// pseudo-terminal. One model per decoder shows its readings on the LCD panel
// through two mode changes the meter makes by itself; the unit labels and the
// workbook's current sheet follow the mode; then a range dialog's command
// reaches the meter, which changes its mode, and the panel follows again.
#include "SimBench.h"

#include "core/Globals.h"
#include "bench/BenchClock.h"
#include "bench/Fbench.h"
#include "dialogs/ChangeRange.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "workbook/WorkbookGlobals.h"
#include "core/link/KTXYZLinkGlobals.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using dialogs::ChangeRangeDialog;
using Kind = ChangeRangeDialog::Kind;
Q_DECLARE_METATYPE(ChangeRangeDialog::Kind)

namespace {

// What the panel shows for one reading: the first value, the first unit
// label and the current sheet.
struct Shown {
    QString lcd0;
    QString um0;
    int sheet;
};

QString describe(bench::Fbench& w)
{
    return QStringLiteral("LCD0 \"%1\", um0 \"%2\", sheet %3, mode %4")
        .arg(w.LCD[0]->text(), w.um[0]->text())
        .arg(w.F1Book1->Sheet())
        .arg(Globals::ReadingMode);
}

// Lets the clock take readings until the panel shows `s` (at most ms).
bool readUntil(bench::Fbench& w, const Shown& s, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        w.enable_timer(true);
        if (WaitUntil([&] { return w.LCD[0]->text() == s.lcd0 && w.um[0]->text() == s.um0 && w.F1Book1->Sheet() == s.sheet; },
                      400))
            return true;
    }
    return false;
}

} // namespace

class TestKtxyzDecodeE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void modesAndRange_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("options");       // metersim's mode changes
        QTest::addColumn<QStringList>("shown");         // per mode: "LCD0|um0|sheet"
        QTest::addColumn<Kind>("dialog");
        QTest::addColumn<int>("option");                // the range chosen in the dialog
        QTest::addColumn<QString>("after");             // "LCD0|um0|sheet" once the meter changed
        QTest::newRow("RQ 776") << "RQ 776" << QStringList{"--mode-at", "2=3", "--mode-at", "4=4"}
                                << QStringList{"7.01|pH|1", "-123.4|mV|2", "-12.3|Rel mV|3"} << Kind::XYZ << 0
                                << "7.012|pH|1";
        QTest::newRow("RQ 987") << "RQ 987" << QStringList{"--mode-at", "2=3", "--mode-at", "4=4"}
                                << QStringList{"7.01|pH|1", "-123.4|mV|2", "-12.3|Rel mV|3"} << Kind::XYZ << 2
                                << "7.0|pH|1";
        QTest::newRow("RQ 986") << "RQ 986" << QStringList{"--mode-at", "2=5", "--mode-at", "4=3"}
                                << QStringList{"7.01|pH|1", "1.234|ppm|4", "-123.4|mV|2"} << Kind::XYZ << 4
                                << "-12.3|Rel mV|3";
        QTest::newRow("RQ 984") << "RQ 984" << QStringList{"--mode-at", "2=0", "--mode-at", "4=2"}
                                << QStringList{"7.01|pH|1", "7.012|pH|1", "7.0|pH|1"} << Kind::XYZ << 1
                                << "7.01|pH|1";
        QTest::newRow("KT 704") << "KT 704" << QStringList{"--mode-at", "2=3", "--mode-at", "4=5"}
                                << QStringList{"7.01|pH|1", "-123.4|Rel mV|2", "1.234|ppm|3"} << Kind::KT70X << 1
                                << "7.01|pH|1";
        QTest::newRow("KT 754") << "KT 754" << QStringList{"--mode-at", "2=9", "--mode-at", "4=10"}
                                << QStringList{"8.25|ppm|1", "101.5|%|2", "8.25|ppm|1"} << Kind::KT72X << 7
                                << "101.5|%|2";
    }
    void modesAndRange()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, options);
        QFETCH(QStringList, shown);
        QFETCH(Kind, dialog);
        QFETCH(int, option);
        QFETCH(QString, after);
        SimBench b(QStringLiteral("ktxyz"), model, options);
        MeterSimPrompts& prompts = b.prompts;
        bench::Fbench& w = b.w;
        const QString connectFailure = b.connect();
        QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));
        QVERIFY(Globals::KtxyzConnected);

        const auto parse = [](const QString& s) {
            const QStringList p = s.split(QLatin1Char('|'));
            return Shown{p[0], p[1], p[2].toInt()};
        };
        for (const QString& s : shown)
            QVERIFY2(readUntil(w, parse(s), 8000), qPrintable(s + QStringLiteral(" expected; ") + describe(w)));

        // The range dialog of the bench window's Options button.
        auto* d = new ChangeRangeDialog(dialog, &w);
        QVERIFY(d->NewRangeOption[size_t(option)]);
        d->NewRangeOption[size_t(option)]->click();
        d->ChangeRNGCmd->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY(w.MSComm1->PortOpen());
        QVERIFY2(readUntil(w, parse(after), 10000), qPrintable(after + QStringLiteral(" expected; ") + describe(w)));
        delete d;

        w.b_connect->click();
        QVERIFY(!w.MSComm1->PortOpen());
        w.hide();
    }
};

QTEST_MAIN(TestKtxyzDecodeE2E)
#include "tst_ktxyzdecodee2e.moc"
