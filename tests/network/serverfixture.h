#pragma once

#include <QTest>

#include <cstdint>
#include <memory>
#include <string>

#include "core/bulletin.h"
#include "core/clockguard.h"
#include "core/employee.h"
#include "core/metatypes.h"
#include "core/settings.h"
#include "core/timehelpers.h"
#include "fakecameragallery.h"
#include "handwrittenframes.h"
#include "iristemplates.h"
#include "network/messagehandler.h"
#include "network/messagetypes.h"
#include "network/serverbusy.h"
#include "rawsql.h"
#include "services/datainterfaces.h"
#include "stationfixture.h"
#include "syntheticcompany.h"
#include "testdatabase.h"

// A server PC in server mode: a synthetic company (six employees unless
// told), one employee with templates and a photo (E0100, no department,
// password use on), bulletins for everybody, for a department and for one
// employee, and the server running on 127.0.0.1 with the check-in command
// wired as the main window
// wires it.
class ServerPc
{
public:
    explicit ServerPc(int employees = 6)
    {
        SyntheticCompanyOptions options;
        options.employees = employees;
        options.departments = 2;
        options.firstDay = QDate(2024, 1, 1);
        options.lastDay = QDate(2024, 1, 12);
        company = fillSyntheticCompany(options);
        setModeHelper(APP_MODE_SERVER);
        setMode(APP_MODE_SERVER);
        registerNetworkMetaTypes();
        allowSystemClockChange = false;
        resultApp = 0;
        hashSave = clockOffsetDigest(0);
        setServerBusy(false);

        Employee withIrises;
        withIrises.EmployeeID = "E0100";
        withIrises.FirstName = "Iris";
        withIrises.LastName = "Holder";
        withIrises.StartedDay = qDateTimeToTm(QDateTime(QDate(2020, 1, 6), QTime(0, 0)));
        withIrises.Birthday = qDateTimeToTm(QDateTime(QDate(1990, 1, 6), QTime(0, 0)));
        withIrises.UsePassw = 1;
        withIrises.Password = "secret1";
        withIrises.setTemplates({filledTemplate(1, 0x11, 512), filledTemplate(2, 0x22, 512)});
        photo = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(2000, 'p');
        withIrises.setAvatarBytes(photo.constData(), int(photo.size()));
        employeeDB->addEmployee(&withIrises);

        addBulletin("For all", AllTarget, 0);
        addBulletin("For a department", DeptTarget, departmentIdOf("E0001"));
        addBulletin("For one", EmpTarget, 0, "E0001");
        addBulletin("For all, expired", AllTarget, 0, {}, -30);
    }
    ~ServerPc() { setServerBusy(false); }

    static int departmentIdOf(const std::string &employeeId)
    {
        return intOf("select DeptID from Employees where EmployeeID = '" + employeeId + "'");
    }

    static int addBulletin(const std::string &title, int target, int deptId, const std::string &employeeId = {},
                           int endInDays = 30)
    {
        Bulletin bulletin;
        bulletin.Title = title;
        bulletin.Content = title + " text";
        bulletin.IsActive = 1;
        bulletin.Target = target;
        bulletin.DeptID = deptId;
        bulletin.CreatedDate = currentLocalTm();
        bulletin.StartDate = addDaysToTm(currentLocalTm(), -60);
        bulletin.EndDate = addDaysToTm(currentLocalTm(), endInDays);
        if (!employeeId.empty()) {
            Employee target;
            employeeDB->getEmployee(employeeId, &target);
            bulletin.setTargetEmployees({target});
        }
        bulletinDB->addBulletin(&bulletin);
        return bulletin.ID;
    }

    TestDatabase db;
    FakeCameraGallery gallery;
    SyntheticCompany company;
    QByteArray photo;
};

// Hand-written requests.
inline QByteArray request(qint32 type, qint32 reference, const QByteArray &body = {}, quint8 broadcast = 0)
{
    return frames::frame(type, reference, 1, broadcast, body);
}

// An ADD_ATTENDANCE_CMD as the server sends it for its own check-ins.
inline TrackerMessage stateCommand(const std::string &employeeId, int eventType)
{
    TrackerMessage command;
    command.type = ADD_ATTENDANCE_CMD;
    command.writeString(employeeId);
    const std::int32_t type = eventType;
    command.writeInt32(&type);
    return command;
}

// A broadcast every station receives, after anything the server was asked
// to send before it.
inline void sendMarker(TrackerServer *server)
{
    queueCall(server, [server] { server->slotDeleteBulletinForAll({-77}); });
}
