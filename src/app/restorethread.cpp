#include "app/restorethread.h"

#include <exception>

#include <QCoreApplication>

#include "core/errorhelper.h"
#include "core/queuedcall.h"
#include "core/resultcode.h"
#include "storage/connectionpool.h"
#include "storage/databasefiles.h"

RestoreThread::RestoreThread(QObject *parent, const QString &backupPath)
    : QThread(parent), m_backupPath(backupPath)
{
    deleteWhenFinished(this);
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
    // Every pooled session must be back before the file is moved aside.
    warmUpConnectionPool();
    const int code = restoreDatabase(m_backupPath.toUtf8().toStdString());
    switch (code) {
    case VKR_OK:
        return;
    case VKR_DB_RESTORE_FAILED:
        throwRuntimeError(tr("Failed to restore database, perhaps it is already open elsewhere."));
    case VKR_FAILED:
        throwRuntimeError(tr("Failed to restore database, perhaps it is being used."));
    default:
        throwRuntimeError(ErrorHelper::getErrorMessage(unsigned(code)));
    }
}
