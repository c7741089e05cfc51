#include "platform/os/Processors.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <sched.h>
#include <unistd.h>

namespace platform::os {

namespace {

// The processors of the process: those of its main thread, as the program
// never narrows that one's set.
bool allowed(cpu_set_t* set)
{
    CPU_ZERO(set);
    return sched_getaffinity(getpid(), sizeof(cpu_set_t), set) == 0;
}

// The processors of the process, less `processor`; false when none would be
// left or they cannot be read.
bool allowedBesides(int processor, cpu_set_t* set)
{
    if (processor < 0 || processor >= CPU_SETSIZE || !allowed(set) || !CPU_ISSET(processor, set))
        return false;
    CPU_CLR(processor, set);
    return CPU_COUNT(set) > 0;
}

// Called first thing on a thread handed work by the thread on processor
// maker: when it still runs there, it moves to another processor, and may
// then run on any processor its process may.
void leaveProcessor(int maker)
{
    cpu_set_t others;
    // Leaving the set moves the thread at once, before the call returns.
    if (sched_getcpu() == maker && allowedBesides(maker, &others)
        && sched_setaffinity(0, sizeof others, &others) == 0)
        RunAnywhere();
}

} // namespace

void StartElsewhere(pthread_attr_t* attributes)
{
    cpu_set_t others;
    if (allowedBesides(sched_getcpu(), &others))
        pthread_attr_setaffinity_np(attributes, sizeof others, &others);
}

void RunAnywhere()
{
    cpu_set_t all;
    if (allowed(&all))
        sched_setaffinity(0, sizeof all, &all);
}

void StartBesideWindows(std::function<void()> work)
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        // A thread ends with its work: the work is a few tasks as a run
        // starts, and nothing waits for more.
        pool->setExpiryTimeout(0);
    }
    const int maker = sched_getcpu();
    pool->start([maker, work = std::move(work)] {
        leaveProcessor(maker);
        work();
    });
}

void KeepApplicationPoolSmall()
{
    QThreadPool::globalInstance()->setMaxThreadCount(2);
}

} // namespace platform::os
