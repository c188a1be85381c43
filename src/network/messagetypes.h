#pragma once

// The types of TrackerMessage. The type alone tells a reader what the body
// holds. EVENT types are built inside one process and handed to its own
// handler table; REQUEST, ACK and NACK types travel between a station and the
// server; CMD types go from the server to every station.
enum VKR_MESSAGE_TYPE : int {
    GET_DB_REQUEST = 1,               // empty
    GET_DB_REQUEST_ACK = 2,           // vectors of Department, Employee, Bulletin
    GET_DB_REQUEST_NACK = 3,          // int32 result code
    NO_OPERATION = 4,                 // never built
    ADD_EMPLOYEE_EVENT = 5,           // string EmployeeID
    EDIT_EMPLOYEE_EVENT = 6,          // string EmployeeID
    DELETE_EMPLOYEE_EVENT = 7,        // never built
    ADD_EMPLOYEE_CMD = 8,             // Employee
    EDIT_EMPLOYEE_CMD = 9,            // Employee
    DELETE_EMPLOYEE_CMD = 10,         // int32 count, then count strings (EmployeeID)
    ADD_ATTENDANCE_EVENT = 11,        // string: Hash of the queued event
    ADD_ATTENDANCE_REQUEST = 12,      // AttendanceEvent
    ADD_ATTENDANCE_REQUEST_ACK = 13,  // AttendanceEvent, vector of Bulletin, three floats
    ADD_ATTENDANCE_REQUEST_NACK = 14, // int32 result code
    ADD_ATTENDANCE_CMD = 15,          // string EmployeeID, int32 event type
    ADD_DEPARTMENT_EVENT = 16,        // string DeptName
    ADD_DEPARTMENT_CMD = 17,          // Department
    DELETE_DEPARTMENT_EVENT = 18,     // never built
    DELETE_DEPARTMENT_CMD = 19,       // int32 count, then count strings (DeptName)
    EDIT_ATTENDANCE_CMD = 20,         // string EmployeeID, int32 type of the latest event
    DELETE_ATTENDANCE_CMD = 21,       // as EDIT_ATTENDANCE_CMD
    GET_SERVER_TIME_REQUEST = 22,     // empty
    GET_SERVER_TIME_ACK = 23,         // int64 server time, ms since the epoch (UTC)
    ADD_BULLETIN_EVENT = 24,          // int32 bulletin ID
    EDIT_BULLETIN_EVENT = 25,         // int32 bulletin ID
    DELETE_BULLETIN_EVENT = 26,       // never built
    ADD_BULLETIN_CMD = 27,            // Bulletin
    EDIT_BULLETIN_CMD = 28,           // Bulletin
    DELETE_BULLETIN_CMD = 29,         // int32 count, then count int32 bulletin IDs
    CHANGE_SERVER_TIME_EVENT = 30,    // empty
    CHANGE_SERVER_TIME_CMD = 31,      // as GET_SERVER_TIME_ACK
    CHANGE_SERVER_DB_CMD = 32,        // as GET_DB_REQUEST_ACK
    TOO_MANY_CONNECTIONS_REQUEST = 33, // whatever arrived, not read
    TOO_MANY_CONNECTIONS_NACK = 34,   // empty
};

// The number of message types; types run from 1 to this.
constexpr int MESSAGE_TYPE_COUNT = 34;
