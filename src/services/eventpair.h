#pragma once

class AttendanceEvent;

// Two events handed to the pair rules of IEventDB; either may be null. What
// first and second stand for is given with each rule.
struct EventPair
{
    AttendanceEvent *first = nullptr;
    AttendanceEvent *second = nullptr;
};
