/*
 * Forks a child that opens the database, takes SQLite's exclusive lock and sends one byte over a
 * pipe saying whether it got it, then sleeps holding the lock. The constructor waits for that
 * byte, so isLocked() is settled on return; the destructor ends the child.
 */
#include "exclusivedatabaselock.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

ExclusiveDatabaseLock::ExclusiveDatabaseLock(const QByteArray &path)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(ready[0]);
        sqlite3 *db = nullptr;
        // The first read takes the lock, which exclusive locking mode keeps.
        const bool locked = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
            && sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; select count(*) from sqlite_master",
                            nullptr, nullptr, nullptr)
                == SQLITE_OK;
        const char result = locked ? 'y' : 'n';
        [[maybe_unused]] ssize_t written = ::write(ready[1], &result, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char result = 'n';
    // After a failed fork, or if the child dies before writing, the read gets no 'y', so m_locked
    // stays false.
    m_locked = m_pid > 0 && ::read(ready[0], &result, 1) == 1 && result == 'y';
    ::close(ready[0]);
}

ExclusiveDatabaseLock::~ExclusiveDatabaseLock()
{
    // SIGKILL ends the child's pause(). Once it exits, its lock goes with it, and waitpid reaps it
    // before the destructor returns.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}
