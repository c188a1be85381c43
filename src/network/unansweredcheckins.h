#pragma once

#include <map>
#include <optional>
#include <string>

#include <QString>
#include <QtGlobal>

// A station's check-ins that went out and got no answer: the server may have
// stored them. For kKeepMs the next check-in of the same employee at this
// station is sent with the same type again, so that a retry never records
// the opposite of a check-in that may already be stored. The server refuses
// that type when the employee's last event has it already, which then means
// that the first one was stored.
//
// With a file, they are kept there as well and outlive a restart of the
// station program.
class UnansweredCheckIns
{
public:
    // The employee tries again right after the time-out message; a check-in
    // minutes later is a new one and must not repeat the lost one.
    static constexpr qint64 kKeepMs = 2 * 60 * 1000;

    // Takes over the check-ins still kept in path and keeps every change
    // there. A file that cannot be read as such is replaced.
    void keepInFile(const QString &path);

    void remember(const std::string &employeeId, int eventType);
    // The type of the employee's unanswered check-in kept, if any.
    std::optional<int> typeOf(const std::string &employeeId);
    void forget(const std::string &employeeId);

private:
    struct Entry
    {
        int eventType = 0;
        qint64 atMs = 0;    // steady clock: immune to clock changes while running
        qint64 atUtcMs = 0; // the PC's clock: what a restarted program can compare
    };

    void save();

    std::map<std::string, Entry> m_entries;
    QString m_path;
};
