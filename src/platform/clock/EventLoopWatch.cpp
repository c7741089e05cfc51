/*
 * Looks into glib's default main context from inside a blocking wait without dispatching its
 * sources. Both public look functions fetch the context, acquire it, make one prepare, query, poll
 * and check round in look(), and release it. The caller's descriptors share one poll() call with
 * the loop's, so whichever becomes ready first ends the wait. Where the context can't be had,
 * PollWithEventLoop falls back to a plain poll().
 */
#include "platform/clock/EventLoopWatch.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <glib.h>
#include <poll.h>
#include <vector>

namespace platform {

namespace {

GMainContext* watchedContext()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || !dispatcher->inherits("QEventDispatcherGlib"))
        return nullptr;
    return g_main_context_default();
}

// One look at the loop, as glib's own "pending" look takes it: prepare its
// sources, poll their descriptors with ours, check them; nothing dispatched.
int look(GMainContext* context, pollfd* fds, int count, qint64 ms, bool* loopWork)
{
    gint priority = 0;
    const bool ready = g_main_context_prepare(context, &priority);
    gint timeout = -1;
    std::vector<GPollFD> loopFds(8);
    // The query returns how many entries it needs, even when the array is too small. With 8 slots
    // and 11 needed, the array grows to 11 and a second query fills it; with 3 needed it shrinks
    // to 3 and the loop ends.
    for (;;) {
        const gint n = g_main_context_query(context, priority, &timeout, loopFds.data(), gint(loopFds.size()));
        const bool fits = n <= gint(loopFds.size());
        loopFds.resize(size_t(n));
        if (fits)
            break;
    }
    std::vector<pollfd> all(fds, fds + count);
    for (const GPollFD& f : loopFds)
        all.push_back(pollfd{f.fd, short(f.events), 0});
    // A negative wait means no limit, so a loop timeout of 30 shortens both ms = 100 and ms = -1
    // to 30.
    qint64 wait = ready ? 0 : ms;
    if (timeout >= 0 && (wait < 0 || timeout < wait))
        wait = timeout;
    const int r = ::poll(all.data(), nfds_t(all.size()), int(std::min<qint64>(wait, 1 << 30)));
    // The caller's entries come first in the array, so the loop's start at index count.
    for (size_t i = 0; i < loopFds.size(); ++i)
        loopFds[i].revents = r > 0 ? gushort(all[size_t(count) + i].revents) : 0;
    const bool work = g_main_context_check(context, priority, loopFds.data(), gint(loopFds.size())) || ready;
    int own = 0;
    for (int i = 0; i < count; ++i) {
        fds[i].revents = r > 0 ? all[size_t(i)].revents : 0;
        if (fds[i].revents)
            ++own;
    }
    if (loopWork)
        *loopWork = work;
    // A wake caused by the loop alone returns 0, as a timeout does; *loopWork tells them apart.
    return r < 0 ? r : own;
}

} // namespace

bool CanWatchEventLoop()
{
    return watchedContext() != nullptr;
}

bool EventLoopHasWork()
{
    GMainContext* context = watchedContext();
    // Acquiring fails while another thread owns the context.
    if (!context || !g_main_context_acquire(context))
        return false;
    bool work = false;
    look(context, nullptr, 0, 0, &work);
    g_main_context_release(context);
    return work;
}

int PollWithEventLoop(pollfd* fds, int count, qint64 ms, bool* loopWork)
{
    if (loopWork)
        *loopWork = false;
    GMainContext* context = watchedContext();
    if (!context || !g_main_context_acquire(context))
        return ::poll(fds, nfds_t(count), ms < 0 ? -1 : int(std::min<qint64>(ms, 1 << 30)));
    const int r = look(context, fds, count, ms, loopWork);
    g_main_context_release(context);
    return r;
}

} // namespace platform
