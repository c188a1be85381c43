#include <cstdio>

#include "app/maintenance.h"
#include "app/programpasses.h"
#include "camera/kit/cameranodes.h"
#include "mainwindow/timetracking.h"
#include "platform/appdatafolder.h"
#include "platform/fileaccess.h"
#include "platform/startfolder.h"

int main(int argc, char **argv)
{
    setSharedFileCreationMask();
    // The folders the user named: the data root, and the camera folder that
    // the camera simulator started beside the program reads too. Set empty,
    // the first finds no data folder, the second is the default one.
    for (const char *variable : {dataRootVariable, cameraFolderVariable}) {
        if (const QString failure = anchorToStartFolder(variable); !failure.isEmpty())
            std::fprintf(stderr, "Error: %s\n", qPrintable(failure));
    }
    if (isMaintenanceRun(argc, argv))
        return runMaintenance();
    return runProgram(argc, argv, [](bool wasAdminLoggedIn) {
        return std::make_unique<PassWindowOf<timetracking, onPowerSuspend, onPowerResume>>(wasAdminLoggedIn);
    });
}
