#pragma once

class TrackerMessage;

// The handlers of the messages the server receives or builds for itself.
// Each takes ownership of its message and returns the message to pass on.

// GET_DB_REQUEST: GET_DB_REQUEST_ACK with the departments, every employee
// (IsWorking from the latest event) and the bulletins for everybody, or
// GET_DB_REQUEST_NACK with the code of any failure (1792 while busy).
TrackerMessage *get_DB_Request_Handler(TrackerMessage *request);

// ADD_ATTENDANCE_REQUEST: a station's check-in, stored with the server's
// time and the server's record of the employee. ADD_ATTENDANCE_REQUEST_ACK
// with the stored event, the employee's bulletins and worked hours, or
// ADD_ATTENDANCE_REQUEST_NACK with the code when nothing was stored.
TrackerMessage *add_Attendance_Request_Handler(TrackerMessage *request);

// GET_SERVER_TIME_REQUEST and CHANGE_SERVER_TIME_EVENT: GET_SERVER_TIME_ACK
// with the current UTC time in milliseconds.
TrackerMessage *get_Server_Time_Request_Handler(TrackerMessage *request);

// TOO_MANY_CONNECTIONS_REQUEST: an empty TOO_MANY_CONNECTIONS_NACK.
TrackerMessage *too_Many_Connections_Request_Handler(TrackerMessage *request);

// The server's own change notifications, turned in place into the command
// for every station (broadcast flag set). A record that cannot be read, or
// no longer exists, is thrown as RetExcept and nothing is sent.
TrackerMessage *add_Employee_Event_Handler(TrackerMessage *message);     // 5 -> 8
TrackerMessage *edit_Employee_Event_Handler(TrackerMessage *message);    // 6 -> 9
TrackerMessage *add_Department_Event_Handler(TrackerMessage *message);   // 16 -> 17
TrackerMessage *add_Bulletin_All_Event_Handler(TrackerMessage *message); // 24 -> 27
TrackerMessage *edit_Bulletin_All_Event_Handler(TrackerMessage *message); // 25 -> 28

// Types that are never built: the message passes unchanged.
TrackerMessage *noOperation_Handler(TrackerMessage *message);
TrackerMessage *delete_Employee_Event_Handler(TrackerMessage *message);
TrackerMessage *delete_Department_Event_Handler(TrackerMessage *message);
TrackerMessage *delete_Bulletin_All_Event_Handler(TrackerMessage *message);
