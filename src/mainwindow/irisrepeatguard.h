#pragma once

#include <map>
#include <optional>
#include <string>

#include <QDateTime>
#include <QtGlobal>

// Keeps an employee who stays at the camera after an iris check-in from
// being checked in again (and so out) by the next capture. Identifying the
// same employee again at this station is a repeat until the eye has left the
// camera in between, and in any case within kRepeatBoundMs of that
// employee's last iris check-in here. Other employees are never held back,
// and password check-ins keep their own rule.
class IrisRepeatGuard
{
public:
    static constexpr qint64 kRepeatBoundMs = 60 * 1000;

    struct CheckIn
    {
        int eventType = 0;
        QDateTime time; // local, for the message
    };

    // The iris check-in that identifying employeeId now would repeat.
    std::optional<CheckIn> repeatedCheckIn(const std::string &employeeId);
    void noteCheckIn(const std::string &employeeId, const CheckIn &checkIn);
    // The camera saw no eye: whoever checked in has left it.
    void noteEyeLeft();

private:
    struct Entry
    {
        CheckIn checkIn;
        qint64 atMs = 0;
        bool eyeLeft = false;
    };

    std::map<std::string, Entry> m_entries;
};
