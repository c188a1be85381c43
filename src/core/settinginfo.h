#pragma once

#include <string>

// The database's Settings row (ID 1): report header and footer texts and a
// clock flag. Written once with these defaults when a database is prepared.
class SettingInfo
{
public:
    std::string StatusHeader;
    std::string StatusFooter;
    std::string TrackingHeader;
    std::string TrackingFooter;
    std::string WorkedHourHeader;
    std::string WorkedHourFooter;
    int AllowSysClockChanged = 1;
};
