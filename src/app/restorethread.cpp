/*
 * Runs a database restore on its own thread. run calls restoreOrThrow, which warms up the
 * connection pool, restores from the backup path and turns any code other than VKR_OK into a
 * message. run then emits restoreFailed with that message or emits restoreSucceeded. The
 * destructor waits for run to end before takeHandedOver runs.
 */
#include "app/restorethread.h"

#include <exception>

#include <QCoreApplication>

#include "core/errorhelper.h"
#include "core/queuedcall.h"
#include "core/threadhandover.h"
#include "core/resultcode.h"
#include "storage/connectionpool.h"
#include "storage/databasefiles.h"

RestoreThread::RestoreThread(QObject *parent, const QString &backupPath)
    : QThread(parent), m_backupPath(backupPath)
{
    deleteWhenFinished(this);
}

RestoreThread::~RestoreThread()
{
    // The window goes while a restore runs: the run ends its steps first.
    wait();
    takeHandedOver(this);
}

void RestoreThread::run()
{
    try {
        restoreOrThrow();
    } catch (const std::exception &e) {
        emit restoreFailed(tr(e.what()));
        return;
    }
    emit restoreSucceeded();
}

void RestoreThread::restoreOrThrow()
{
    // Every pooled session must be back before the database is written.
    warmUpConnectionPool();
    // The backup path is passed to restoreDatabase as UTF-8 bytes.
    const int code = restoreDatabase(m_backupPath.toUtf8().toStdString());
    if (code != VKR_OK)
        throwRuntimeError(restoreFailureText(unsigned(code)));
}

QString restoreFailureText(unsigned code)
{
    // Two codes get restore-specific texts; every other code takes the general error message.
    switch (code) {
    case VKR_DB_RESTORE_FAILED:
        return RestoreThread::tr("Failed to restore database, perhaps it is already open elsewhere.");
    case VKR_FAILED:
        return RestoreThread::tr("Failed to restore database, perhaps it is being used.");
    default:
        return ErrorHelper::getErrorMessage(code);
    }
}
