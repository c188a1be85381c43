/*
 * Makes the default rows and runs the first-run password dialog when no administrator password is
 * set.
 */
#include "mainwindow/firstrunpassword.h"

#include "app/resetpassword.h"
#include "mainwindow/quitprocess.h"
#include "storage/databaseopening.h"

void askFirstRunPasswordIfUnset()
{
    if (!isAdminPasswordUnset())
        return;
    initDefaultRows();
    ResetPassWord firstRun;
    if (firstRun.runModal() != 0)
        quitProcess(0);
}
