#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sockaddr_un;

// Cameras appear as entries of one folder whose names carry "vid_" and
// "pid_" followed by hexadecimal IDs, for example "camera-vid_1f3b-pid_f001".
// The folder is $KESTRAVION_CAMERA_DIR, else $XDG_RUNTIME_DIR/kestravion-cameras.

inline constexpr char cameraFolderVariable[] = "KESTRAVION_CAMERA_DIR";

std::string cameraNodeFolder();

// The paths of the folder's entries, sorted. A folder that does not exist
// holds no camera (true, empty list); false when it cannot be read.
bool enumerateCameraNodes(std::vector<std::string> *paths);

// The hexadecimal number after the first "vid_" / "pid_" of the node's own
// name (the last part of path), 0 when missing.
uint16_t vendorIdOfPath(const std::string &path);
uint16_t productIdOfPath(const std::string &path);

// The camera maker's vendor ID with one of the product IDs that the kit drives.
bool isAcceptedCamera(uint16_t vendorId, uint16_t productId);

struct CameraNode
{
    std::string path;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

// The accepted cameras of the folder, in path order; false when the folder
// cannot be read.
bool findCameraNodes(std::vector<CameraNode> *nodes);

// The socket address of a camera node (cameradriverlink.h). A path longer
// than a socket address holds is reached through a descriptor of its folder
// (/proc/self/fd/N/name); *folderFd is then that descriptor, to be closed once
// the socket is connected or bound, else -1. False when neither fits.
bool nodeSocketAddress(const std::string &path, sockaddr_un *address, int *folderFd);
