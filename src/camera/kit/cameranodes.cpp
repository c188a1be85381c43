/*
 * Finds camera nodes in the camera folder and reads the vendor and product IDs out of their names.
 * enumerateCameraNodes lists the folder, findCameraNodes keeps only the entries whose IDs
 * isAcceptedCamera takes, and nodeSocketAddress turns a chosen node's path into a Unix socket
 * address for connect().
 */
#include "camera/kit/cameranodes.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "camera/kit/kesatypes.h"

namespace {

// Only the node's own name counts: a folder such as "/home/david_k" must
// not be read as a vendor ID.
uint16_t hexAfter(const std::string &path, const char *marker)
{
    // The marker is searched for in the last path component only; a path with no slash is its own
    // name.
    const auto slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto at = name.find(marker);
    if (at == std::string::npos)
        return 0;
    uint32_t value = 0;
    // Digits start right after the four-character marker and stop at the first character that is
    // not hexadecimal, so "camera-vid_1f3b-pid_f001" gives 0x1F3B for "vid_"; a marker with no
    // digit after it gives 0.
    for (auto i = at + 4; i < name.size(); ++i) {
        char c = name[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = (value << 4 | static_cast<uint32_t>(digit)) & 0xFFFFFFFFu;
    }
    // Only the last four digits survive the cast: "pid_12345" reads as 0x2345.
    return static_cast<uint16_t>(value);
}

} // namespace

std::string cameraNodeFolder()
{
    if (const char *folder = std::getenv(cameraFolderVariable); folder && *folder)
        return folder;
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/kestravion-cameras";
    return "/run/user/" + std::to_string(::getuid()) + "/kestravion-cameras";
}

bool enumerateCameraNodes(std::vector<std::string> *paths)
{
    paths->clear();
    const std::string folder = cameraNodeFolder();
    DIR *dir = ::opendir(folder.c_str());
    // A missing folder means no camera yet; any other opendir error, such as EACCES, is a failure.
    if (!dir)
        return errno == ENOENT;
    while (dirent *entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        paths->push_back(folder + "/" + name);
    }
    ::closedir(dir);
    // Sorting makes the order independent of readdir's, so the first camera found stays the same
    // between scans.
    std::sort(paths->begin(), paths->end());
    return true;
}

uint16_t vendorIdOfPath(const std::string &path)
{
    return hexAfter(path, "vid_");
}

uint16_t productIdOfPath(const std::string &path)
{
    return hexAfter(path, "pid_");
}

bool isAcceptedCamera(uint16_t vendorId, uint16_t productId)
{
    static constexpr uint16_t products[] = {0xB018, 0xF001, 0xF008, 0xF002, 0xF014, 0xF015, 0xF005};
    return vendorId == KESA_VENDOR_ID && std::find(std::begin(products), std::end(products), productId) != std::end(products);
}

bool findCameraNodes(std::vector<CameraNode> *nodes)
{
    nodes->clear();
    std::vector<std::string> paths;
    if (!enumerateCameraNodes(&paths))
        return false;
    for (const std::string &path : paths) {
        CameraNode node{path, vendorIdOfPath(path), productIdOfPath(path)};
        if (isAcceptedCamera(node.vendorId, node.productId))
            nodes->push_back(node);
    }
    return true;
}

bool nodeSocketAddress(const std::string &path, sockaddr_un *address, int *folderFd)
{
    *folderFd = -1;
    *address = {};
    address->sun_family = AF_UNIX;
    std::string reachable = path;
    // The address must hold the path and its terminating null; a longer path is reached through an
    // O_PATH descriptor of its folder, giving "/proc/self/fd/7" followed by "/" and the entry name
    // when that descriptor is 7.
    if (path.size() >= sizeof address->sun_path) {
        const auto slash = path.rfind('/');
        if (slash == std::string::npos)
            return false;
        *folderFd = ::open(path.substr(0, slash + 1).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (*folderFd < 0)
            return false;
        reachable = "/proc/self/fd/" + std::to_string(*folderFd) + path.substr(slash);
        if (reachable.size() >= sizeof address->sun_path) {
            ::close(*folderFd);
            *folderFd = -1;
            return false;
        }
    }
    std::memcpy(address->sun_path, reachable.c_str(), reachable.size() + 1);
    return true;
}
