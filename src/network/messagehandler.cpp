/*
 * Maps each message type to the function that handles it, and hands out the single object handlers
 * report through. Lookup by type is only a read of the prebuilt table, and an unknown type yields
 * null for the caller to deal with. Also registers the types that queued signals carry.
 */
#include "network/messagehandler.h"

#include <QAbstractSocket>
#include <QList>

#include "core/metatypes.h"
#include "network/messagetypes.h"
#include "network/servermessagehandlers.h"
#include "network/stationmessagehandlers.h"
#include "network/trackermessage.h"

// Filled while this file's statics are initialised, so findHandler gives full results only after
// that.
const QMap<int, MessageHandlerFunc> MessageHandler::handlerMap = MessageHandler::buildHandlerMap();

MessageHandler *MessageHandler::getInstance()
{
    // A function-local static is created on the first call, thread-safely since C++11, and the
    // same object comes back on every later call.
    static MessageHandler instance;
    return &instance;
}

QMap<int, MessageHandlerFunc> MessageHandler::buildHandlerMap()
{
    QMap<int, MessageHandlerFunc> map;
    // QMap::insert replaces the value, so a type inserted twice would keep only the later handler.
    map.insert(GET_DB_REQUEST, &get_DB_Request_Handler);
    map.insert(NO_OPERATION, &noOperation_Handler);
    map.insert(ADD_EMPLOYEE_EVENT, &add_Employee_Event_Handler);
    map.insert(EDIT_EMPLOYEE_EVENT, &edit_Employee_Event_Handler);
    map.insert(DELETE_EMPLOYEE_EVENT, &delete_Employee_Event_Handler);
    map.insert(ADD_ATTENDANCE_REQUEST, &add_Attendance_Request_Handler);
    map.insert(ADD_DEPARTMENT_EVENT, &add_Department_Event_Handler);
    map.insert(DELETE_DEPARTMENT_EVENT, &delete_Department_Event_Handler);
    map.insert(GET_SERVER_TIME_REQUEST, &get_Server_Time_Request_Handler);
    map.insert(ADD_BULLETIN_EVENT, &add_Bulletin_All_Event_Handler);
    map.insert(EDIT_BULLETIN_EVENT, &edit_Bulletin_All_Event_Handler);
    map.insert(DELETE_BULLETIN_EVENT, &delete_Bulletin_All_Event_Handler);
    // This event goes through the same handler as a time request.
    map.insert(CHANGE_SERVER_TIME_EVENT, &get_Server_Time_Request_Handler);
    map.insert(TOO_MANY_CONNECTIONS_REQUEST, &too_Many_Connections_Request_Handler);

    // Replies and commands follow here, together with ADD_ATTENDANCE_EVENT.
    map.insert(GET_DB_REQUEST_ACK, &get_DB_Request_ACK_Handler);
    map.insert(GET_DB_REQUEST_NACK, &get_DB_Request_NACK_Handler);
    map.insert(ADD_EMPLOYEE_CMD, &add_Employee_Cmd_Handler);
    map.insert(EDIT_EMPLOYEE_CMD, &edit_Employee_Cmd_Handler);
    map.insert(DELETE_EMPLOYEE_CMD, &delete_Employee_Cmd_Handler);
    map.insert(ADD_ATTENDANCE_EVENT, &add_Attendance_Event_Handler);
    map.insert(ADD_ATTENDANCE_REQUEST_ACK, &add_Attendance_Request_ACK_Handler);
    map.insert(ADD_ATTENDANCE_REQUEST_NACK, &add_Attendance_Request_NACK_Handler);
    map.insert(ADD_ATTENDANCE_CMD, &add_Attendance_Cmd_Handler);
    map.insert(ADD_DEPARTMENT_CMD, &add_Department_Cmd_Handler);
    map.insert(DELETE_DEPARTMENT_CMD, &delete_Department_Cmd_Handler);
    map.insert(EDIT_ATTENDANCE_CMD, &edit_Attendance_Cmd_Handler);
    map.insert(DELETE_ATTENDANCE_CMD, &delete_Attendance_Cmd_Handler);
    map.insert(GET_SERVER_TIME_ACK, &get_Server_Time_ACK_Handler);
    map.insert(ADD_BULLETIN_CMD, &add_Bulletin_All_Cmd_Handler);
    map.insert(EDIT_BULLETIN_CMD, &edit_Bulletin_All_Cmd_Handler);
    map.insert(DELETE_BULLETIN_CMD, &delete_Bulletin_All_Cmd_Handler);
    map.insert(CHANGE_SERVER_TIME_CMD, &change_Server_Time_Cmd_Handler);
    // This command carries the same body as GET_DB_REQUEST_ACK, so the same handler reads both.
    map.insert(CHANGE_SERVER_DB_CMD, &get_DB_Request_ACK_Handler);
    map.insert(TOO_MANY_CONNECTIONS_NACK, &too_Many_Connections_NACK_Handler);
    return map;
}

MessageHandlerFunc MessageHandler::findHandler(int type)
{
    const auto entry = handlerMap.constFind(type);
    // Every type from 1 to MESSAGE_TYPE_COUNT has an entry, so null comes only for values outside
    // that range, such as 0 or 35. Callers must check for null before calling.
    return entry == handlerMap.constEnd() ? nullptr : entry.value();
}

void registerNetworkMetaTypes()
{
    registerMetaTypes();
    registerTrackerMessageMetaType();
    qRegisterMetaType<TrackerMessage *>("TrackerMessage*");
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<QList<int>>("QList<int>");
    qRegisterMetaType<QList<std::string>>("QList<string>");
    qRegisterMetaType<QAbstractSocket::SocketError>("SocketError");
}
