#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "camera/gallery.h"
#include "camera/kit/kesatypes.h"
#include "core/iristemplate.h"

// A camera gallery in memory that records every call. refuseEnrolment(n)
// makes the n-th enrolment call (counted from 1) fail; installs itself as the
// open camera for its lifetime.
class FakeCameraGallery : public CameraGallery
{
public:
    struct Enrolment
    {
        std::string enrollee;
        int eyeSide;
        int length;
    };

    FakeCameraGallery() { setCameraGallery(this); }
    ~FakeCameraGallery() override { setCameraGallery(nullptr); }

    FakeCameraGallery(const FakeCameraGallery &) = delete;
    FakeCameraGallery &operator=(const FakeCameraGallery &) = delete;

    void refuseEnrolment(int n, int result = 1)
    {
        m_refusedCall = n;
        m_refusal = result;
    }
    void failRemoval(int result) { m_removalFailure = result; }

    int enrollTemplate(const char *enrolleeId, const IrisTemplate &irisTemplate) override
    {
        ++m_enrolCalls;
        enrolments.push_back({enrolleeId, irisTemplate.EyeSide, irisTemplate.data.length});
        if (m_enrolCalls == m_refusedCall)
            return m_refusal;
        enrollees[enrolleeId] += 1;
        return KESA_OK;
    }

    int removeEnrollee(const char *enrolleeId) override
    {
        removals.push_back(enrolleeId ? enrolleeId : "<all>");
        if (m_removalFailure != KESA_OK)
            return m_removalFailure;
        if (!enrolleeId) {
            enrollees.clear();
            return KESA_OK;
        }
        return enrollees.erase(enrolleeId) ? KESA_OK : KESA_GAL_ID_NOT_EXIST;
    }

    // Every enrolment call in order, refused ones included.
    std::vector<Enrolment> enrolments;
    // Every removal call in order; "<all>" for a removal of every enrollee.
    std::vector<std::string> removals;
    // Enrollees held now, with their number of templates.
    std::map<std::string, int> enrollees;

private:
    int m_enrolCalls = 0;
    int m_refusedCall = 0;
    int m_refusal = 1;
    int m_removalFailure = KESA_OK;
};
