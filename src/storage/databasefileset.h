#pragma once

#include <QString>
#include <QStringList>

// A database file travels with its companions: the write-ahead log
// ("-wal"), the log's index ("-shm") and a rollback journal ("-journal").
// SQLite pairs them by name, so a log left behind beside another file would
// be replayed into that file. These helpers move and remove the set as one.

// The file and its companions, the file first.
QStringList databaseFileSet(const QString &path);

// True when path exists, also as a dangling symlink.
bool pathExists(const QString &path);

// True when both paths reach the same existing file: device and inode are
// compared, so symlinks, hard links and other spellings of a path count.
bool isSameFile(const QString &a, const QString &b);

// True when path reaches the database file at databasePath or one of its
// companions.
bool isPartOfDatabase(const QString &path, const QString &databasePath);

// True when a file written at path would land on the file at name: as the
// same file (a link, a hard link, another spelling), or under the same name
// in the same real folder, also where nothing has the name yet. A link,
// also one that points nowhere yet, counts as the name it points to.
bool landsOnFile(const QString &path, const QString &name);

// A restore makes its copy of the backup beside the database, under the
// database's name with this added.
inline constexpr char restoringSuffix[] = ".restoring";

// True when a file written at path would land (see landsOnFile) on the
// database at databasePath, on one of its companions, or on the restore's
// copy beside it (or that copy's companions); the names count also where
// nothing has them yet, since SQLite makes a log or journal missing now
// under that very name later.
bool landsOnDatabase(const QString &path, const QString &databasePath);

// path, or the first of path + ".1", ".2" ... at which neither a file nor
// one of its companions exists.
QString unusedDatabaseName(const QString &path);

// Removes the file and its companions. True when none of them is left.
bool removeDatabaseFiles(const QString &path);

// Copies the file and its log or journal from `from` to `to`, after
// removing a set left at `to`; the file at `from` is not changed, the copy
// is synced to disk. On failure nothing is left at `to`, false is returned
// and *reason (when given) says why.
bool copyDatabaseFiles(const QString &from, const QString &to, QString *reason = nullptr);

// Removes the companions of the file at path, not the file. True when none
// is left.
bool removeCompanionFiles(const QString &path);

// Renames from over to in one step and makes the rename reach the disk.
bool renameOver(const QString &from, const QString &to);

// Gives the file at from the name to, where nothing has that name, and
// makes the rename reach the disk: 0, else an errno value, EEXIST where
// something (a link too) is at to; that is never replaced.
int renameToFreeName(const QString &from, const QString &to);
