#pragma once

class CameraGallery;
class IrisTemplate;

// Handle of a camera opened through the device kit.
using KesaHandle = void *;

// Kit results that the gallery code tells apart.
enum KesaResult : int {
    KESA_OK = 0,
    KESA_INVALID_HANDLE = 14,
    KESA_ENROLLEE_NOT_FOUND = 16389,
};

// Makes gallery the open camera's gallery; null closes it. The gallery is not
// owned and must outlive its time as the open camera. Until the kit drives
// devices, no camera is open unless one is installed here.
void setCameraGallery(CameraGallery *gallery);

// The handle of the open camera, or null when no camera is open.
KesaHandle getCameraHandle();

// Enrolls a template in the gallery of the camera behind handle.
// KESA_INVALID_HANDLE when handle is null, -1 or not the open camera.
int Kesa_EnrollTemplate(KesaHandle handle, const char *enrolleeId, const IrisTemplate &irisTemplate);

// Removes an enrollee (null: every enrollee) from the gallery of the camera
// behind handle. KESA_INVALID_HANDLE when handle is null, -1 or not the open
// camera; KESA_ENROLLEE_NOT_FOUND for an unknown name.
int Kesa_RemoveEnrollee(KesaHandle handle, const char *enrolleeId);
