#include "simport.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "camera/kit/cameranodes.h"

namespace {

// Creates folder and its missing parents, private to the user.
void makeFolders(const std::string &folder)
{
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
}

} // namespace

SimPort::~SimPort()
{
    unplug();
}

bool SimPort::plug(const std::string &nodeName, std::string *errorText)
{
    unplug();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        *errorText = std::string("cannot create a terminal: ") + std::strerror(errno);
        unplug();
        return false;
    }
    m_terminalPath = ::ptsname(m_master);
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
    if (nodeName.empty())
        return true;
    const std::string folder = cameraNodeFolder();
    makeFolders(folder);
    m_nodePath = folder + "/" + nodeName;
    ::unlink(m_nodePath.c_str());
    if (::symlink(m_terminalPath.c_str(), m_nodePath.c_str()) != 0) {
        *errorText = "cannot create " + m_nodePath + ": " + std::strerror(errno);
        m_nodePath.clear();
        unplug();
        return false;
    }
    return true;
}

void SimPort::unplug()
{
    if (!m_nodePath.empty())
        ::unlink(m_nodePath.c_str());
    m_nodePath.clear();
    if (m_keeper >= 0)
        ::close(m_keeper);
    if (m_master >= 0)
        ::close(m_master);
    m_keeper = m_master = -1;
    m_terminalPath.clear();
}
