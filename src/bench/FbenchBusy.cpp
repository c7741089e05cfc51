#include "bench/FbenchBusy.h"

#include "core/Subsystems.h"
#include "core/ModelText.h"
#include "bench/Fbench.h"
#include "logs/StatusProgress.h"
#include "platform/clock/Waits.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/LinkBusy.h"

#include <QList>
#include <QPointer>
#include <QPushButton>

namespace bench {

namespace {
// The sources whose handler waits for the operation now running to end.
QList<QObject*> g_deferred;
} // namespace

void RunOnLink(Fbench& w, QObject* source, const std::function<void()>& handler, qint64 quietMs)
{
    if (platform::InsideWait()) {
        if (g_deferred.contains(source))
            return;
        g_deferred.append(source);
        QPointer<Fbench> window(&w);
        QMetaObject::invokeMethod(
            &w,
            [window, source, handler, quietMs] {
                g_deferred.removeAll(source);
                if (window)
                    RunOnLink(*window, source, handler, quietMs);
            },
            Qt::QueuedConnection);
        return;
    }
    QPointer<Fbench> window(&w);
    bool ended = false;
    {
        logs::StatusProgress progress(w.status);
        platform::ui::LinkBusy busy(&w, {w.b_connect}, &progress, quietMs);
        app::Guarded(handler);
        ended = busy.cancelled();
    }
    // Disconnect ended the operation: now that it is over, the window
    // disconnects (a connect it ended has closed the port already), and its
    // status panel says the user stopped it.
    if (!ended || !window)
        return;
    if (window->MSComm1->PortOpen())
        RunOnLink(*window, window->b_connect, [window] {
            if (window)
                window->b_connect_Click();
        });
    if (window && !window->MSComm1->PortOpen())
        window->putmsg(app::D(536));
}

} // namespace bench
