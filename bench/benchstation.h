#pragma once

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <QDir>
#include <QString>

#include "benchsupport.h"
#include "core/settings.h"
#include "storage/adminpassword.h"
#include "storage/databaseopening.h"
#include "storage/defaultrows.h"
#include "syntheticcompany.h"

// A stand-alone station for the benchmarks that build the main window.

// A new database file of that name from the default one, beside the run's
// data folder; the run ends when it cannot be made.
inline QString createStationDatabase(const BenchEnvironment &environment, const QString &name)
{
    QDir().mkpath(environment.filePath("data/Brimost/Kestravion"));
    const QString file = environment.filePath(name);
    if (!createDatabaseFromDefault(file)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(file));
        std::exit(1);
    }
    return file;
}

// The settings a window needs to open file stand-alone without asking
// anything: default rows, an administrator password, no start-up time
// confirmation, no clock watch, no sound, the camera on demand.
inline void useStationDatabase(const QString &file)
{
    initDefaultRows();
    setAdminPassword("bench1");
    resolveDatabasePath();
    std::lock_guard lock(settingsMutex());
    databaseFullPath = file.toStdString();
    appMode = 0;
    requireAdminValidSystemTime = false;
    allowSystemClockChange = true;
    playSound = false;
    cameraAlwayOn = false;
    messageWelcomeTimeout = 60;
    language = QStringLiteral("default");
    saveAppSettings();
}
