// A status label drawn as a progress bar, for a long wait or a log download,
// looks exactly as it did before once the bar is gone.
#include "logs/LogDownload.h"
#include "logs/StatusProgress.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <algorithm>

namespace {

// A status label as the windows build theirs: sunken panel, with or without
// a background of its own.
struct StatusLine {
    QFrame panel;
    QLabel* label = new QLabel(QStringLiteral("Reading"), &panel);
    explicit StatusLine(bool fillsBackground)
    {
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setIndent(6);
        label->setAutoFillBackground(fillsBackground);
        label->setGeometry(4, 4, 400, 24);
        panel.resize(408, 32);
        panel.show();
    }
    QImage look() { return panel.grab().toImage(); }
};

// The paints a widget gets while it lives.
struct PaintCount : QObject {
    int count = 0;
    explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        count += e->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

class TestStatusProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void waitShareLeavesNoTrace_data()
    {
        QTest::addColumn<bool>("fillsBackground");
        QTest::newRow("own background") << true;
        QTest::newRow("panel's background") << false;
    }

    void waitShareLeavesNoTrace()
    {
        QFETCH(bool, fillsBackground);
        StatusLine line(fillsBackground);
        QTRY_VERIFY(line.panel.isVisible());
        const QImage before = line.look();
        const bool filled = line.label->autoFillBackground();
        const Qt::Alignment alignment = line.label->alignment();
        {
            logs::StatusProgress progress(line.label);
            progress.show(40);
            QCOMPARE(line.label->text(), QStringLiteral("Reading  40%"));
            QVERIFY(line.look() != before);
            // Drawn again at the next share, the bar moves on.
            const QImage at40 = line.look();
            progress.show(60);
            QVERIFY(line.look() != at40);
            // Offered again at each hand-over, a share the bar shows already
            // is not drawn again; a message put up since is.
            QVERIFY(QTest::qWaitForWindowExposed(&line.panel));
            PaintCount paints(line.label);
            progress.show(60);
            QCOMPARE(paints.count, 0);
            line.label->setText(QStringLiteral("Waiting"));
            progress.show(60);
            QCOMPARE(line.label->text(), QStringLiteral("Waiting  60%"));
            QCOMPARE(paints.count, 1);
            progress.hide();
        }
        QCOMPARE(line.label->text(), QStringLiteral("Waiting"));
        QCOMPARE(line.label->autoFillBackground(), filled);
        QCOMPARE(line.label->alignment(), alignment);
        QVERIFY(!line.label->testAttribute(Qt::WA_SetPalette));
        QVERIFY(line.label->styleSheet().isEmpty());
        line.label->setText(QStringLiteral("Reading"));
        QCOMPARE(line.look(), before);
    }

    // A message is drawn at once, but not in the look of a bar without its
    // share: the label shows it when the bar is gone, or the next share
    // draws it on the bar.
    void messageWaitsForTheBar()
    {
        StatusLine line(true);
        QVERIFY(QTest::qWaitForWindowExposed(&line.panel));
        PaintCount paints(line.label);
        logs::ShowMessage(*line.label, QStringLiteral("Connecting"));
        QCOMPARE(paints.count, 1);
        const QImage idle = line.look();
        {
            logs::StatusProgress progress(line.label);
            progress.show(30);
            paints.count = 0;
            logs::ShowMessage(*line.label, QStringLiteral("Reading"));
            QCOMPARE(paints.count, 0);
            progress.show(30);
            QCOMPARE(line.label->text(), QStringLiteral("Reading  30%"));
            QCOMPARE(paints.count, 1);
            logs::ShowMessage(*line.label, QStringLiteral("Connecting"));
            paints.count = 0;
        }
        // The operation is over: the message, drawn once, as the label was.
        QCOMPARE(line.label->text(), QStringLiteral("Connecting"));
        QCOMPARE(paints.count, 1);
        QCOMPARE(line.look(), idle);
    }

    // The bar on a label that fills its own background is the bar the
    // windows have always shown: navy up to the share, gray after it, white
    // text, enabled or disabled.
    void barLooksAsStyled_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("enabled");
        for (int percent : {0, 37, 100})
            for (bool enabled : {true, false})
                QTest::addRow("%d%% %s", percent, enabled ? "enabled" : "disabled") << percent << enabled;
    }

    void barLooksAsStyled()
    {
        QFETCH(int, percent);
        QFETCH(bool, enabled);
        StatusLine drawn(true);
        StatusLine styled(true);
        QTRY_VERIFY(drawn.panel.isVisible() && styled.panel.isVisible());
        const QString text = QStringLiteral("Reading  %1%").arg(percent);
        logs::PaintProgress(*drawn.label, percent, text);
        styled.label->setText(text);
        styled.label->setAlignment(Qt::AlignCenter);
        const double stop = percent / 100.0;
        styled.label->setStyleSheet(
            QStringLiteral("color: white; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 navy, "
                           "stop:%1 navy, stop:%2 gray, stop:1 gray);")
                .arg(stop)
                .arg(std::min(1.0, stop + 0.0001)));
        drawn.label->setEnabled(enabled);
        styled.label->setEnabled(enabled);
        QCOMPARE(drawn.look(), styled.look());
    }

    // A download's bar on the status label gives way to the caption in the
    // label's usual look.
    void downloadBarLeavesNoTrace()
    {
        StatusLine line(true);
        QTRY_VERIFY(line.panel.isVisible());
        const QImage before = line.look();
        logs::LabelProgress bar(line.label);
        bar.begin();
        QCOMPARE(line.label->text(), QStringLiteral("0%"));
        bar.setPercent(100);
        QCOMPARE(line.label->text(), QStringLiteral("100%"));
        QVERIFY(line.look() != before);
        bar.end();
        QCOMPARE(line.label->text(), QStringLiteral("Reading"));
        QCOMPARE(line.look(), before);
    }
};

QTEST_MAIN(TestStatusProgress)
#include "tst_statusprogress.moc"
