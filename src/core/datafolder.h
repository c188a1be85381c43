#pragma once

#include <QString>
#include <QStringList>

// The program's data folder: the machine's application-data folder followed
// by "/Brimost/Kestravion/" (trailing separator included). It is made when
// the program is installed, never by the program.

// The data folder. Throws std::runtime_error "Failed to initialize
// database." when the application-data folder cannot be determined, and
// RetExcept VKR_DB_NOT_FOUND (12) when the data folder does not exist.
QString dataFolderPath();

// The settings file's name in the data folder.
inline constexpr char settingsFileName[] = "settings.ini";

// The lock file that keeps a second stand-alone or server instance out.
// Throws as dataFolderPath.
QString singleInstanceLockPath();

// The station's unanswered check-ins, kept over a restart. Throws as
// dataFolderPath.
QString unansweredCheckInsPath();
// The lock file the programs that change the check-ins file at path take.
QString unansweredCheckInsLockPath(const QString &checkInsPath);

// The files the program keeps in the data folder while it runs: the
// settings file, the single-instance lock, the unanswered check-ins and
// their lock, whether made yet or not. None without an application-data
// folder; never throws.
QStringList ownDataFiles();

// Gives the maker's folder, the data folder, the default database with its
// -wal and -shm files, and the settings file the shared access of the data
// files; a missing one is skipped. RetExcept VKR_FAILED (1) when the
// application-data folder cannot be determined.
void grantDataFileAccess();

// Removes the data folder's "settings.ini"; a missing file is no failure.
void removeSettingsFile();
