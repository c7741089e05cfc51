// Waits on a meter under a busy window: they keep the event loop running,
// let only the ending controls through, and end at once when one is clicked.
#include "platform/clock/Clock.h"
#include "platform/clock/EventLoopWatch.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/PortMap.h"
#include "platform/style/LookPictures.h"
#include "platform/ui/HeldInput.h"
#include "platform/ui/LinkBusy.h"
#include "platform/cursor/MousePointer.h"
#include "LoopWatch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>
#include <QWindow>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

using namespace platform::comm;

namespace {

// A window with a frame holding the ending control and a sibling, and two
// controls beside the frame.
struct Window {
    QWidget w;
    QGroupBox* frame = new QGroupBox(&w);
    QPushButton* stop = new QPushButton(QStringLiteral("Disconnect"), frame);
    QPushButton* sibling = new QPushButton(QStringLiteral("Options"), frame);
    QPushButton* other = new QPushButton(QStringLiteral("Save"), &w);
    QPushButton* off = new QPushButton(QStringLiteral("Print"), &w);
    Window()
    {
        stop->move(0, 20);
        sibling->move(100, 20);
        frame->resize(220, 60);
        other->move(0, 80);
        off->move(100, 80);
        off->setEnabled(false);
        w.resize(240, 120);
        w.show();
    }
};

// The window with a grid whose cells are edited and an entry field below.
struct WindowWithText : Window {
    QTableWidget* sheet = new QTableWidget(4, 2, &w);
    QLineEdit* field = new QLineEdit(&w);
    WindowWithText()
    {
        sheet->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
        sheet->setGeometry(0, 120, 240, 150);
        field->setGeometry(0, 280, 240, 25);
        w.resize(240, 310);
        sheet->show();
        field->show();
    }
};


// Counts the paints a control gets.
class PaintCounter final : public QObject {
public:
    PaintCounter(QWidget* w, int& count) : m_count(count) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    int& m_count;
};

// A meter that sends a byte every millisecond without end, or nothing.
class Chatter final : public LoopPeer {
public:
    bool talks = true;
    void receive(char, qint64) override {}
    QByteArray transmit(qint64 now) override
    {
        if (!talks || m_sent >= now)
            return {};
        const QByteArray out(int(std::min<qint64>(now - m_sent, 4096)), 'x');
        m_sent = now;
        return out;
    }
    qint64 nextEvent() const override { return talks ? m_sent + 1 : -1; }
    bool lineCut(qint64) const override { return false; }
    void hostOpened(const LineSettings&, qint64 now) override { m_sent = now; }

private:
    qint64 m_sent = 0;
};

} // namespace

class TestLinkBusy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        QVERIFY(!platform::waitHost());
        // What a test held is made before the next one starts.
        QTRY_VERIFY(!platform::ui::HeldInput::instance().holding());
    }

    // Without a busy window a wait lets no event through, as before.
    void withoutHostNoEventRuns()
    {
        platform::ScopedVirtualClock clock;
        LoopWatch watch(*clock);
        ArkiFunz::Delay(5000);
        QCOMPARE(watch.runs, 0);
        QCOMPARE(platform::GetTickCount() - 1000000, 5000);
    }

    // A click on a button that only the busy look greys (a slow reading
    // shows it) is made once the operation is over, never lost; so is a
    // click on another button after it (Log Sample, then Autolog), each
    // once and in the order clicked, the first one's operation done before
    // the second is made.
    void clickOnGreyedButtonMadeAfterwards()
    {
        Window win;
        platform::ScopedVirtualClock clock;
        QStringList made;
        QObject::connect(win.sibling, &QPushButton::clicked, [&] {
            made << QStringLiteral("sibling");
            ArkiFunz::Delay(300);   // an operation of its own on the link
            made << QStringLiteral("sibling done");
        });
        QObject::connect(win.other, &QPushButton::clicked, [&] { made << QStringLiteral("other"); });
        LoopWatch watch(*clock);
        bool greyed = false;
        watch.at = [&](qint64 t) {
            if (t >= 500 && !greyed && !win.sibling->isEnabled()) {
                greyed = true;
                QTest::mouseClick(win.sibling, Qt::LeftButton);
                QTest::mouseClick(win.other, Qt::LeftButton);
                QTest::mouseClick(win.sibling, Qt::LeftButton);
            }
        };
        {
            platform::ui::LinkBusy busy(&win.w, {win.stop});
            ArkiFunz::Delay(2000);
            QVERIFY(made.isEmpty());
        }
        watch.finish();
        QVERIFY(greyed);
        QTRY_COMPARE(made, (QStringList{QStringLiteral("sibling"), QStringLiteral("sibling done"), QStringLiteral("other")}));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(made.size(), 3);
    }

    // Once a click is held for after the operation, the keys and clicks that
    // follow it wait behind it, whatever they were given to, and are made in
    // order once it is made: the keys typed right after a click that opens
    // a dialog reach that dialog (and Return there answers it), never the
    // grid that had the keyboard; after a click that opens nothing, they
    // reach the grid, and only once the click is made.
    void inputAfterAHeldClickFollowsIt_data()
    {
        QTest::addColumn<bool>("opensDialog");
        QTest::newRow("the click opens a dialog") << true;
        QTest::newRow("the click opens nothing") << false;
    }
    void inputAfterAHeldClickFollowsIt()
    {
        QFETCH(bool, opensDialog);
        WindowWithText win;
        QTableWidget* const sheet = win.sheet;
        win.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        sheet->setFocus();
        sheet->setCurrentCell(1, 1);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(sheet));
        QString typedInDialog;
        int dialogResult = -1;
        QString cellWhenClicked = QStringLiteral("(not clicked)");
        QObject::connect(win.other, &QPushButton::clicked, [&] {
            cellWhenClicked = sheet->item(1, 1) ? sheet->item(1, 1)->text() : QString();
            if (!opensDialog)
                return;
            QDialog dialog(&win.w);
            auto* field = new QLineEdit(&dialog);
            auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
            QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
            QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
            auto* layout = new QVBoxLayout(&dialog);
            layout->addWidget(field);
            layout->addWidget(buttons);
            field->setFocus();
            dialogResult = dialog.exec();
            typedInDialog = field->text();
        });
        // The click, then the keys, then a click on another cell and a key.
        const QPoint otherCell = sheet->visualRect(sheet->model()->index(3, 0)).center();
        const std::vector<std::function<void()>> input{
            [&] { QTest::mouseClick(win.other, Qt::LeftButton); },
            [] { QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), Qt::Key_A, QStringLiteral("a"), Qt::NoModifier); },
            [] { QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), Qt::Key_B, QStringLiteral("b"), Qt::NoModifier); },
            [] { QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), Qt::Key_Return, QString(), Qt::NoModifier); },
            [&] { QTest::mouseClick(sheet->viewport(), Qt::LeftButton, Qt::NoModifier, otherCell); },
            [] { QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), Qt::Key_C, QStringLiteral("c"), Qt::NoModifier); },
            [] { QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), Qt::Key_Return, QString(), Qt::NoModifier); },
        };
        platform::ScopedVirtualClock clock;
        LoopWatch watch(*clock);
        size_t given = 0;
        watch.at = [&](qint64) {
            if (platform::InsideWait() && given < input.size())
                input[given++]();
        };
        {
            platform::ui::LinkBusy busy(&win.w, {win.stop}, nullptr, 60000);
            ArkiFunz::Delay(5000);
            QVERIFY(!busy.cancelled());
        }
        watch.finish();
        QCOMPARE(given, input.size());
        auto cell = [sheet](int row, int col) { return sheet->item(row, col) ? sheet->item(row, col)->text() : QString(); };
        // Nothing was taken ahead of the click.
        QCOMPARE(cell(1, 1), QString());
        QCOMPARE(cellWhenClicked, QStringLiteral("(not clicked)"));
        QTRY_COMPARE(cell(3, 0), QStringLiteral("c"));
        QCOMPARE(cellWhenClicked, QString());
        QCOMPARE(typedInDialog, opensDialog ? QStringLiteral("ab") : QString());
        QCOMPARE(dialogResult, opensDialog ? int(QDialog::Accepted) : -1);
        QCOMPARE(cell(1, 1), opensDialog ? QString() : QStringLiteral("ab"));
        for (int row = 0; row < sheet->rowCount(); ++row)
            for (int col = 0; col < sheet->columnCount(); ++col)
                if ((row != 1 || col != 1) && (row != 3 || col != 0))
                    QCOMPARE(cell(row, col), QString());
    }

    // The window's close asked for while a wait runs (its close button) is
    // made once the operation is over, once; a close the program sends is
    // refused meanwhile, as before.
    void closeAskedInAWaitMadeAfterwards()
    {
        struct Closing : QWidget {
            int asked = 0;
            void closeEvent(QCloseEvent* e) override
            {
                ++asked;
                e->accept();
            }
        } top;
        auto* stop = new QPushButton(QStringLiteral("Disconnect"), &top);
        top.resize(200, 100);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        platform::ScopedVirtualClock clock;
        LoopWatch watch(*clock);
        bool closed = false;
        bool programCloseRefused = false;
        watch.at = [&](qint64) {
            if (!platform::InsideWait() || closed)
                return;
            closed = true;
            QCloseEvent close;
            QCoreApplication::sendEvent(&top, &close);
            programCloseRefused = !close.isAccepted();
            top.windowHandle()->close();
            top.windowHandle()->close();
        };
        {
            platform::ui::LinkBusy busy(&top, {stop});
            ArkiFunz::Delay(3000);
            QCOMPARE(top.asked, 0);
            QVERIFY(top.isVisible());
        }
        watch.finish();
        QVERIFY(closed);
        QVERIFY(programCloseRefused);
        QTRY_VERIFY(!top.isVisible());
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(top.asked, 1);
    }

    // Long waits and many short ones alike hand the loop its time at least
    // every period; the controls but the ending one are disabled meanwhile,
    // the hourglass is up, and everything is as it was afterwards.
    void waitsKeepTheLoopRunning_data()
    {
        QTest::addColumn<int>("waits");
        QTest::addColumn<int>("each");
        QTest::newRow("one long wait") << 1 << 20000;
        QTest::newRow("many short waits") << 400 << 30;
        QTest::newRow("waits of a slice") << 50 << int(platform::WaitSliceMs);
    }
    void waitsKeepTheLoopRunning()
    {
        QFETCH(int, waits);
        QFETCH(int, each);
        Window win;
        win.stop->setEnabled(false);   // the operation had disabled it
        platform::ScopedVirtualClock clock;
        LoopWatch watch(*clock);
        bool seenBusy = false;
        bool allBusy = true;
        watch.at = [&](qint64) {
            const bool busy = win.stop->isEnabled() && !win.sibling->isEnabled() && !win.other->isEnabled()
                && !win.off->isEnabled() && win.frame->isEnabled()
                && platform::ui::screenMousePointer() == platform::ui::MousePointer::Hourglass;
            allBusy = allBusy && busy;
            seenBusy = true;
        };
        {
            platform::ui::LinkBusy busy(&win.w, {win.stop});
            for (int i = 0; i < waits; ++i)
                ArkiFunz::Delay(each);
            QVERIFY(!busy.cancelled());
        }
        const qint64 gap = watch.finish();
        QVERIFY(seenBusy);
        QVERIFY(allBusy);
        QVERIFY2(gap <= platform::WaitYieldPeriodMs + platform::WaitSliceMs, qPrintable(QString::number(gap)));
        QCOMPARE(platform::GetTickCount() - 1000000, qint64(waits) * each);
        QVERIFY(!win.stop->isEnabled());
        QVERIFY(win.sibling->isEnabled());
        QVERIFY(win.other->isEnabled());
        QVERIFY(!win.off->isEnabled());
        QCOMPARE(platform::ui::screenMousePointer(), platform::ui::MousePointer::Default);
    }

    // What the operation enables or disables between two waits is what it
    // finds there and what the window keeps afterwards; while events run the
    // window is busy all the same.
    void changesBetweenWaitsStay()
    {
        Window win;
        platform::ScopedVirtualClock clock;
        LoopWatch watch(*clock);
        bool allBusy = true;
        watch.at = [&](qint64) {
            allBusy = allBusy && !win.off->isEnabled() && !win.other->isEnabled() && win.stop->isEnabled();
        };
        {
            platform::ui::LinkBusy busy(&win.w, {win.stop});
            ArkiFunz::Delay(500);
            QVERIFY(win.other->isEnabled());
            QVERIFY(!win.off->isEnabled());
            win.off->setEnabled(true);
            win.other->setEnabled(false);
            win.stop->setEnabled(false);
            ArkiFunz::Delay(500);
            QVERIFY(win.off->isEnabled());
            QVERIFY(!win.other->isEnabled());
            QVERIFY(!win.stop->isEnabled());
        }
        QVERIFY(watch.runs >= 8);
        QVERIFY(allBusy);
        QVERIFY(win.off->isEnabled());
        QVERIFY(!win.other->isEnabled());
        QVERIFY(!win.stop->isEnabled());
        QVERIFY(win.sibling->isEnabled());
    }

    // A click on the ending control ends the wait at once and every wait
    // after it; other clicks, keys and closing the window do nothing.
    void onlyTheEndingControlEnds()
    {
        Window win;
        platform::ScopedVirtualClock clock;
        QSignalSpy otherClicks(win.other, &QPushButton::clicked);
        QSignalSpy stopClicks(win.stop, &QPushButton::clicked);
        LoopWatch watch(*clock);
        bool closeRefused = false;
        watch.at = [&](qint64 t) {
            if (t < 3000)
                return;
            QTest::mouseClick(win.other, Qt::LeftButton);
            QTest::mouseClick(win.sibling, Qt::LeftButton);
            QTest::keyClick(win.other, Qt::Key_Space);
            QCloseEvent close;
            QCoreApplication::sendEvent(&win.w, &close);
            closeRefused = !close.isAccepted();
            if (t >= 6000)
                QTest::mouseClick(win.stop, Qt::LeftButton);
        };
        platform::ui::LinkBusy busy(&win.w, {win.stop});
        const qint64 t0 = platform::GetTickCount();
        ArkiFunz::Delay(60000);
        const qint64 ended = platform::GetTickCount() - t0;
        QCOMPARE(busy.endedBy(), win.stop);
        QVERIFY(closeRefused);
        QVERIFY(win.w.isVisible());
        QCOMPARE(otherClicks.count(), 0);
        QCOMPARE(stopClicks.count(), 0);   // the window acts on it after the operation
        // The time moved on by the rest of the wait; the next waits end at once.
        QCOMPARE(ended, 60000);
        const int runs = watch.runs;
        ArkiFunz::Delay(2000);
        QCOMPARE(watch.runs, runs);
        QVERIFY(platform::WaitCancelled());
    }

    // A second guard inside the first does nothing: the first stays host.
    void nestedGuardIsInert()
    {
        Window win;
        platform::ui::LinkBusy outer(&win.w, {win.stop});
        {
            platform::ui::LinkBusy inner(&win.w, {win.other});
            QVERIFY(!inner.active());
        }
        QCOMPARE(platform::waitHost(), &outer);
    }

    // A dialog that the operation shows runs its own operations under its
    // own guard: its waits hand it their time, its Cancel ends them and
    // nothing else; the window's guard is host again afterwards.
    void dialogGuardTakesOver()
    {
        Window win;
        Window dialog;
        platform::ScopedVirtualClock clock;
        platform::ui::LinkBusy outer(&win.w, {win.stop});
        LoopWatch watch(*clock);
        bool dialogBusy = true;
        watch.at = [&](qint64 t) {
            dialogBusy = dialogBusy && dialog.stop->isEnabled() && !dialog.other->isEnabled();
            if (t >= 2000)
                QTest::mouseClick(dialog.stop, Qt::LeftButton);
        };
        {
            platform::ui::LinkBusy inner(&dialog.w, {dialog.stop});
            QVERIFY(inner.active());
            QCOMPARE(platform::waitHost(), &inner);
            const qint64 t0 = platform::GetTickCount();
            ArkiFunz::Delay(60000);
            QVERIFY(platform::GetTickCount() - t0 >= 2000);
            QCOMPARE(inner.endedBy(), dialog.stop);
        }
        QVERIFY(dialogBusy);
        QCOMPARE(platform::waitHost(), &outer);
        QVERIFY(!outer.cancelled());
    }

    // A quiet guard (the clock's readings) shows nothing busy before its
    // time, though only the ending control gets through then; past it the
    // window is busy as under any guard. A click on a button that looked
    // live, or that only the busy look greys, is made once the operation is
    // over: once, however often it came, and only on a button enabled when
    // clicked; an operation the user ended drops it.
    void quietGuardShowsBusyLate_data()
    {
        QTest::addColumn<bool>("ended");
        QTest::newRow("operation done") << false;
        QTest::newRow("operation ended") << true;
    }
    void quietGuardShowsBusyLate()
    {
        QFETCH(bool, ended);
        Window win;
        platform::ScopedVirtualClock clock;
        QSignalSpy otherClicks(win.other, &QPushButton::clicked);
        QSignalSpy offClicks(win.off, &QPushButton::clicked);
        LoopWatch watch(*clock);
        bool busyEarly = false;
        bool busyLate = true;
        watch.at = [&](qint64 t) {
            const bool busy = !win.other->isEnabled()
                || platform::ui::screenMousePointer() == platform::ui::MousePointer::Hourglass;
            if (t < 900) {
                busyEarly = busyEarly || busy;
                QTest::mouseClick(win.off, Qt::LeftButton);
                QTest::mouseClick(win.other, Qt::LeftButton);
            } else if (t >= 1000) {
                busyLate = busyLate && busy && !win.other->isEnabled();
                QTest::mouseClick(win.sibling, Qt::LeftButton);   // disabled by the busy look
            }
            if (ended && t >= 2000)
                QTest::mouseClick(win.stop, Qt::LeftButton);
        };
        {
            platform::ui::LinkBusy busy(&win.w, {win.stop}, nullptr, 1000);
            ArkiFunz::Delay(1500);
            win.off->setEnabled(true);   // the operation enables it: it was not when clicked
            ArkiFunz::Delay(1500);
            QCOMPARE(busy.cancelled(), ended);
        }
        watch.finish();
        QVERIFY(!busyEarly);
        QVERIFY(busyLate);
        QCOMPARE(otherClicks.count(), 0);
        QVERIFY(win.other->isEnabled());
        QCOMPARE(platform::ui::screenMousePointer(), platform::ui::MousePointer::Default);
        QSignalSpy siblingClicks(win.sibling, &QPushButton::clicked);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(otherClicks.count(), ended ? 0 : 1);
        QCOMPARE(offClicks.count(), 0);
        QCOMPARE(siblingClicks.count(), ended ? 0 : 1);
    }

    // Keys never end an operation: not Return, Enter or Space on the control
    // that has the focus, nor on the ending control. The focus of a control
    // the busy look disables is taken away, not moved on to the ending
    // control, and comes back at the end; only a click pressed and released
    // on the ending control ends the operation.
    void keysNeverEnd_data()
    {
        QTest::addColumn<bool>("focusOnEnder");   // the operation was started from the ending control
        QTest::newRow("focus on a control the busy look disables") << false;
        QTest::newRow("focus on the ending control") << true;
    }
    void keysNeverEnd()
    {
        QFETCH(bool, focusOnEnder);
        Window win;
        win.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        QWidget* const focused = focusOnEnder ? static_cast<QWidget*>(win.stop) : win.other;
        focused->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        platform::ScopedVirtualClock clock;
        LoopWatch watch(*clock);
        bool focusOnStop = false;
        bool clicked = false;
        watch.at = [&](qint64 t) {
            focusOnStop = focusOnStop || (!focusOnEnder && QApplication::focusWidget() == win.stop);
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
                QWidget* const target = QApplication::focusWidget() ? QApplication::focusWidget() : &win.w;
                QTest::keyClick(target, key);
                QTest::keyClick(win.stop, key);
            }
            // A press elsewhere released over the ending control is no click on it.
            QTest::mousePress(win.other, Qt::LeftButton);
            QTest::mouseRelease(win.stop, Qt::LeftButton);
            if (t >= 8000 && !clicked) {
                clicked = true;
                QTest::mouseClick(win.stop, Qt::LeftButton);
            }
        };
        bool endedByKeys = true;
        QWidget* endedBy = nullptr;
        {
            platform::ui::LinkBusy busy(&win.w, {win.stop});
            ArkiFunz::Delay(5000);
            endedByKeys = busy.cancelled();
            ArkiFunz::Delay(60000);
            endedBy = busy.endedBy();
        }
        watch.finish();
        QVERIFY(!endedByKeys);
        QVERIFY(clicked);
        QCOMPARE(endedBy, win.stop);
        QVERIFY(!focusOnStop);
        QCOMPARE(QApplication::focusWidget(), focused);
    }

    // Keys typed while a wait runs, each to whatever the keyboard goes to
    // then, one key at every hand-over of the loop. The grid and the name
    // field of a file dialog (another window) take them at once, as when
    // nothing waits: the cells are written meanwhile, and Return in the
    // dialog saves under the name typed. An entry field the busy look
    // disables (its focus taken away meanwhile) gets what was typed into it
    // whole and in order once the operation is over, Escape closing no
    // window; a button the focus was on is not pressed.
    void typedTextArrives_data()
    {
        QTest::addColumn<QString>("into");
        QTest::newRow("a cell of a grid") << "grid";
        QTest::newRow("an entry field the busy look disables") << "field";
        QTest::newRow("the name field of a file dialog") << "file dialog";
        QTest::newRow("a button") << "button";
    }
    void typedTextArrives()
    {
        QFETCH(QString, into);
        WindowWithText win;
        QTableWidget* const sheet = win.sheet;
        QLineEdit* const field = win.field;
        QTemporaryDir folder;
        QFileDialog dialog(&win.w);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDirectory(folder.path());
        QSignalSpy dialogDone(&dialog, &QDialog::finished);
        QSignalSpy otherClicks(win.other, &QPushButton::clicked);
        QWidget* window = &win.w;
        QWidget* focus = field;
        if (into == u"grid") {
            focus = sheet;
            sheet->setCurrentCell(0, 1);
        } else if (into == u"button") {
            focus = win.other;
        } else if (into == u"file dialog") {
            dialog.show();
            window = &dialog;
            focus = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(focus);
        }
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        focus->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focus);

        // Text with a slip mended, and in a grid a second cell reached with
        // the arrow that ends the first one's edit; then Escape, which in a
        // grid drops the edit of the third cell, and elsewhere a blank.
        struct Key {
            Qt::Key key;
            QString text;
        };
        QList<Key> keys;
        auto type = [&keys](const QString& text) {
            for (const QChar c : text)
                keys.append({c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, QString(c)});
        };
        type(QStringLiteral("pH 7,0x"));
        keys.append({Qt::Key_Backspace, QString()});
        type(QStringLiteral("1 Τιμή ok"));
        if (into == u"file dialog")
            keys.append({Qt::Key_Return, QString()});
        if (into == u"grid") {
            keys.append({Qt::Key_Down, QString()});
            type(QStringLiteral("αβγ"));
            keys.append({Qt::Key_Return, QString()});
            keys.append({Qt::Key_Down, QString()});
            type(QStringLiteral("dropped"));
        }
        if (into != u"file dialog")
            keys.append({Qt::Key_Escape, QString()});
        if (into != u"grid" && into != u"file dialog")
            keys.append({Qt::Key_Space, QStringLiteral(" ")});

        platform::ScopedVirtualClock clock;
        LoopWatch watch(*clock);
        qsizetype typed = 0;
        bool sheetUntouched = true;
        bool savedInTime = false;
        watch.at = [&](qint64) {
            if (typed < keys.size()) {
                const Key& k = keys.at(typed++);
                // As the window system gives it: to the focus of the active window.
                QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), k.key, k.text, Qt::NoModifier);
            }
            for (int row = 0; row < sheet->rowCount(); ++row)
                sheetUntouched = sheetUntouched && !sheet->item(row, 1);
            savedInTime = savedInTime || dialogDone.count() > 0;
        };
        {
            platform::ui::LinkBusy busy(&win.w, {win.stop});
            ArkiFunz::Delay(20000);
            QVERIFY(!busy.cancelled());
        }
        watch.finish();
        QCOMPARE(typed, keys.size());
        QCOMPARE(sheetUntouched, into != u"grid");
        QCOMPARE(savedInTime, into == u"file dialog");
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QString text = QStringLiteral("pH 7,01 Τιμή ok");
        auto cell = [sheet](int row) { return sheet->item(row, 1) ? sheet->item(row, 1)->text() : QString(); };
        QCOMPARE(cell(0), into == u"grid" ? text : QString());
        QCOMPARE(cell(1), into == u"grid" ? QStringLiteral("αβγ") : QString());
        QCOMPARE(cell(2), QString());
        QCOMPARE(field->text(), into == u"field" ? text + QLatin1Char(' ') : QString());
        if (into == u"file dialog") {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.selectedFiles(), QStringList{QDir(folder.path()).filePath(text)});
        }
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialogDone.count(), into == u"file dialog" ? 1 : 0);
        QCOMPARE(otherClicks.count(), 0);
        if (into != u"file dialog")
            QCOMPARE(QApplication::focusWidget(), into == u"grid" ? static_cast<QWidget*>(sheet) : focus);
    }

    // Keys typed into a cell's editor while a wait runs, with the text an
    // input method commits between them, arrive in that editor at once, in
    // the order typed. When the program moves the grid to another cell
    // meanwhile, the edit ends with all that was typed in its own cell,
    // never in the cell the grid moved to, nor anywhere else.
    void keysReachTheirCellAtOnce_data()
    {
        QTest::addColumn<bool>("editorClosed");
        QTest::newRow("the editor stays open") << false;
        QTest::newRow("the program moves the grid meanwhile") << true;
    }
    void keysReachTheirCellAtOnce()
    {
        QFETCH(bool, editorClosed);
        WindowWithText win;
        QTableWidget* const sheet = win.sheet;
        QLineEdit* const field = win.field;
        win.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        sheet->setFocus();
        sheet->setCurrentCell(0, 1);
        sheet->edit(sheet->model()->index(0, 1));
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        // As the window system gives keys and an input method's text: to
        // the focus of the active window.
        auto key = [](Qt::Key k, const QString& text) {
            QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), k, text, Qt::NoModifier);
        };
        auto composed = [](const QString& text) {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
        };
        key(Qt::Key_A, QStringLiteral("a"));
        composed(QStringLiteral("ç"));
        const std::vector<std::function<void()>> typed{
            [&] { key(Qt::Key_B, QStringLiteral("b")); },
            [&] { composed(QStringLiteral("é")); },
            [&] { key(Qt::Key_C, QStringLiteral("c")); },
            [&] {
                if (editorClosed)
                    sheet->setCurrentCell(2, 0);
            },
        };
        platform::ScopedVirtualClock clock;
        LoopWatch watch(*clock);
        size_t done = 0;
        const QStringList shown{QStringLiteral("açb"), QStringLiteral("açbé"), QStringLiteral("açbéc")};
        bool atOnce = true;
        watch.at = [&](qint64) {
            if (done < typed.size())
                typed[done++]();
            // What each key left in the editor, while the editor is open.
            auto* const editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (done >= 1 && done <= 3 && editor)
                atOnce = atOnce && editor->text() == shown.at(qsizetype(done) - 1);
            else if (done >= 1 && done <= 3)
                atOnce = false;
        };
        {
            platform::ui::LinkBusy busy(&win.w, {win.stop});
            ArkiFunz::Delay(5000);
        }
        watch.finish();
        QCOMPARE(done, typed.size());
        QVERIFY(atOnce);
        key(Qt::Key_Return, QString());
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        auto cell = [sheet](int row, int col) { return sheet->item(row, col) ? sheet->item(row, col)->text() : QString(); };
        QCOMPARE(cell(0, 1), QStringLiteral("açbéc"));
        for (int row = 0; row < sheet->rowCount(); ++row)
            for (int col = 0; col < sheet->columnCount(); ++col)
                if (row != 0 || col != 1)
                    QVERIFY2(cell(row, col).isEmpty(), qPrintable(cell(row, col)));
        QVERIFY(field->text().isEmpty());
    }

    // While a wait runs, a double click on a cell of the grid opens its
    // editor at once and what is typed there is written when Return ends
    // the edit, as when nothing waits; clicks on a button that looks live
    // are made once, after the operation.
    void gridTakesClicksAtOnce()
    {
        WindowWithText win;
        QTableWidget* const sheet = win.sheet;
        win.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        QSignalSpy otherClicks(win.other, &QPushButton::clicked);
        const QPoint cell = sheet->visualRect(sheet->model()->index(2, 1)).center();
        const QStringList steps{QStringLiteral("double click"), QStringLiteral("o"), QStringLiteral("k"),
                                QStringLiteral("return"), QStringLiteral("other")};
        platform::ScopedVirtualClock clock;
        LoopWatch watch(*clock);
        qsizetype step = 0;
        bool editorOpened = false;
        bool writtenInTime = false;
        watch.at = [&](qint64) {
            if (step == steps.size())
                return;
            const QString what = steps.at(step++);
            if (what == u"double click") {
                QTest::mouseClick(sheet->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
                QTest::mouseDClick(sheet->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
                editorOpened = qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr;
            } else if (what == u"return") {
                QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), Qt::Key_Return, QString(), Qt::NoModifier);
            } else if (what == u"other") {
                writtenInTime = sheet->item(2, 1) && sheet->item(2, 1)->text() == u"ok";
                QTest::mouseClick(win.other, Qt::LeftButton);
                QTest::mouseClick(win.other, Qt::LeftButton);
            } else {
                QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), Qt::Key(what.at(0).toUpper().unicode()),
                                    what, Qt::NoModifier);
            }
        };
        QWidget* endedBy = nullptr;
        {
            platform::ui::LinkBusy busy(&win.w, {win.stop}, nullptr, 60000);
            ArkiFunz::Delay(20000);
            endedBy = busy.endedBy();
        }
        watch.finish();
        QCOMPARE(step, steps.size());
        QVERIFY(editorOpened);
        QVERIFY(writtenInTime);
        QVERIFY(!endedBy);
        QCOMPARE(otherClicks.count(), 0);
        QTRY_COMPARE(otherClicks.count(), 1);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(otherClicks.count(), 1);
        for (int row = 0; row < sheet->rowCount(); ++row)
            for (int col = 0; col < sheet->columnCount(); ++col)
                QCOMPARE(sheet->item(row, col) ? sheet->item(row, col)->text() : QString(),
                         row == 2 && col == 1 ? QStringLiteral("ok") : QString());
    }

    // A long wait paints the busy look once, not at every hand-over of the
    // loop (a download of minutes would repaint the whole window ten times a
    // second), and the window paints as it is again once the operation ends.
    void busyLookPaintedOnce()
    {
        Window win;
        QTRY_VERIFY(win.w.isVisible() && win.other->isVisible());
        int paints = 0;
        PaintCounter counter(win.other, paints);
        {
            platform::ScopedVirtualClock clock;
            platform::ui::LinkBusy busy(&win.w, {win.stop});
            ArkiFunz::Delay(10000);
        }
        QVERIFY2(paints <= 2, qPrintable(QString::number(paints)));
        const int during = paints;
        QVERIFY(win.other->isEnabled());
        QTRY_VERIFY(paints > during);
    }

    // The controls in a panel are disabled one by one; what shows data (a
    // label, a grid in a workspace's window, a workbook's sheet tabs beside
    // its grid) keeps its look and is not painted again for the busy window,
    // and a panel disabled already is left as it is.
    void displaysKeepTheirLook()
    {
        Window win;
        auto* panel = new QFrame(&win.w);
        panel->setGeometry(0, 110, 240, 100);
        auto* inside = new QPushButton(QStringLiteral("Plot"), panel);
        auto* label = new QLabel(QStringLiteral("7.00 pH"), panel);
        label->move(0, 30);
        auto* workspace = new QMdiArea(&win.w);
        workspace->setGeometry(0, 240, 240, 160);
        auto* grid = new QTableWidget(3, 3);
        workspace->addSubWindow(grid)->setGeometry(0, 0, 200, 140);
        auto* shut = new QFrame(&win.w);
        shut->setGeometry(0, 210, 240, 30);
        auto* shutButton = new QPushButton(QStringLiteral("Export"), shut);
        shut->setEnabled(false);
        auto* book = new QWidget(&win.w);
        book->setGeometry(0, 400, 240, 90);
        auto* sheet = new QTableWidget(2, 2, book);
        sheet->setGeometry(0, 0, 240, 60);
        auto* tabs = new QTabBar(book);
        tabs->addTab(QStringLiteral("Sheet1"));
        tabs->setGeometry(0, 60, 120, 26);
        win.w.resize(240, 490);
        panel->show();
        shut->show();
        workspace->show();
        book->show();
        QVERIFY(QTest::qWaitForWindowExposed(&win.w));
        QTRY_VERIFY(grid->viewport()->isVisible());
        int labelPaints = 0, gridPaints = 0, buttonPaints = 0, tabPaints = 0;
        PaintCounter labelCounter(label, labelPaints);
        PaintCounter gridCounter(grid->viewport(), gridPaints);
        PaintCounter tabCounter(tabs, tabPaints);
        PaintCounter buttonCounter(inside, buttonPaints);
        bool busyLook = true;
        {
            platform::ScopedVirtualClock clock;
            LoopWatch watch(*clock);
            watch.at = [&](qint64) {
                busyLook = busyLook && !inside->isEnabled() && panel->isEnabled() && label->isEnabled()
                    && grid->isEnabled() && !shutButton->isEnabled() && !shut->isEnabled() && tabs->isEnabled();
            };
            platform::ui::LinkBusy busy(&win.w, {win.stop});
            ArkiFunz::Delay(5000);
            QVERIFY(watch.runs > 0);
        }
        QVERIFY(busyLook);
        QVERIFY(buttonPaints > 0);
        QCOMPARE(labelPaints, 0);
        QCOMPARE(gridPaints, 0);
        QCOMPARE(tabPaints, 0);
        QVERIFY(inside->isEnabled());
        QVERIFY(!shut->isEnabled());
        QVERIFY(!shutButton->isEnabled());
    }

    // The buttons of a busy window are drawn from pictures of their looks:
    // each look as the style draws it, enabled, disabled or with the focus,
    // and a look seen before is a copy.
    void buttonsDrawnFromPictures()
    {
        QWidget w;
        auto* sample = new QPushButton(QStringLiteral("Log Sample"), &w);
        sample->setGeometry(10, 10, 101, 25);
        auto* greek = new QPushButton(QString::fromUtf8("Αποσύνδεση"), &w);
        greek->setGeometry(10, 45, 93, 25);
        greek->setDefault(true);
        platform::style::DrawButtonsFromPictures(&w);
        auto* pictures = dynamic_cast<platform::style::ButtonPictures*>(sample->style());
        QVERIFY(pictures);
        QCOMPARE(greek->style(), static_cast<QStyle*>(pictures));
        w.resize(200, 90);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (QPushButton* b : {sample, greek})
            for (bool enabled : {true, false})
                for (bool focus : {false, true}) {
                    b->setEnabled(enabled);
                    if (focus)
                        b->setFocus();
                    else
                        b->clearFocus();
                    const QImage drawn = b->grab().toImage();
                    const int byStyle = pictures->drawnByStyle();
                    QCOMPARE(b->grab().toImage(), drawn);
                    QCOMPARE(pictures->drawnByStyle(), byStyle);
                    b->setStyle(QApplication::style());
                    const QImage plain = b->grab().toImage();
                    b->setStyle(pictures);
                    QVERIFY(!drawn.isNull());
                    QVERIFY2(drawn == plain, qPrintable(QStringLiteral("%1%2%3")
                                                            .arg(b->text())
                                                            .arg(enabled ? "" : ", disabled")
                                                            .arg(focus ? ", focus" : "")));
                }
    }

    // A hand-over that only has a new share of the progress to show draws
    // the bar alone: the rest of the window is not put busy and back for it.
    void newShareDrawsTheBarAlone()
    {
        if (!platform::CanWatchEventLoop())
            QSKIP("the event loop cannot be watched here: every hand-over is a whole one");
        Window win;
        auto* label = new QLabel(QStringLiteral("Reading"), &win.w);
        label->setGeometry(0, 100, 240, 20);
        label->show();
        QVERIFY(QTest::qWaitForWindowExposed(&win.w));
        struct Bar final : platform::ui::BusyProgress {
            QLabel* label;
            explicit Bar(QLabel* l) : label(l) {}
            bool inUse() const override { return false; }
            void show(int percent) override
            {
                label->setText(QString::number(percent));
                label->repaint();
            }
            void hide() override { label->setText(QStringLiteral("Reading")); }
            QWidget* bar() const override { return label; }
        } bar(label);
        struct Look final : QObject {
            QLabel* label;
            QWidget* other;
            QString drawn;
            int shares = 0, restBusy = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint) {
                    if (label->text() != drawn) {
                        drawn = label->text();
                        ++shares;
                        restBusy += !other->isEnabled();
                    }
                }
                return false;
            }
        } look;
        look.label = label;
        look.other = win.other;
        label->installEventFilter(&look);
        {
            platform::ScopedVirtualClock clock;
            platform::ui::LinkBusy busy(&win.w, {win.stop}, &bar);
            ArkiFunz::Delay(10000);
        }
        QVERIFY2(look.shares >= 9, qPrintable(QString::number(look.shares)));
        QVERIFY2(look.restBusy <= 1, qPrintable(QString::number(look.restBusy)));
        QVERIFY(label->isEnabled());
        QVERIFY(win.other->isEnabled());
    }

    // The port under a busy window: a silent meter's wait hands the loop its
    // time, a meter that never stops talking does so through the reads, and
    // once ended the port reads as silent; receive events wait until the
    // operation is over.
    void portWaitsAndReads()
    {
        Chatter meter;
        platform::ScopedVirtualClock clock;
        registerLoopDevice(QStringLiteral("loop:chatter"), &meter);
        setPortLookup([](const QString& key) {
            return key == QLatin1String("COM1") ? QStringLiteral("loop:chatter") : QString();
        });
        Window win;
        {
            MSComm port;
            port.setCommPort(1);
            port.setRThreshold(1);
            port.setPortOpen(true);
            QSignalSpy events(&port, &MSComm::OnComm);
            LoopWatch watch(*clock);
            platform::ui::LinkBusy busy(&win.w, {win.stop});

            // The talker: read as it comes for 3 s of virtual time.
            qint64 received = 0;
            const qint64 t0 = clock->now();
            while (clock->now() - t0 < 3000) {
                received += port.InputBytes().size();
                clock->advance(1);
            }
            QVERIFY(received > 2000);
            QVERIFY(watch.runs >= 20);
            QCOMPARE(events.count(), 0);

            // Silent now: a long wait, ended half way by the ending control.
            meter.talks = false;
            port.InputBytes();
            watch.at = [&](qint64 t) {
                if (t >= 5000)
                    QTest::mouseClick(win.stop, Qt::LeftButton);
            };
            QVERIFY(!port.WaitForInput(20000));
            QVERIFY(busy.cancelled());
            QCOMPARE(events.count(), 0);
            meter.talks = true;
            clock->advance(100);
            QCOMPARE(port.InBufferCount(), 0);
            QVERIFY(port.InputBytes().isEmpty());
            QVERIFY(!port.WaitForInput(1000));
            watch.finish();
        }
        setPortLookup({});
        unregisterLoopDevice(QStringLiteral("loop:chatter"));
    }

    // After the operation the port's receive event comes from the loop.
    void receiveEventAfterTheOperation()
    {
        Chatter meter;
        platform::ScopedVirtualClock clock;
        registerLoopDevice(QStringLiteral("loop:chatter"), &meter);
        setPortLookup([](const QString&) { return QStringLiteral("loop:chatter"); });
        Window win;
        {
            MSComm port;
            port.setRThreshold(1);
            port.setPortOpen(true);
            QSignalSpy events(&port, &MSComm::OnComm);
            {
                platform::ui::LinkBusy busy(&win.w, {win.stop});
                ArkiFunz::Delay(1000);
                QCOMPARE(events.count(), 0);
            }
            QTRY_VERIFY(events.count() > 0);
            QCOMPARE(port.CommEvent(), comEvReceive);
        }
        setPortLookup({});
        unregisterLoopDevice(QStringLiteral("loop:chatter"));
    }

    // The focus the busy look takes from a control it disables moves once
    // and comes back when the operation ends; it does not go back and forth
    // at every hand-over (each time repainting both controls and leaving
    // events that call for the next hand-over).
    void focusMovedOnceAndBack()
    {
        Window win;
        win.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        win.other->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), win.other);
        int focusIns = 0;
        struct FocusCounter final : QObject {
            int& n;
            explicit FocusCounter(int& count) : n(count) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                n += e->type() == QEvent::FocusIn ? 1 : 0;
                return false;
            }
        } counter(focusIns);
        win.other->installEventFilter(&counter);
        {
            platform::ScopedVirtualClock clock;
            LoopWatch watch(*clock);
            platform::ui::LinkBusy busy(&win.w, {win.stop});
            ArkiFunz::Delay(2000);
            QVERIFY(watch.finish() >= 0);
            QVERIFY(watch.runs >= 10);
            QVERIFY(QApplication::focusWidget() != win.other);
        }
        QCOMPARE(QApplication::focusWidget(), win.other);
        QCOMPARE(focusIns, 1);
    }

    // On the real clock a wait whose host has nothing to show hands it
    // nothing while no event comes (it sleeps until one does or its time is
    // up), and hands it over as soon as one comes: a timer due in the middle
    // of the wait runs in it.
    void idleWaitHandsOverOnlyForEvents()
    {
        struct Host final : platform::WaitHost {
            int yields = 0;
            void yield(qint64, qint64) override
            {
                ++yields;
                QCoreApplication::processEvents();
            }
            bool cancelled() const override { return false; }
            qint64 wantsTimeIn(qint64, qint64) const override { return -1; }
        } host;
        QCoreApplication::processEvents();
        platform::WaitHost* previous = platform::setWaitHost(&host);
        ArkiFunz::Delay(350);
        const int idleYields = host.yields;
        bool fired = false;
        QTimer::singleShot(100, [&fired] { fired = true; });
        ArkiFunz::Delay(1000);
        const bool firedInWait = fired;
        platform::setWaitHost(previous);
        QCOMPARE(idleYields, 0);
        QVERIFY(firedInWait);
        QVERIFY(host.yields >= 1);
    }
};

QTEST_MAIN(TestLinkBusy)
#include "tst_linkbusy.moc"
