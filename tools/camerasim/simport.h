#pragma once

#include <cstdint>
#include <string>

// The simulator's end of a serial line: a pseudo-terminal whose other side
// the kit opens as a serial port.
class SimPort
{
public:
    ~SimPort();

    // Creates the terminal; false with errorText set on failure.
    bool plug(std::string *errorText);
    // Removes the terminal: the camera is gone.
    void unplug();

    bool isPlugged() const { return m_master >= 0; }
    int fd() const { return m_master; }
    const std::string &terminalPath() const { return m_terminalPath; }

private:
    int m_master = -1;
    int m_keeper = -1; // keeps the terminal alive while the kit has it closed
    std::string m_terminalPath;
};
