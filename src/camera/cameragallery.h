#pragma once

class IrisTemplate;

// The on-device gallery of an open camera: the enrolled templates that the
// camera identifies irises against. The device kit drives the real one;
// tests install a fake with setCameraGallery.
class CameraGallery
{
public:
    virtual ~CameraGallery() = default;

    // Enrolls one template under the enrollee name. Returns a kit result,
    // KESA_OK on success.
    virtual int enrollTemplate(const char *enrolleeId, const IrisTemplate &irisTemplate) = 0;

    // Removes the enrollee's templates, or every enrollee when enrolleeId is
    // null. Returns a kit result: KESA_OK, or KESA_ENROLLEE_NOT_FOUND for an
    // unknown name.
    virtual int removeEnrollee(const char *enrolleeId) = 0;
};
