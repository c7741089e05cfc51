#pragma once
// Single-instance guard. The lock is an abstract-namespace local socket bound
// to a fixed name: every process of the machine (any user, any session) sees
// the same name, only one can hold it, and the kernel releases it when the
// holder ends, however it ends. The socket is never inherited by child
// processes.
#include <QString>

namespace platform::os {

// The lock name: the environment variable INSTANCE_LOCK_8944 when set (tests
// use their own names), else the product's fixed name.
QString instanceLockName();

class InstanceLock {
public:
    enum class Result {
        Acquired,       // this process now holds the lock
        AlreadyHeld,    // another holder has the name
        Failed          // the lock could not be created at all
    };

    explicit InstanceLock(QString name = instanceLockName());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries to take the lock; taking it again while held is a no-op.
    Result acquire();
    void release();
    bool held() const { return m_fd >= 0; }
    // The descriptor that holds the lock (never 0), or -1.
    int handle() const { return m_fd; }
    const QString& name() const { return m_name; }

    // True when some process holds the named lock (the caller included).
    static bool isHeld(const QString& name = instanceLockName());

private:
    QString m_name;
    int m_fd = -1;
};

} // namespace platform::os
