#include "app/Program.h"

#include "core/InstrumentDatabase.h"
#include "app/SubsystemWiring.h"
#include "core/Subsystems.h"
#include "bench/FbenchLink.h"
#include "platform/db/Database.h"
#include "platform/os/Processors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace app {

void LoadPluginsInBackground()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // The database driver (the first database opened loads it), and the
    // image format plugins: the first icon read from a file (the system menu
    // of a window in the main window) asks each of them whether it reads the
    // file, and listing the formats loads them.
    platform::os::StartBesideWindows([] {
        platform::db::Database::loadDriver();
        QImageReader::supportedImageFormats();
    });
}

ProgramRun::ProgramRun()
{
    RegisterSubsystems();
}

ProgramRun::~ProgramRun()
{
    // The windows first: each window's bindings go with it while the
    // registries they withdraw from are still there.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget() && !(w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup))
            windows << w;
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
    benchlink::UninstallBenchLink();
    Globals::BenchRecordset.reset();
    Globals::PrinterRecordset.reset();
    WithdrawSubsystems();
}

void StartScriptedSteps()
{
    const QStringList steps =
        qEnvironmentVariable("UI_STEPS_8944").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (steps.isEmpty())
        return;
    auto* timer = new QTimer(qApp);
    auto next = std::make_shared<qsizetype>(0);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, steps, next, waited] {
        if (*next >= steps.size()) {
            timer->stop();
            return;
        }
        const QString name = steps.at(*next);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (auto* b : top->findChildren<QAbstractButton*>(name)) {
                if (!b->isVisible() || !b->isEnabled())
                    continue;
                ++*next;
                waited->restart();
                // Clicked from the event loop, so that this timer goes on
                // while the click runs a modal loop of its own.
                QTimer::singleShot(0, b, &QAbstractButton::click);
                return;
            }
        }
        if (waited->elapsed() < 30000)
            return;
        std::fprintf(stderr, "step %s did not appear\n", qPrintable(name));
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                std::fprintf(stderr, "message shown: %s\n", qPrintable(box->text()));
        std::fflush(stderr);
        std::_Exit(3);
    });
    timer->start(50);
}

} // namespace app
