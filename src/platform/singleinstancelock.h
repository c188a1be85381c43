#pragma once

#include <string>

// Keeps two stations on one PC from both holding the database: an exclusive
// flock on a lock file in the data folder. The kernel drops the lock when its
// holder dies, so a crashed instance never leaves a phantom behind.
class SingleInstanceLock
{
public:
    // path: the lock file; made with the data files' shared access on first use.
    explicit SingleInstanceLock(std::string path = {});
    ~SingleInstanceLock();

    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    void setPath(const std::string &path);
    const std::string &path() const { return m_path; }

    // Takes the lock unless it is held already; false when another process
    // holds it, or when the lock file cannot be opened or made or its folder
    // cannot be written, which openFailure then tells apart.
    bool tryAcquire();
    // The system's reason why the last tryAcquire could not open or make the
    // lock file or write to its folder (a read-only or missing data folder,
    // also with a lock file left in it); empty when it could.
    const std::string &openFailure() const { return m_openFailure; }
    // True when another process holds the lock; leaves this one's state
    // alone. A lock file that cannot be opened is held by nobody.
    bool isHeldElsewhere() const;
    void release();
    bool isHeld() const { return m_fd >= 0; }

private:
    std::string m_path;
    std::string m_openFailure;
    int m_fd = -1;
};
