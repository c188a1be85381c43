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
// The new file is named after the target plus "." and six letters or digits.
// Such a file that a killed program left is removed by removeLeftoverFiles;
// one that is being written is locked (flock) by its writer and is left.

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
QString writeWholeFile(const QString &target, const QByteArray &bytes, mode_t modes);

// Where a write at path lands: a link's end, as a replacement by name would
// otherwise put a file in place of the link.
QString writtenPath(const QString &path);

// The permission bits of the regular file at path (a link is followed), or
// fallback when there is none. Read from the file itself: what a process may
// do (root may write a read-only file) is no mode.
mode_t modesOf(const QString &path, mode_t fallback);

// Removes the new files of target that a stopped write left: regular files
// named as WholeFileWrite names them (and their ".lock" files), that no
// process holds locked and that nothing changed for a minute. A writer that
// is still at work keeps its file.
void removeLeftoverFiles(const QString &target);
