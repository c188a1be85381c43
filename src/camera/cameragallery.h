#pragma once

class IrisTemplate;

// The on-device gallery of the open camera: the enrolled templates that the
// camera identifies irises against. The camera kit drives the real one on
// getCameraHandle(); tests install a fake with setCameraGallery.
class CameraGallery
{
public:
    virtual ~CameraGallery() = default;

    // Enrolls one template under the enrollee name. Returns a kit result,
    // KESA_OK on success.
    virtual int enrollTemplate(const char *enrolleeId, const IrisTemplate &irisTemplate) = 0;

    // Removes the enrollee's templates, or every enrollee when enrolleeId is
    // null. Returns a kit result: KESA_OK, or KESA_GAL_ID_NOT_EXIST for an
    // unknown name.
    virtual int removeEnrollee(const char *enrolleeId) = 0;
};

// Installs gallery in place of the open camera's; null goes back to the
// camera. The gallery is not owned and must outlive its installation.
void setCameraGallery(CameraGallery *gallery);

// The installed gallery, else the one of the camera on getCameraHandle().
CameraGallery &cameraGallery();
