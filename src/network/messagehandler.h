#pragma once

#include <string>

#include <QDateTime>
#include <QMap>
#include <QObject>

#include "core/department.h"
#include "core/employee.h"
#include "core/eventtype.h"
#include "core/resultcode.h"

class TrackerMessage;

// A handler takes ownership of the message it is given and returns the
// message to pass on (the same object changed in place, or a new reply after
// freeing the request); the caller owns what it returns. Failures leave it as
// exceptions where the handler says so.
using MessageHandlerFunc = TrackerMessage *(*)(TrackerMessage *);

// The protocol's dispatch table, one handler per message type, shared by the
// server and the stations, and the single object through which handlers
// report what they changed. The object lives in the GUI thread; handlers emit
// from the server's threads, so the main window receives queued.
class MessageHandler : public QObject
{
    Q_OBJECT

public:
    static MessageHandler *getInstance();

    // The table, type by type.
    static QMap<int, MessageHandlerFunc> buildHandlerMap();
    // Built during static initialisation and only read afterwards, by many
    // threads at once.
    static const QMap<int, MessageHandlerFunc> handlerMap;
    // The handler of type, or null. Never adds an entry.
    static MessageHandlerFunc findHandler(int type);

signals:
    void refreshGUI();
    void stopClient();
    void updateEmployeeStatus(int eventType, const std::string &employeeId);
    void clearLastStatusError();
    void addAttendanceCommand(const std::string &empId, VKR_EVENT_TYPE evType);
    // action: 0 added, 1 changed, 2 removed.
    void updateEmployeeTreeView(const Employee &employee, int action);
    // depAction: 0 added, 1 removed.
    void updateDepartmentTreeView(const Department &department, int depAction);
    void updateBulletinForAll();
    void raiseError(VKR_RESULT_CODE errorCode);
    void raiseErrorAddEvent(VKR_RESULT_CODE errorCode, bool isError);
    void changeMainStatus(VKR_RESULT_CODE errorCode);
    // A station's check-in as the server stored it, eventTime in local time;
    // emitted just before updateEmployeeStatus.
    void checkInStored(int eventType, const std::string &employeeId, const QDateTime &eventTime);

private:
    MessageHandler() = default;
};

// Registers every type the network signals carry, under the names the
// queued connections use: "TrackerMessage", "std::string", "QList<int>",
// "QList<string>", "SocketError", and the records and result code. Safe to
// call more than once.
void registerNetworkMetaTypes();
