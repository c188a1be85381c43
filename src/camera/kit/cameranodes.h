#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Cameras appear as entries of one folder whose names carry "vid_" and
// "pid_" followed by hexadecimal IDs, for example "camera-vid_1f3b-pid_f001".
// The folder is $KESTRAVION_CAMERA_DIR, else $XDG_RUNTIME_DIR/kestravion-cameras.

std::string cameraNodeFolder();

// The paths of the folder's entries, sorted. A folder that does not exist
// holds no camera (true, empty list); false when it cannot be read.
bool enumerateCameraNodes(std::vector<std::string> *paths);

// The hexadecimal number after the first "vid_" / "pid_" of path, 0 when missing.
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
