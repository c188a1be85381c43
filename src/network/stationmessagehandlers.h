#pragma once

class TrackerMessage;

// The handlers of the messages a station receives from the server, and of
// the one message a station builds for itself (ADD_ATTENDANCE_EVENT). They
// run in the GUI thread, change the client caches through the data
// interfaces of client mode and report through MessageHandler's signals.
// Each takes ownership of its message and returns it (changed in place);
// nothing is ever sent back from here. Where a handler lets a failure out,
// the message is freed first and the steps done before it stay done.

// GET_DB_REQUEST_ACK and CHANGE_SERVER_DB_CMD: departments, employees and
// bulletins replace the caches in that order; a body cut short leaves the
// caches read before it replaced, emits nothing and throws.
TrackerMessage *get_DB_Request_ACK_Handler(TrackerMessage *message);
// GET_DB_REQUEST_NACK: raiseError with the code, then stopClient.
TrackerMessage *get_DB_Request_NACK_Handler(TrackerMessage *message);

// 8: an employee cached already (a company reply brought it) is updated as
// by 9.
TrackerMessage *add_Employee_Cmd_Handler(TrackerMessage *message);
TrackerMessage *edit_Employee_Cmd_Handler(TrackerMessage *message);   // 9
// 10: an ID that is not cached, or fails, is skipped; one that cannot be
// read ends the handler.
TrackerMessage *delete_Employee_Cmd_Handler(TrackerMessage *message);

// ADD_ATTENDANCE_EVENT, built by the station's client only: takes the queued
// check-in of the Hash in the body out of pendingEvents and turns the message
// into the ADD_ATTENDANCE_REQUEST carrying it. Throws 1284 when none is
// queued.
TrackerMessage *add_Attendance_Event_Handler(TrackerMessage *message);
// ADD_ATTENDANCE_REQUEST_ACK: the employee's IsWorking, the bulletins of the
// employee, the worked hours, then updateEmployeeStatus.
TrackerMessage *add_Attendance_Request_ACK_Handler(TrackerMessage *message);
// ADD_ATTENDANCE_REQUEST_NACK: raiseErrorAddEvent with the code.
TrackerMessage *add_Attendance_Request_NACK_Handler(TrackerMessage *message);

// 15, 20 and 21: the employee's IsWorking follows the type of the latest
// event; a change is reported with updateEmployeeTreeView.
TrackerMessage *add_Attendance_Cmd_Handler(TrackerMessage *message);
TrackerMessage *edit_Attendance_Cmd_Handler(TrackerMessage *message);
TrackerMessage *delete_Attendance_Cmd_Handler(TrackerMessage *message);

// 17: a department of the same ID cached already is replaced.
TrackerMessage *add_Department_Cmd_Handler(TrackerMessage *message);
// 19: the department's employees move to no department before it leaves the
// cache; a failure ends the handler, the names after it stay.
TrackerMessage *delete_Department_Cmd_Handler(TrackerMessage *message);

// GET_SERVER_TIME_ACK and CHANGE_SERVER_TIME_CMD: the station's server clock.
TrackerMessage *get_Server_Time_ACK_Handler(TrackerMessage *message);
TrackerMessage *change_Server_Time_Cmd_Handler(TrackerMessage *message);

TrackerMessage *add_Bulletin_All_Cmd_Handler(TrackerMessage *message);    // 27
TrackerMessage *edit_Bulletin_All_Cmd_Handler(TrackerMessage *message);   // 28
TrackerMessage *delete_Bulletin_All_Cmd_Handler(TrackerMessage *message); // 29

// TOO_MANY_CONNECTIONS_NACK: changeMainStatus with 1874.
TrackerMessage *too_Many_Connections_NACK_Handler(TrackerMessage *message);
