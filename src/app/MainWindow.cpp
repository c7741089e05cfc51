#include "app/MainWindow.h"

#include "app/ProductArt.h"
#include "bench/Fbench.h"
#include "core/CenterForm.h"
#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "platform/ui/FitText.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include <algorithm>

namespace app {

MainWindow::MainWindow(QWidget* parent) : Fprinter(parent)
{
    // The logo is drawn when it is first shown: the bench mode hides the
    // whole upper panel.
    Image1->installEventFilter(this);
}

void MainWindow::MDIForm_Load()
{
    // The window stays invisible while it loads; the start-up window shows it.
    setVisible(false);
    setWindowTitle(Globals::AppProductName + QStringLiteral(" - ") + Globals::AppVersionText);
    if (Globals::PortableMode != 1) {
        SSPanel1->hide();
        SSPanel2->hide();
        QWidget* bench = bench::OpenBenchWindow(nullptr);
        // The bench window keeps its own size; the main window grows to it.
        const QSize benchSize = bench->size();
        QMdiSubWindow* sub = mdiArea()->addSubWindow(bench);
        bench->show();
        platform::ui::FitCaptions(this);
        showWhole(sub, benchSize);
        // The bench window follows the main window's size from now on.
        m_benchSub = sub;
        m_benchWhole = sub->size();
        mdiArea()->viewport()->installEventFilter(this);
        sub->installEventFilter(this);
        return;
    }
    mdiArea()->viewport()->installEventFilter(this);
    LoadPrinter();
    if (app::ProgramEnded())
        return;
    if (auto& read = app::Services().ReadLotTagsWhenNeeded)
        read();
    platform::ui::FitCaptions(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (mdiArea() && watched == mdiArea()->viewport() && event->type() == QEvent::Resize) {
        fitBench();
        // The other child windows stay inside the area, whatever its new
        // size (the bench window keeps its whole size, above).
        for (QMdiSubWindow* sub : mdiArea()->subWindowList())
            if (sub != m_benchSub)
                ArkiFunz::FitSubWindow(sub);
    }
    // The bench window grew past the area (a model whose captions or
    // controls need more room): the main window grows with it, within the
    // screen, so that it is shown whole.
    if (event->type() == QEvent::Resize && watched == m_benchSub && !m_growing) {
        QMdiSubWindow* sub = m_benchSub;
        const QSize inner = mdiArea()->viewport()->size();
        if (!sub->isMaximized() && !sub->isMinimized() && sub->widget()
            && (sub->width() > inner.width() || sub->height() > inner.height())) {
            m_growing = true;
            m_benchWhole = m_benchWhole.expandedTo(sub->size());
            showWhole(sub, sub->widget()->size());
            m_growing = false;
        }
    }
    if (watched == Image1 && event->type() == QEvent::Show) {
        Image1->removeEventFilter(this);
        // Drawn beside the window as it shows.
        app::ShowWhenDrawn(Image1, [size = Image1->size(), name = Globals::AppProductName] {
            return app::ProductLogoImage(size, name);
        });
    }
    return Fprinter::eventFilter(watched, event);
}

void MainWindow::showWhole(QMdiSubWindow* sub, QSize content)
{
    if (!sub || !sub->widget())
        return;
    // Lay the windows out while they are still hidden, to learn what the
    // frame and title of the child and the panels and border of the main
    // window take around it.
    if (QLayout* l = sub->layout())
        l->activate();
    if (QLayout* l = layout())
        l->activate();
    if (centralWidget() && centralWidget()->layout())
        centralWidget()->layout()->activate();
    const QSize childFrame = sub->size() - sub->widget()->size();
    content = content.expandedTo(sub->widget()->size());
    const int border = 2 * mdiArea()->frameWidth();
    const QSize around = size() - mdiArea()->size() + QSize(border, border);
    QSize fit = (around + childFrame + content).expandedTo(size());
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        // The desktop's window frame comes on top of the client area.
        const QRect area = s->availableGeometry();
        const QSize frame = (frameGeometry().size() - size()).expandedTo(QSize(0, 0));
        fit = fit.boundedTo(area.size() - frame);
        if (fit != size())
            move(area.topLeft() + QPoint(std::max(0, (area.width() - fit.width() - frame.width()) / 2),
                                         std::max(0, (area.height() - fit.height() - frame.height()) / 2)));
    }
    if (fit != size())
        resize(fit);
    sub->setGeometry(QRect(QPoint(0, 0), childFrame + content));
}

void MainWindow::fitBench()
{
    QMdiSubWindow* sub = m_benchSub;
    if (!sub || sub->isMinimized() || sub->isMaximized())
        return;
    const QSize inner = mdiArea()->viewport()->size();
    const QSize fit(std::max(m_benchWhole.width(), int(0.98 * inner.width())),
                    std::max(m_benchWhole.height(), inner.height()));
    // Kept where it is, unless that would push it past the area's edges.
    const QPoint at(std::clamp(sub->x(), 0, std::max(0, inner.width() - fit.width())),
                    std::clamp(sub->y(), 0, std::max(0, inner.height() - fit.height())));
    if (sub->geometry() != QRect(at, fit))
        sub->setGeometry(QRect(at, fit));
}

} // namespace app
