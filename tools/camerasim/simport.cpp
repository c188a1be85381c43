/*
 * Creates a raw, non-blocking pseudo-terminal pair for the serial camera. The master fd is the
 * simulator's side, and ptsname gives the path the kit opens. plug tears down any earlier pair
 * first; unplug closes both descriptors.
 */
#include "simport.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

SimPort::~SimPort()
{
    unplug();
}

bool SimPort::plug(std::string *errorText)
{
    unplug();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        *errorText = std::string("cannot create a terminal: ") + std::strerror(errno);
        unplug();
        return false;
    }
    m_terminalPath = ::ptsname(m_master);
    // Opened here so raw mode can be set, letting bytes pass untranslated.
    m_keeper = ::open(m_terminalPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios line{};
    if (m_keeper < 0 || ::tcgetattr(m_keeper, &line) != 0) {
        *errorText = "cannot open " + m_terminalPath;
        unplug();
        return false;
    }
    ::cfmakeraw(&line);
    ::tcsetattr(m_keeper, TCSANOW, &line);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    return true;
}

void SimPort::unplug()
{
    if (m_keeper >= 0)
        ::close(m_keeper);
    if (m_master >= 0)
        ::close(m_master);
    m_keeper = m_master = -1;
    m_terminalPath.clear();
}
