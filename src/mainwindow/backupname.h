#pragma once

#include <QString>

// The backup's file name as the save dialog's answer gives it: ".sqlite"
// appended unless the name holds it anywhere (any letter case), and every
// backslash turned into a slash.
QString completeBackupName(const QString &chosen);

// The proposed name of backup and restore: the documents folder's
// "kestravion.sqlite".
QString proposedBackupName();
