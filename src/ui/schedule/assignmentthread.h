#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include <QString>
#include <QThread>

#include "core/employeeexception.h"
#include "core/employeeshift.h"
#include "core/rowsasread.h"

// Stores one prepared assignment job away from the GUI thread and reports
// once, by assignSucceeded or assignFailed (queued to the GUI thread).
//
// Kinds: 0 shift job, 1 absence-kind job, any other value default-shift job.
// Every job deletes the rows it replaces and stores its new rows in one
// transaction, so a failed job changes nothing.
//
// Use: create it on the heap with the dialog as parent, call the setter of
// its kind, connect both result signals and hand it to deleteWhenFinished(),
// then start(). The dialog must wait() for it before it goes away.
class AssignmentThread : public QThread
{
    Q_OBJECT

public:
    AssignmentThread(QObject *parent, int kind);
    ~AssignmentThread() override;

    // Kind 0: stores rows after deleting the dated rows they replace. The
    // job stores nothing (VKR_DB_ROW_CHANGED) unless the rows of read are
    // still stored so, each replaced row too, and the rows' shift still
    // has the ID, name and hours they copy.
    void setShiftAssignments(const std::vector<EmployeeShift> &rows,
                             const std::vector<EmployeeShift> &replacedRows = {},
                             const RowsAsRead<EmployeeShift> &read = {});
    // Any other kind: deletes removeRows, then stores insertRows and keptRows
    // (the parts of removed rows that lie outside the new period).
    // Nothing is stored unless the rows of read are still stored so.
    void setDefaultShiftAssignments(const std::vector<EmployeeShift> &removeRows,
                                    const std::vector<EmployeeShift> &insertRows,
                                    const std::vector<EmployeeShift> &keptRows,
                                    const RowsAsRead<EmployeeShift> &read = {});
    // Kind 1: stores rows after deleting the rows they replace; checked as
    // kind 0, with the absence kind's ID and name.
    void setExceptionAssignments(const std::vector<EmployeeException> &rows,
                                 const std::vector<EmployeeException> &replacedRows = {},
                                 const RowsAsRead<EmployeeException> &read = {});

    // Tests only: called in the worker thread just before it stores.
    static void setBeforeStoreHook(std::function<void()> hook);

    // After the result signal and wait(): the job was refused because
    // another program changed what it was decided on (code 268).
    bool refusedOverChange() const { return changedMeanwhile.load(std::memory_order_acquire); }

signals:
    void assignSucceeded(const QString &message);
    void assignFailed(const QString &message);

protected:
    void run() override;

private:
    QString storeJob();

    int kind;
    // Written by the job's thread, read by the GUI thread.
    std::atomic<bool> changedMeanwhile{false};
    std::mutex runMutex; // held while run() does the job
    std::vector<EmployeeShift> shiftRows;
    std::vector<EmployeeShift> restoreRows; // kept parts of a default-shift job
    std::vector<EmployeeShift> insertRows;
    std::vector<EmployeeShift> removeRows;
    std::vector<EmployeeException> exceptionRows;
    std::vector<EmployeeShift> replacedShiftRows;
    std::vector<EmployeeException> replacedExceptionRows;
    RowsAsRead<EmployeeShift> shiftRowsRead;
    RowsAsRead<EmployeeException> exceptionRowsRead;
};
