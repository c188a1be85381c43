#include "core/attendanceevent.h"

std::string AttendanceEvent::toString() const
{
    return formatTm(EventTime, "%Y/%m/%d %H:%M:%S") + std::to_string(EventType) + EmployeeID
           + std::to_string(IsEdited);
}

std::string formatTm(tm t, const char *format)
{
    char buffer[256] = {};
    // On overflow strftime returns 0 and the buffer's contents are
    // indeterminate, so only the counted characters are taken.
    const std::size_t written = std::strftime(buffer, sizeof buffer, format, &t);
    return std::string(buffer, written);
}
