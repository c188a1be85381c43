#include <cstdio>

#include "app/maintenance.h"
#include "app/programpasses.h"
#include "mainwindow/timetracking.h"
#include "platform/appdatafolder.h"
#include "platform/fileaccess.h"

int main(int argc, char **argv)
{
    setSharedFileCreationMask();
    if (const QString failure = anchorDataRoot(); !failure.isEmpty())
        std::fprintf(stderr, "Error: %s\n", qPrintable(failure));
    if (isMaintenanceRun(argc, argv))
        return runMaintenance();
    return runProgram(argc, argv, [](bool wasAdminLoggedIn) {
        return std::make_unique<PassWindowOf<timetracking, onPowerSuspend, onPowerResume>>(wasAdminLoggedIn);
    });
}
