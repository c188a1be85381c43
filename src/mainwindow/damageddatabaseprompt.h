#pragma once

#include <QString>

class UnusableDatabase;
class QWidget;

// What the program does when the database it is to open is damaged or not
// one of its own: it says so, with the file's path, and offers what it has
// for this: restore the database from a backup, change to another database
// file, or quit. It returns once another database is open and holds an
// administrator password (a file without one brings the first-run dialog
// first); Quit ends the process with 1.
// The refused file is never written: a restore moves it aside and a change
// leaves it where it is. A note, when given, stands in the box below what
// went wrong.
void recoverFromDamagedDatabase(QWidget *parent, const UnusableDatabase &damage, const QString &note = QString());
