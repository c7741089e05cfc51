// Threads started beside the window thread leave its processor: a thread made
// with StartElsewhere's attributes starts on another one, work handed to
// StartBesideWindows runs off the caller's processor, and both may then run
// anywhere again.
#include "platform/os/Processors.h"

#include <QCoreApplication>
#include <QTest>
#include <future>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace {

cpu_set_t processSet()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(getpid(), sizeof set, &set);
    return set;
}

cpu_set_t threadSet()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    return set;
}

// What a started thread saw: where it ran first, and the processors it may
// run on once it has let itself run anywhere.
struct Seen {
    int caller = -1;
    int first = -1;
    cpu_set_t after{};
};

// Runs `start` on a thread of its own held to one processor (the caller of
// the functions under test); the main thread keeps the process's set.
Seen fromPinnedCaller(const std::function<void(Seen&)>& start)
{
    Seen seen;
    std::thread caller([&] {
        seen.caller = sched_getcpu();
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(seen.caller, &one);
        sched_setaffinity(0, sizeof one, &one);
        start(seen);
    });
    caller.join();
    return seen;
}

} // namespace

class TestProcessors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        const cpu_set_t set = processSet();
        if (CPU_COUNT(&set) < 2)
            QSKIP("one processor only: a thread has nowhere else to start");
    }

    void threadStartsElsewhere()
    {
        const Seen seen = fromPinnedCaller([](Seen& s) {
            pthread_attr_t attributes;
            pthread_attr_init(&attributes);
            platform::os::StartElsewhere(&attributes);
            pthread_t thread;
            auto run = [](void* into) -> void* {
                auto* seen = static_cast<Seen*>(into);
                seen->first = sched_getcpu();
                platform::os::RunAnywhere();
                seen->after = threadSet();
                return nullptr;
            };
            if (pthread_create(&thread, &attributes, run, &s) == 0)
                pthread_join(thread, nullptr);
            pthread_attr_destroy(&attributes);
        });
        QVERIFY(seen.first >= 0);
        QVERIFY(seen.first != seen.caller);
        const cpu_set_t all = processSet();
        QVERIFY(CPU_EQUAL(&seen.after, &all));
    }

    // The work may already run anywhere when it first looks where it is, so
    // a busy machine can put it back beside the caller before it looks; it
    // is looked at again then. Work that stayed on the caller's processor (a
    // pool thread keeps its maker's set) is seen there every time.
    void workRunsBesideTheCaller()
    {
        Seen seen;
        for (int look = 0; look < 20 && (look == 0 || seen.first == seen.caller); ++look) {
            seen = fromPinnedCaller([](Seen& s) {
                std::promise<void> done;
                platform::os::StartBesideWindows([&s, &done] {
                    s.first = sched_getcpu();
                    s.after = threadSet();
                    done.set_value();
                });
                done.get_future().wait();
            });
        }
        QVERIFY(seen.first >= 0);
        QVERIFY(seen.first != seen.caller);
        const cpu_set_t all = processSet();
        QVERIFY(CPU_EQUAL(&seen.after, &all));
    }
};

QTEST_GUILESS_MAIN(TestProcessors)
#include "tst_processors.moc"
