/*
 * Routes gallery calls either to an installed replacement or to a built-in gallery that forwards
 * each call to the camera kit. setCameraGallery stores a pointer atomically and cameraGallery
 * reads it on every call, so installing or clearing takes effect on the next call. The built-in
 * gallery asks getCameraHandle() anew each time rather than keeping a handle.
 */
#include "camera/cameragallery.h"

#include <atomic>

#include "camera/kesautil.h"
#include "camera/kit/kesasdk.h"
#include "core/iristemplate.h"

namespace {

static_assert(sizeof(TemplateData) == sizeof(KesaData), "a template is handed to the kit as it is");

// The gallery of the camera that is open when a call is made.
class KitCameraGallery : public CameraGallery
{
public:
    int enrollTemplate(const char *enrolleeId, const IrisTemplate &irisTemplate) override
    {
        // Only the template's length and data pointer are passed; the kit reads the caller's own
        // bytes, and nothing is copied here.
        const KesaData bytes{irisTemplate.data.length, irisTemplate.data.data};
        return Kesa_EnrollTemplate(getCameraHandle(), enrolleeId, &bytes);
    }

    int removeEnrollee(const char *enrolleeId) override
    {
        return Kesa_RemoveEnrollee(getCameraHandle(), enrolleeId);
    }
};

KitCameraGallery kitGallery;
std::atomic<CameraGallery *> installedGallery{nullptr};

} // namespace

void setCameraGallery(CameraGallery *gallery)
{
    installedGallery.store(gallery);
}

CameraGallery &cameraGallery()
{
    CameraGallery *installed = installedGallery.load();
    return installed ? *installed : kitGallery;
}
