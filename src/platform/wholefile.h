#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>

// Files the program writes whole (the settings, a station's unanswered
// check-ins, the autostart entry). The bytes go into a new file beside the
// target, made exclusively with the modes asked for and locked while it is
// written; every write, the flush and the sync to disk are checked, and only
// then does the new file take the target's name. Any failure removes the new
// file and leaves the target as it was: a full disk never empties a file
// behind a success.
//
// The new file is named after the target plus ".kestravion-partial-" and six
// letters or digits: a mark no person gives a copy of their own. Such a file
// that a killed program left is removed by removeLeftoverFiles; one that is
// being written is locked (flock) by its writer and is left. Every other file
// beside the target stays, whatever its name.

class WholeFileWrite
{
public:
    // Writes bytes, with exactly these permission bits, beside target and
    // syncs them to disk. failure() tells whether that worked.
    WholeFileWrite(const QString &target, const QByteArray &bytes, mode_t modes);
    // Removes the new file unless it took the target's name.
    ~WholeFileWrite();
    WholeFileWrite(const WholeFileWrite &) = delete;
    WholeFileWrite &operator=(const WholeFileWrite &) = delete;

    // Empty when the bytes are on disk beside the target, else the reason.
    QString failure() const { return m_failure; }
    // False when no file could be made beside the target at all (a folder
    // this process may not write); a failure after that leaves it true.
    bool madeFile() const { return m_made; }
    // Gives the new file the target's name and syncs the folder. Empty when
    // done, else the reason; the target is then as it was.
    QString commit();

private:
    void abandon();

    QString m_target;
    QString m_file;
    int m_fd = -1;
    bool m_made = false;
    QString m_failure;
};

// One whole write: empty when the target holds bytes, else the reason.
// Leftovers of stopped writes of target go first.
QString writeWholeFile(const QString &target, const QByteArray &bytes, mode_t modes);

// Where a write at path lands: a link's end, as a replacement by name would
// otherwise put a file in place of the link.
QString writtenPath(const QString &path);

// The permission bits of the regular file at path (a link is followed), or
// fallback when there is none. Read from the file itself: what a process may
// do (root may write a read-only file) is no mode.
mode_t modesOf(const QString &path, mode_t fallback);

// Why this process may not write the regular file at path (a link is
// followed), as an errno value: the system's answer to opening it for
// writing, or EACCES where its modes hold no write bit at all, for root
// too: whoever made the file read-only wants it kept. 0 when it may, and
// where there is no regular file.
int writeRefusalOf(const QString &path);

// Why a file the user named may not be replaced by a file the program
// writes (a report, a backup, a new database), as a message names its
// reason, or empty: writeRefusalOf's answer, "it is read-only" for a file
// this process may not write or whose modes hold no write bit.
QString writeRefusalReason(const QString &path);

// A name for a scratch file of the program's own beside target, for
// QTemporaryFile: it carries the mark of WholeFileWrite's new files, so
// removeLeftoverFiles takes it (and the ".lock" and new file of a QSettings
// write into it) for a leftover once a stopped save left it.
QString ownFileTemplate(const QString &target);

// A fresh name beside target for a file of the program's own, with the same
// mark: what a stopped run leaves there is known as the program's.
QString ownFileName(const QString &target);

// Removes the files of target that a stopped write left: regular files with
// the program's mark (see ownFileTemplate), that no process holds locked and
// that nothing changed for a minute, each with the log and journal SQLite
// keeps beside it under its name, also where the file itself is gone. A
// writer that is still at work keeps its file, and a file that a program
// has open in SQLite keeps it with its log and journal; files without the
// mark are never touched, nor are those named as versions before the mark
// named theirs ("settings.ini." and six letters or digits, a backup's
// ".writing"), which cannot be told from a person's own copies.
void removeLeftoverFiles(const QString &target);
