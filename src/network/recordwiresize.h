#pragma once

#include <cstdint>

class TrackerMessage;

// How many bytes the next record takes at the read position of a message
// that is still arriving, found without reading it: 0 when its bytes are
// not all there yet. A record whose lengths are impossible (negative) gives
// the unread size, so that its reader runs now and reports it. Layouts: see
// recordbodies.h.
std::int64_t departmentWireSize(const TrackerMessage &message);
std::int64_t employeeWireSize(const TrackerMessage &message);
std::int64_t bulletinWireSize(const TrackerMessage &message);
