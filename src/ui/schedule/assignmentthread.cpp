#include "ui/schedule/assignmentthread.h"

#include <exception>
#include <utility>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/exceptionmanager.h"
#include "services/shiftmanager.h"

namespace {

std::function<void()> &beforeStoreHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

AssignmentThread::AssignmentThread(QObject *parent, int kind)
    : QThread(parent)
    , kind(kind)
{
}

AssignmentThread::~AssignmentThread()
{
    wait();
    // QThread::wait synchronises inside Qt, out of ThreadSanitizer's sight;
    // taking the lock run() held shows that its job is over.
    std::lock_guard ended(runMutex);
}

void AssignmentThread::setShiftAssignments(const std::vector<EmployeeShift> &rows,
                                           const std::vector<EmployeeShift> &replacedRows,
                                           const RowsAsRead<EmployeeShift> &read)
{
    shiftRows = rows;
    replacedShiftRows = replacedRows;
    shiftRowsRead = read;
}

void AssignmentThread::setDefaultShiftAssignments(const std::vector<EmployeeShift> &removeRows,
                                                  const std::vector<EmployeeShift> &insertRows,
                                                  const std::vector<EmployeeShift> &keptRows,
                                                  const RowsAsRead<EmployeeShift> &read)
{
    this->removeRows = removeRows;
    this->insertRows = insertRows;
    restoreRows = keptRows;
    shiftRowsRead = read;
}

void AssignmentThread::setExceptionAssignments(const std::vector<EmployeeException> &rows,
                                               const std::vector<EmployeeException> &replacedRows,
                                               const RowsAsRead<EmployeeException> &read)
{
    exceptionRows = rows;
    replacedExceptionRows = replacedRows;
    exceptionRowsRead = read;
}

void AssignmentThread::setBeforeStoreHook(std::function<void()> hook)
{
    beforeStoreHook() = std::move(hook);
}

void AssignmentThread::run()
{
    // The storage takes the database lock itself; runMutex only marks the
    // span of the job, the signal included (the destructor takes it).
    std::lock_guard running(runMutex);
    try {
        if (beforeStoreHook())
            beforeStoreHook()();
        const QString message = storeJob();
        emit assignSucceeded(message);
    } catch (const RetExcept &e) {
        changedMeanwhile.store(e.getCode() == VKR_DB_ROW_CHANGED, std::memory_order_release);
        emit assignFailed(tr(e.what()));
    } catch (const std::exception &e) {
        emit assignFailed(tr(e.what()));
    }
}

QString AssignmentThread::storeJob()
{
    switch (kind) {
    case 0: {
        // The shift chosen in the dialog, as the rows copy it.
        Shift listed;
        if (!shiftRows.empty()) {
            listed.ID = shiftRows.front().ShiftID;
            listed.Name = shiftRows.front().ShiftName;
            listed.Start = shiftRows.front().StartShift;
            listed.End = shiftRows.front().EndShift;
        }
        ShiftManager::replaceShiftAssignmentsAsRead(shiftRowsRead, shiftRows.empty() ? nullptr : &listed,
                                                    replacedShiftRows, shiftRows);
        return tr("Shift was assigned successfully.");
    }
    case 1: {
        Exception listed;
        if (!exceptionRows.empty()) {
            listed.ID = exceptionRows.front().ExceptionID;
            listed.Name = exceptionRows.front().ExceptionName;
        }
        ExceptionManager::replaceExceptionAssignmentsAsRead(exceptionRowsRead,
                                                            exceptionRows.empty() ? nullptr : &listed,
                                                            replacedExceptionRows, exceptionRows);
        return tr("Exception was assigned successfully.");
    }
    default: {
        std::vector<EmployeeShift> stored = insertRows;
        stored.insert(stored.end(), restoreRows.begin(), restoreRows.end());
        // The rows to clear, and those the check and the question were
        // decided on, were read before the question: each must still be
        // there, or none of the job is stored.
        ShiftManager::replaceShiftAssignmentsAsRead(shiftRowsRead, nullptr, removeRows, stored);
        return tr("Default shift(s) was assigned successfully.");
    }
    }
}
