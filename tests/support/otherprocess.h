#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QString>

#include <soci/sqlite3/soci-sqlite3.h>

// Another process on a database file, as a second server: a child process
// that opens the file with SQLite in WAL mode, reads it, and then runs work
// (statements) every few milliseconds, or holds the file open idle where
// work is empty, until it is killed.
class OtherProcess
{
public:
    OtherProcess(const QString &path, const char *work)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            using namespace sqlite_api;
            sqlite3 *handle = nullptr;
            bool opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE,
                                          nullptr)
                == SQLITE_OK;
            sqlite3_busy_timeout(handle, 3000);
            opened = opened
                && sqlite3_exec(handle, "pragma journal_mode = wal; select count(*) from sqlite_schema", nullptr,
                                nullptr, nullptr)
                    == SQLITE_OK;
            const char answer = opened ? 'y' : 'n';
            [[maybe_unused]] ssize_t written = ::write(ready[1], &answer, 1);
            for (;;) {
                if (work == nullptr)
                    ::pause();
                else if (sqlite3_exec(handle, work, nullptr, nullptr, nullptr) != SQLITE_OK)
                    ::_exit(1);
                ::usleep(2000);
            }
        }
        ::close(ready[1]);
        char answer = 'n';
        m_ready = m_pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~OtherProcess() { stop(); }
    OtherProcess(const OtherProcess &) = delete;
    OtherProcess &operator=(const OtherProcess &) = delete;

    bool isReady() const { return m_ready; }

    // Killed, as a crash or kill -9 would end it: its log stays.
    void stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    bool m_ready = false;
};
