/*
 * Routes kit gallery calls to the one CameraGallery installed through setCameraGallery. The handle
 * is that gallery's own address. Each call checks that the handle still names the installed
 * gallery before forwarding to it.
 */
#include "camera/kesakit.h"

#include <atomic>

#include "camera/cameragallery.h"

namespace {

std::atomic<CameraGallery *> openGallery{nullptr};

// The gallery behind a handle, or null when the handle names no open camera.
CameraGallery *galleryOf(KesaHandle handle)
{
    CameraGallery *gallery = openGallery.load();
    // A handle taken before another setCameraGallery call no longer matches, so the call returns
    // KESA_INVALID_HANDLE.
    if (!handle || handle == reinterpret_cast<KesaHandle>(-1) || handle != gallery)
        return nullptr;
    return gallery;
}

} // namespace

void setCameraGallery(CameraGallery *gallery)
{
    openGallery.store(gallery);
}

KesaHandle getCameraHandle()
{
    return openGallery.load();
}

int Kesa_EnrollTemplate(KesaHandle handle, const char *enrolleeId, const IrisTemplate &irisTemplate)
{
    CameraGallery *gallery = galleryOf(handle);
    if (!gallery)
        return KESA_INVALID_HANDLE;
    return gallery->enrollTemplate(enrolleeId, irisTemplate);
}

int Kesa_RemoveEnrollee(KesaHandle handle, const char *enrolleeId)
{
    CameraGallery *gallery = galleryOf(handle);
    if (!gallery)
        return KESA_INVALID_HANDLE;
    return gallery->removeEnrollee(enrolleeId);
}
