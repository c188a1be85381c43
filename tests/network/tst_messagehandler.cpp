/*
 * Checks MessageHandler's static table from message type to handler, its signals and the meta
 * types registered for queued connections. Each type is looked up both through findHandler and
 * directly in handlerMap, and both must give the function listed here. Unknown types must find no
 * handler and leave the map's size unchanged, and rebuilding the map must give an equal one. The
 * pass-through handlers must return the very message they were given, with its body unchanged.
 */
#include <QTest>

#include <memory>

#include <QMetaMethod>

#include "network/messagehandler.h"
#include "network/messagetypes.h"
#include "network/servermessagehandlers.h"
#include "network/stationmessagehandlers.h"
#include "network/trackermessage.h"

// The handler table as every thread reads it, and the names queued signals
// find their argument types under.

class MessageHandlerTest : public QObject
{
    Q_OBJECT

private slots:
    void everyTypeHasItsHandler_data();
    void everyTypeHasItsHandler();
    void lookupsNeverAddEntries();
    void signalsInOrder();
    void metaTypesAreRegisteredByName();
    void passThroughsReturnTheMessageUnchanged();
};

void MessageHandlerTest::everyTypeHasItsHandler_data()
{
    QTest::addColumn<int>("type");
    // Handlers are stored as void *, so the column needs no meta type of its own; the comparison
    // is by address.
    QTest::addColumn<void *>("handler");

    // Some handlers serve two types: CHANGE_SERVER_TIME_EVENT shares the time request handler and
    // CHANGE_SERVER_DB_CMD shares the database ACK handler.
    const QList<QPair<int, MessageHandlerFunc>> rows = {
        {GET_DB_REQUEST, &get_DB_Request_Handler},
        {NO_OPERATION, &noOperation_Handler},
        {ADD_EMPLOYEE_EVENT, &add_Employee_Event_Handler},
        {EDIT_EMPLOYEE_EVENT, &edit_Employee_Event_Handler},
        {DELETE_EMPLOYEE_EVENT, &delete_Employee_Event_Handler},
        {ADD_ATTENDANCE_REQUEST, &add_Attendance_Request_Handler},
        {ADD_DEPARTMENT_EVENT, &add_Department_Event_Handler},
        {DELETE_DEPARTMENT_EVENT, &delete_Department_Event_Handler},
        {GET_SERVER_TIME_REQUEST, &get_Server_Time_Request_Handler},
        {ADD_BULLETIN_EVENT, &add_Bulletin_All_Event_Handler},
        {EDIT_BULLETIN_EVENT, &edit_Bulletin_All_Event_Handler},
        {DELETE_BULLETIN_EVENT, &delete_Bulletin_All_Event_Handler},
        {CHANGE_SERVER_TIME_EVENT, &get_Server_Time_Request_Handler},
        {TOO_MANY_CONNECTIONS_REQUEST, &too_Many_Connections_Request_Handler},
        {GET_DB_REQUEST_ACK, &get_DB_Request_ACK_Handler},
        {GET_DB_REQUEST_NACK, &get_DB_Request_NACK_Handler},
        {ADD_EMPLOYEE_CMD, &add_Employee_Cmd_Handler},
        {EDIT_EMPLOYEE_CMD, &edit_Employee_Cmd_Handler},
        {DELETE_EMPLOYEE_CMD, &delete_Employee_Cmd_Handler},
        {ADD_ATTENDANCE_EVENT, &add_Attendance_Event_Handler},
        {ADD_ATTENDANCE_REQUEST_ACK, &add_Attendance_Request_ACK_Handler},
        {ADD_ATTENDANCE_REQUEST_NACK, &add_Attendance_Request_NACK_Handler},
        {ADD_ATTENDANCE_CMD, &add_Attendance_Cmd_Handler},
        {ADD_DEPARTMENT_CMD, &add_Department_Cmd_Handler},
        {DELETE_DEPARTMENT_CMD, &delete_Department_Cmd_Handler},
        {EDIT_ATTENDANCE_CMD, &edit_Attendance_Cmd_Handler},
        {DELETE_ATTENDANCE_CMD, &delete_Attendance_Cmd_Handler},
        {GET_SERVER_TIME_ACK, &get_Server_Time_ACK_Handler},
        {ADD_BULLETIN_CMD, &add_Bulletin_All_Cmd_Handler},
        {EDIT_BULLETIN_CMD, &edit_Bulletin_All_Cmd_Handler},
        {DELETE_BULLETIN_CMD, &delete_Bulletin_All_Cmd_Handler},
        {CHANGE_SERVER_TIME_CMD, &change_Server_Time_Cmd_Handler},
        {CHANGE_SERVER_DB_CMD, &get_DB_Request_ACK_Handler},
        {TOO_MANY_CONNECTIONS_NACK, &too_Many_Connections_NACK_Handler},
    };
    for (const auto &row : rows)
        QTest::addRow("type %d", row.first) << row.first << reinterpret_cast<void *>(row.second);
}

void MessageHandlerTest::everyTypeHasItsHandler()
{
    QFETCH(int, type);
    QFETCH(void *, handler);
    // Both paths must agree, so findHandler cannot drift from the table it reads.
    QCOMPARE(reinterpret_cast<void *>(MessageHandler::findHandler(type)), handler);
    QCOMPARE(reinterpret_cast<void *>(MessageHandler::handlerMap.value(type)), handler);
}

void MessageHandlerTest::lookupsNeverAddEntries()
{
    const qsizetype entries = MessageHandler::handlerMap.size();
    // These types lie outside the listed ones, and each must find no handler. A Qt map's non-const
    // operator[] inserts a default entry for a missing key, and the size check would catch that.
    for (int type : {0, -1, 99, MESSAGE_TYPE_COUNT + 1})
        QVERIFY(!MessageHandler::findHandler(type));
    QCOMPARE(MessageHandler::handlerMap.size(), entries);
    // The static table must equal what buildHandlerMap produces.
    QCOMPARE(MessageHandler::buildHandlerMap(), MessageHandler::handlerMap);
}

void MessageHandlerTest::signalsInOrder()
{
    const QMetaObject *meta = MessageHandler::getInstance()->metaObject();
    QStringList signalNames;
    // Starting at methodOffset skips QObject's own methods, so only the signals MessageHandler
    // declares are listed, in declaration order.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            signalNames << QString::fromLatin1(meta->method(i).name());
    }
    QCOMPARE(signalNames, QStringList({"refreshGUI", "stopClient", "updateEmployeeStatus", "clearLastStatusError",
                                       "addAttendanceCommand", "updateEmployeeTreeView", "updateDepartmentTreeView",
                                       "updateBulletinForAll", "raiseError", "raiseErrorAddEvent",
                                       "changeMainStatus", "checkInStored"}));
    // getInstance must return the same object each time.
    QCOMPARE(MessageHandler::getInstance(), MessageHandler::getInstance());
}

void MessageHandlerTest::metaTypesAreRegisteredByName()
{
    registerNetworkMetaTypes();
    // The names are checked exactly as written, since queued signals look up argument types by
    // these strings.
    for (const char *name : {"TrackerMessage", "std::string", "QList<int>", "QList<string>", "SocketError",
                             "Employee", "Department", "VKR_EVENT_TYPE", "VKR_RESULT_CODE"})
        QVERIFY2(QMetaType::fromName(name).isValid(), name);
}

void MessageHandlerTest::passThroughsReturnTheMessageUnchanged()
{
    for (int type : {NO_OPERATION, DELETE_EMPLOYEE_EVENT, DELETE_DEPARTMENT_EVENT, DELETE_BULLETIN_EVENT}) {
        auto *message = new TrackerMessage;
        message->type = type;
        message->reference = 5;
        message->writeString("kept");
        // The result takes ownership; since it is the same pointer as message, the message is
        // deleted once.
        const std::unique_ptr<TrackerMessage> result(MessageHandler::findHandler(type)(message));
        QCOMPARE(result.get(), message);
        QCOMPARE(result->type, type);
        std::string text;
        // The string written before the call reads back, so the handler left the body as it was.
        result->readString(text);
        QCOMPARE(text, std::string("kept"));
    }
}

QTEST_GUILESS_MAIN(MessageHandlerTest)
#include "tst_messagehandler.moc"
