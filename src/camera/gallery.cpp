/*
 * Links the camera's gallery to employees. enrolleeId names an employee's enrollee from its
 * AutoID, and add and remove enrol or drop that enrollee through cameraGallery(). galleryEnrollees
 * maps each enrollee name back to an EmployeeID for identification, and galleryInSync is an atomic
 * flag that setGalleryOutdated sets and isGalleryInSync reads.
 */
#include "camera/gallery.h"

#include <atomic>
#include <string>
#include <vector>

#include "core/employee.h"
#include "core/iristemplate.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "camera/kit/kesatypes.h"

std::map<std::string, std::string> galleryEnrollees;

namespace {

std::atomic<bool> galleryInSync{false};

} // namespace

std::string enrolleeId(int autoId)
{
    // Zero-padded as text, so an unknown AutoID (-1) gives "enrollee0-1",
    // which the camera refuses.
    std::string digits = std::to_string(autoId);
    // Examples: 5 gives "enrollee005", 42 gives "enrollee042", and 1234 gives "enrollee1234".
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    return "enrollee" + digits;
}

void addEmployeeToGallery(Employee &employee)
{
    // A record holding no templates has them loaded before enrolment.
    if (employee.templateCount() == 0)
        employee.loadTemplates();

    const std::string enrollee = enrolleeId(employee.getAutoID());
    std::vector<IrisTemplate> templates;
    employee.getTemplates(&templates);

    CameraGallery &camera = cameraGallery();
    for (const IrisTemplate &irisTemplate : templates) {
        if (camera.enrollTemplate(enrollee.c_str(), irisTemplate) != KESA_OK) {
            // Half an enrolment would identify the employee by some irises
            // only; take back what went in.
            camera.removeEnrollee(enrollee.c_str());
            throw RetExcept(VKR_ENROLL_FAILED);
        }
    }
    // The map entry is written only after every template went in, so a failed enrolment leaves no
    // new mapping.
    galleryEnrollees[enrollee] = employee.EmployeeID;
}

int removeEmployeeFromGallery(Employee &employee)
{
    const std::string enrollee = enrolleeId(employee.getAutoID());
    const int result = cameraGallery().removeEnrollee(enrollee.c_str());
    // An enrollee that is already absent counts as removed.
    if (result == KESA_OK || result == KESA_GAL_ID_NOT_EXIST)
        return VKR_OK;
    return VKR_UNENROLL_FAILED;
}

void renameGalleryEmployee(const std::string &oldId, const std::string &newId)
{
    for (auto &entry : galleryEnrollees) {
        if (entry.second == oldId)
            entry.second = newId;
    }
}

void setGalleryOutdated(bool outdated)
{
    galleryInSync.store(!outdated);
}

bool isGalleryInSync()
{
    return galleryInSync.load();
}
