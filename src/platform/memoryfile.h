#pragma once

#include <QByteArray>
#include <QString>

// Bytes held in a file that lives in memory only, under a name that a
// library which opens files by name can read, for as long as the object
// lives. Nothing is made on a disk, so a full or unwritable temporary
// folder cannot keep the bytes from being read.
class MemoryFile
{
public:
    explicit MemoryFile(const QByteArray &bytes);
    ~MemoryFile();
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    // The name to open; empty when no such file could be made.
    QString path() const { return m_path; }
    // Why not, in a few words, when path() is empty.
    QString reason() const { return m_reason; }

private:
    int m_fd = -1;
    QString m_path;
    QString m_reason;
};
