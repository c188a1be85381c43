/*
 * Records every MessageHandler signal as one line of text in lines, in the order the signals
 * arrive, so a test can compare a whole sequence as a string list. The constructor connects once
 * to the singleton handler, and each lambda formats that signal's arguments. Because this is the
 * context object, the connections end when the recorder is destroyed.
 */
#pragma once

#include <QObject>
#include <QStringList>

#include "core/department.h"
#include "core/employee.h"
#include "network/messagehandler.h"

// Every signal of MessageHandler as one line of text, in the order emitted:
// "tree E1 2", "dept Sales 1", "bulletins", "status 0 E1", ...
class HandlerSignals : public QObject
{
public:
    HandlerSignals()
    {
        // Every HandlerSignals built connects to this same singleton, so each one records the same
        // signals into its own list.
        MessageHandler *handler = MessageHandler::getInstance();
        connect(handler, &MessageHandler::refreshGUI, this, [this] { lines << "refresh"; });
        connect(handler, &MessageHandler::stopClient, this, [this] { lines << "stop"; });
        connect(handler, &MessageHandler::updateEmployeeStatus, this, [this](int type, const std::string &id) {
            lines << QString("status %1 %2").arg(type).arg(QString::fromStdString(id));
        });
        connect(handler, &MessageHandler::clearLastStatusError, this, [this] { lines << "clear"; });
        connect(handler, &MessageHandler::updateEmployeeTreeView, this, [this](const Employee &e, int action) {
            lines << QString("tree %1 %2").arg(QString::fromStdString(e.EmployeeID)).arg(action);
        });
        connect(handler, &MessageHandler::updateDepartmentTreeView, this,
                [this](const Department &d, int action) {
                    lines << QString("dept %1 %2").arg(QString::fromStdString(d.DeptName)).arg(action);
                });
        connect(handler, &MessageHandler::updateBulletinForAll, this, [this] { lines << "bulletins"; });
        // The result code is written as its integer value, not by name.
        connect(handler, &MessageHandler::raiseError, this,
                [this](VKR_RESULT_CODE code) { lines << QString("error %1").arg(int(code)); });
        connect(handler, &MessageHandler::raiseErrorAddEvent, this, [this](VKR_RESULT_CODE code, bool isError) {
            lines << QString("checkin error %1 %2").arg(int(code)).arg(isError);
        });
        connect(handler, &MessageHandler::changeMainStatus, this,
                [this](VKR_RESULT_CODE code) { lines << QString("main %1").arg(int(code)); });
    }

    // Grows by one entry per received signal; nothing here ever clears it.
    QStringList lines;
};
