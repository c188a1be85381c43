/*
 * Recognises the "-pem" run and carries it out: data file access is granted first, then the
 * settings file is removed. An exception from either step is printed on stderr and gives 1.
 */
#include "app/maintenance.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include "core/datafolder.h"

bool isMaintenanceRun(int argc, char **argv)
{
    return argc >= 2 && std::strcmp(argv[1], "-pem") == 0;
}

int runMaintenance()
{
    try {
        grantDataFileAccess();
        removeSettingsFile();
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "Error: %s\n", failure.what());
        return 1;
    }
    return 0;
}
