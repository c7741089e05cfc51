// Settings every test process takes before its first test runs.
#include <QByteArray>
#include <QUuid>
#include <QtGlobal>

namespace {

// The single-instance lock of the program is machine-wide: a copy of the
// program running on the same machine, or another test process, must not
// make a test's start-up or exit fail, nor may two test processes run in
// parallel share one name. Each test process therefore takes a lock name of
// its own, whatever the environment it was started with says.
const bool g_ownLockName = [] {
    qputenv("INSTANCE_LOCK_8944", "8944-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1());
    return true;
}();

} // namespace
