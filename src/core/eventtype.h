#pragma once

// Type of an attendance event. The same two values number the check-in and
// check-out rounding rules of a shift.
enum VKR_EVENT_TYPE {
    VKR_EVENT_IN = 0,
    VKR_EVENT_OUT = 1,
};

// An employee's IsWorking as the events give it: working after a check-in,
// not after a check-out or without events.
inline int workingStateAfter(int lastEventType)
{
    return lastEventType == VKR_EVENT_IN ? 1 : 0;
}
