#pragma once
// The program's main window: Fprinter, which in Bench-Top operation opens the
// bench window in its area and keeps it shown whole as either window changes
// size; every other child window stays inside the area.
#include "portable/Fprinter.h"

#include <QPointer>
#include <QSize>

class QMdiSubWindow;

namespace app {

class MainWindow final : public Fprinter {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Loads the window for the operation chosen at start-up.
    void MDIForm_Load();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Widens and heightens the window (within the screen) so that the MDI
    // area shows the child window whole, its content `content` large.
    void showWhole(QMdiSubWindow* sub, QSize content);
    // Fits the bench window to the MDI area: 98 % of its width and its full
    // height, never smaller than the size that shows its content whole.
    void fitBench();

    QPointer<QMdiSubWindow> m_benchSub;
    QSize m_benchWhole;
    bool m_growing = false;
};

} // namespace app
