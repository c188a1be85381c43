#pragma once

#include <map>
#include <optional>
#include <string>

#include <QtGlobal>

// A station's check-ins that went out and got no answer: the server may have
// stored them. For kKeepMs the next check-in of the same employee at this
// station is sent with the same type again, so that a retry never records
// the opposite of a check-in that may already be stored. The server refuses
// that type when the employee's last event has it already, which then means
// that the first one was stored.
class UnansweredCheckIns
{
public:
    static constexpr qint64 kKeepMs = 10 * 60 * 1000;

    void remember(const std::string &employeeId, int eventType);
    // The type of the employee's unanswered check-in kept, if any.
    std::optional<int> typeOf(const std::string &employeeId);
    void forget(const std::string &employeeId);

private:
    struct Entry
    {
        int eventType = 0;
        qint64 atMs = 0;
    };

    std::map<std::string, Entry> m_entries;
};
