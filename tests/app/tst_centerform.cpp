/*
 * Checks how a window is centred on the screen: first the offset arithmetic in twips, from a table
 * of cases, then a real widget's place in pixels.
 */
#include "core/CenterForm.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

class TestCenterForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offset_data()
    {
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("window");
        QTest::addColumn<int>("expected");
        QTest::newRow("odd difference drops the half") << 15360.0 << 6045.0 << 4657;
        QTest::newRow("even difference") << 15360.0 << 3120.0 << 6120;
        // 100 - 50.5 is 49.5, which goes to the even 50 before halving and gives 25; halving 49.5
        // directly and cutting the fraction would give 24.
        QTest::newRow("half rounds to even, up") << 100.0 << 50.5 << 25;
        QTest::newRow("half rounds to even, down") << 100.0 << 51.5 << 24;
        QTest::newRow("window larger: toward zero") << 100.0 << 103.0 << -1;
        QTest::newRow("same size") << 6045.0 << 6045.0 << 0;
    }
    void offset()
    {
        QFETCH(double, screen);
        QFETCH(double, window);
        QFETCH(int, expected);
        QCOMPARE(ArkiFunz::CenteredOffsetTwips(screen, window), expected);
    }

    void windowIsCentred()
    {
        QWidget w;
        platform::ui::resizeTwips(&w, 6045, 3120);
        ArkiFunz::CenterForm(&w);
        const QRect screen = w.screen()->geometry();
        // QRect::center() works in whole pixels, so one pixel either way is accepted below.
        const QPoint delta = w.frameGeometry().center() - screen.center();
        QVERIFY2(qAbs(delta.x()) <= 1 && qAbs(delta.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(delta.x()).arg(delta.y())));
    }
};

QTEST_MAIN(TestCenterForm)
#include "tst_centerform.moc"
