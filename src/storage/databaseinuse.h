#pragma once

class QString;

// True when a file written at path would land on the database in use or a
// file that goes with it (see landsOnDatabase): the file the pool works on,
// and the one the settings name for the next start. A file the user names
// for the program to write (a backup, a new database, a report) must never
// be one of these.
bool landsOnDatabaseInUse(const QString &path);
