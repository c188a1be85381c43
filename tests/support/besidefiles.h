#pragma once

#include <ctime>

#include <utime.h>

#include <QDir>
#include <QFile>
#include <QStringList>

// Files beside a file the program writes whole, as a stopped write or a
// person left them, for tests of what a clean-up removes.

inline QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

inline void setModifiedSecondsAgo(const QString &path, int seconds)
{
    const time_t when = time(nullptr) - seconds;
    const struct utimbuf times{when, when};
    ::utime(QFile::encodeName(path).constData(), &times);
}

// Writes text at path, last changed an hour ago: old enough to count as
// stopped, were it the program's.
inline bool placeHourOldFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return false;
    file.close();
    setModifiedSecondsAgo(path, 3600);
    return true;
}

// What killed writes of name left: the new file, and of a QSettings write
// into a scratch copy its lock file and its new file.
inline QStringList stoppedWritesOf(const QString &name)
{
    return {name + ".kestravion-partial-aohOjP", name + ".kestravion-partial-Q9x2Lm.lock",
            name + ".kestravion-partial-Q9x2Lm.ZxbaYq"};
}

// A person's copies beside name, and names the program used before it
// marked its files ("settings.ini." and six letters or digits), which are
// told from those copies by nothing.
inline QStringList personsFilesBeside(const QString &name)
{
    return {name + ".backup",      name + ".orig01", name + ".before", name + ".backup.lock",
            name + ".bak",         name + ".aohOjP", name + ".Q9x2Lm.lock",
            // A copy of a leftover, under a name of its own.
            name + ".kestravion-partial-aohOjP.mine"};
}
