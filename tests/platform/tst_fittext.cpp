// Controls grown to their captions, and displays shrunk to their values:
// a width measured once is used again only for the same text, font and
// screen resolution.
#include "platform/ui/FitText.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ObjectData.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace platform::ui;

class TestFitText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A control whose font or text changes is measured in its new font and
    // text, as a control made with them from the start is.
    void captionFollowsFontAndText()
    {
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("&Connect"), &window);
        auto* label = new QLabel(QStringLiteral("Temperature"), &window);
        const int buttonBefore = CaptionWidth(button);
        const int labelBefore = CaptionWidth(label);
        QVERIFY(buttonBefore > 0);
        QVERIFY(labelBefore > 0);

        QFont larger = button->font();
        larger.setPointSizeF(larger.pointSizeF() * 2);
        button->setFont(larger);
        label->setFont(larger);
        QVERIFY(CaptionWidth(button) > buttonBefore);
        QVERIFY(CaptionWidth(label) > labelBefore);
        QPushButton freshButton(QStringLiteral("&Connect"), &window);
        QLabel freshLabel(QStringLiteral("Temperature"), &window);
        freshButton.setFont(larger);
        freshLabel.setFont(larger);
        QCOMPARE(CaptionWidth(button), CaptionWidth(&freshButton));
        QCOMPARE(CaptionWidth(label), CaptionWidth(&freshLabel));

        // The mnemonic mark takes no room.
        label->setText(QStringLiteral("Temperature and more"));
        QVERIFY(CaptionWidth(label) > CaptionWidth(&freshLabel));
        freshButton.setText(QStringLiteral("Connect"));
        QCOMPARE(CaptionWidth(button), CaptionWidth(&freshButton));
    }

    // A display shrinks its font for a value wider than its box, and takes
    // its own size back for a value that fits, however often the values
    // come back.
    void displayShrinksAndComesBack()
    {
        QWidget window;
        auto* display = new QLabel(&window);
        QFont font = display->font();
        font.setPointSizeF(20);
        display->setFont(font);
        display->setGeometry(0, 0, QFontMetrics(font, display).horizontalAdvance(QStringLiteral("88.88")) + 4, 60);
        KeepDesignWidth(display);
        for (int round = 0; round < 3; ++round) {
            display->setText(QStringLiteral("12.34"));
            FitDisplayText(display);
            QCOMPARE(display->font().pointSizeF(), 20.0);
            display->setText(QStringLiteral("-1234.567"));
            FitDisplayText(display);
            QVERIFY2(display->font().pointSizeF() < 20.0, qPrintable(QString::number(display->font().pointSizeF())));
            QVERIFY(QFontMetrics(display->font(), display).horizontalAdvance(display->text())
                    <= display->contentsRect().width());
        }
        display->setText(QStringLiteral("7.00"));
        FitDisplayText(display);
        QCOMPARE(display->font().pointSizeF(), 20.0);
    }

    // A widget's mark stays with it, is replaced by a new value, and goes
    // with the widget: a widget made later at the same address starts
    // without it.
    void marksGoWithTheirObjects()
    {
        static auto& table = ObjectData<int>::make();
        auto* first = new QObject;
        QObject second;
        table.set(first, 1);
        table.set(&second, 2);
        table.set(first, 3);
        QCOMPARE(*table.find(first), 3);
        QCOMPARE(*table.find(&second), 2);
        const QObject* gone = first;
        delete first;
        QVERIFY(!table.find(gone));
        QCOMPARE(*table.find(&second), 2);

        QLabel display(QStringLiteral("12.34"));
        QVERIFY(CaptionWidth(&display) > 0);
        KeepDesignWidth(&display);
        QVERIFY(KeepsDesignWidth(&display));
        QCOMPARE(CaptionWidth(&display), 0);
    }
};

QTEST_MAIN(TestFitText)
#include "tst_fittext.moc"
