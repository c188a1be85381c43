#pragma once

#include <QProcess>
#include <QString>

#include "stationfixture.h"

// Runs the statements in the sqlite3 shell on the file, in one transaction:
// another program writing the server's database file.
inline bool runShell(const QString &file, const QString &statements)
{
    QProcess shell;
    shell.start("sqlite3", {"-cmd", ".timeout 5000", file, "begin; " + statements + " commit;"});
    return shell.waitForFinished(WAIT_MS) && shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}
