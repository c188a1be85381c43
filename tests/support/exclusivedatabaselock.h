#pragma once

#include <sys/types.h>

#include <QByteArray>

// Another program holding SQLite's exclusive lock on a database file, in a
// child process, until this object goes: nobody else can read the file
// meanwhile. Take it while no connection of this process has the file open.
class ExclusiveDatabaseLock
{
public:
    explicit ExclusiveDatabaseLock(const QByteArray &path);
    ~ExclusiveDatabaseLock();

    ExclusiveDatabaseLock(const ExclusiveDatabaseLock &) = delete;
    ExclusiveDatabaseLock &operator=(const ExclusiveDatabaseLock &) = delete;

    bool isLocked() const { return m_locked; }

private:
    pid_t m_pid = -1;
    bool m_locked = false;
};
