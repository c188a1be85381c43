#pragma once

#include <QString>
#include <QThread>

// Replaces the database in use by a backup, off the GUI thread. Each run
// ends in exactly one of the two signals; the object deletes itself (later,
// on its own thread affinity) once the run has finished.
class RestoreThread : public QThread
{
    Q_OBJECT

public:
    RestoreThread(QObject *parent, const QString &backupPath);
    // A parent that goes first (the window, as the program ends) waits for
    // the run: the restore ends its steps before the program does.
    ~RestoreThread() override;

signals:
    void restoreSucceeded();
    void restoreFailed(QString message);

protected:
    void run() override;

private:
    // Throws std::runtime_error with the message for a failed restore.
    void restoreOrThrow();

    const QString m_backupPath;
};

// What the user is told of a restore that ended with code (not 0).
QString restoreFailureText(unsigned code);
