#pragma once

#include <cstdint>
#include <string>

// The simulator's end of the line: a pseudo-terminal whose other side the kit
// opens, either as a serial port or through an entry of the camera folder.
class SimPort
{
public:
    ~SimPort();

    // Creates the terminal; with a node name, also the camera folder's entry
    // (a link to the terminal). False with errorText set on failure.
    bool plug(const std::string &nodeName, std::string *errorText);
    // Removes the entry and the terminal: the camera is gone.
    void unplug();

    bool isPlugged() const { return m_master >= 0; }
    int fd() const { return m_master; }
    const std::string &terminalPath() const { return m_terminalPath; }
    const std::string &nodePath() const { return m_nodePath; }

private:
    int m_master = -1;
    int m_keeper = -1; // keeps the terminal alive while the kit has it closed
    std::string m_terminalPath;
    std::string m_nodePath;
};
