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

// Another program that has a database file open and holds no lock on it, as
// the sqlite3 shell at its prompt: a child process that opens the file and
// runs before (nothing read where it is null), then waits until commit()
// has it run after, says whether SQLite acknowledged that, closes the file
// and ends.
class LateCommitter
{
public:
    LateCommitter(const QString &path, const char *before, const char *after)
    {
        int ready[2];
        int go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            using namespace sqlite_api;
            ::close(go[1]);
            sqlite3 *handle = nullptr;
            bool opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE,
                                          nullptr)
                == SQLITE_OK;
            sqlite3_busy_timeout(handle, 3000);
            if (opened && before != nullptr)
                opened = sqlite3_exec(handle, before, nullptr, nullptr, nullptr) == SQLITE_OK;
            char answer = opened ? 'y' : 'n';
            [[maybe_unused]] ssize_t done = ::write(ready[1], &answer, 1);
            char start = 0;
            if (::read(go[0], &start, 1) != 1)
                ::_exit(1);
            answer = sqlite3_exec(handle, after, nullptr, nullptr, nullptr) == SQLITE_OK ? 'y' : 'n';
            sqlite3_close(handle);
            done = ::write(ready[1], &answer, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        m_ready = ready[0];
        m_go = go[1];
        char answer = 'n';
        m_opened = m_pid > 0 && ::read(m_ready, &answer, 1) == 1 && answer == 'y';
    }
    ~LateCommitter()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_ready);
        ::close(m_go);
    }
    LateCommitter(const LateCommitter &) = delete;
    LateCommitter &operator=(const LateCommitter &) = delete;

    bool isReady() const { return m_opened; }

    // Runs after; true when SQLite acknowledged it. The process has ended
    // and closed the file on return.
    bool commit()
    {
        char answer = 'n';
        const bool told = ::write(m_go, "g", 1) == 1 && ::read(m_ready, &answer, 1) == 1;
        if (m_pid > 0) {
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        return told && answer == 'y';
    }

private:
    pid_t m_pid = -1;
    int m_ready = -1;
    int m_go = -1;
    bool m_opened = false;
};
