#pragma once

#include <string>
#include <vector>

#include <QString>
#include <QtGlobal>

// The stations' unanswered check-ins as a small file in their data folder,
// so that they outlive a restart of the station program. Written whole and
// atomically (a crash leaves the old file or the new one, never a mix).
// Every station program on the PC shares the file; each entry names the one
// that keeps it.
struct StoredCheckIn
{
    std::string employeeId;
    int eventType = 0;
    qint64 atUtcMs = 0; // when it went out, by the PC's clock
    std::string owner;  // the station program that keeps it; empty in older files
};

// False when the file is there but is not such a file (damaged, foreign, of
// another version); *out is then empty. A missing file reads as empty.
bool readUnansweredCheckInsFile(const QString &path, std::vector<StoredCheckIn> *out);

// False when the file cannot be written, or path is a link to something
// that is not a regular file; the old one is then left as it was.
bool writeUnansweredCheckInsFile(const QString &path, const std::vector<StoredCheckIn> &checkIns);
