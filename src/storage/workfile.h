#pragma once

#include <QString>

// A file made for work that takes another file's place once it is whole (a
// restore's copy beside the database, a backup or a new database beside the
// chosen file).
// It is held locked (flock) for as long as the object lives, so that what a
// killed run left under the name is told from the file of a run at work in
// another program: only the first is removed.
class WorkFile
{
public:
    // Makes an empty file at name, exclusively. What a stopped run left
    // there is removed first, with its log or journal; a file that another
    // program holds is left, and nothing is made (heldElsewhere()). Where
    // name is part of the database at source (the file the work reads), the
    // first free name beside is taken.
    WorkFile(const QString &name, const QString &source);
    // Unlocks; the file itself is the caller's to remove or put in place.
    ~WorkFile();
    WorkFile(const WorkFile &) = delete;
    WorkFile &operator=(const WorkFile &) = delete;

    // The file made; empty when none could be made.
    QString path() const { return m_path; }
    // True when another program's run holds the file at the name.
    bool heldElsewhere() const { return m_heldElsewhere; }
    // Why no file could be made (an errno value); 0 when one was made or
    // another run holds the name.
    int makeError() const { return m_makeError; }

private:
    QString m_path;
    int m_lockFd = -1;
    bool m_heldElsewhere = false;
    int m_makeError = 0;
};

// Removes the file a stopped run left at name, with its log or journal,
// unless another program's run holds it. True when none is left there.
bool removeStoppedWorkFile(const QString &name);

// A work file beside a file the user chose, under a fresh name with the
// program's mark, made after what stopped runs left beside it is removed:
// a person's own file there, whatever its name, is never taken for a run's.
WorkFile workFileBeside(const QString &chosen, const QString &source);
