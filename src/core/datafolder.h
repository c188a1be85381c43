#pragma once

#include <QString>

// The program's data folder: the machine's application-data folder followed
// by "/Brimost/Kestravion/" (trailing separator included). It is made when
// the program is installed, never by the program.

// The data folder. Throws std::runtime_error "Failed to initialize
// database." when the application-data folder cannot be determined, and
// RetExcept VKR_DB_NOT_FOUND (12) when the data folder does not exist.
QString dataFolderPath();

// Gives the maker's folder, the data folder, the default database with its
// -wal and -shm files, and the settings file the shared access of the data
// files; a missing one is skipped. RetExcept VKR_FAILED (1) when the
// application-data folder cannot be determined.
void grantDataFileAccess();

// Removes the data folder's "settings.ini"; a missing file is no failure.
void removeSettingsFile();
