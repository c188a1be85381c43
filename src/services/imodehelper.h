#pragma once

// What differs between a station with a database and a client station in
// what the user is told.
class IModeHelper
{
public:
    // Turns a status code into the one whose text fits this mode.
    virtual unsigned mapResultCode(unsigned code) = 0;

    virtual ~IModeHelper() = default;
};
