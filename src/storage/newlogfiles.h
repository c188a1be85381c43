#pragma once

#include <string>

// The log and its index that SQLite makes beside a database file in WAL
// mode. Where it cannot set up the index (a full disk) it leaves both beside
// a file it then refuses to open: an opening that fails takes away those it
// made, and never one that was there before or that a connection uses.
class NewLogFiles
{
public:
    // Notes which of the two are beside the file at path now.
    explicit NewLogFiles(const std::string &path);

    // Removes the log and index that were not there when this was made,
    // only while no connection, in this process or another, has the file
    // open: every such connection in WAL mode holds a shared lock on it,
    // which the write lock taken here for the removal waits for no moment.
    void removeMadeSince() const;

private:
    std::string m_file;
    bool m_hadLog = false;
    bool m_hadIndex = false;
};
