#include "camera/capture/gallerysync.h"

#include <cstring>
#include <exception>
#include <vector>

#include <QCoreApplication>
#include <QObject>

#include "camera/gallery.h"
#include "camera/kesaexcept.h"
#include "camera/kesautil.h"
#include "camera/kit/kesasdk.h"
#include "core/employee.h"
#include "services/datainterfaces.h"

namespace {

constexpr float kStartDistance = 3.0f;
constexpr float kAcceptDistance = 1.1f;
constexpr float kStrongDistance = 1.0f;

// GUI events run between enrolments; an identification asked for then must
// not start a second rebuild inside this one.
bool rebuilding = false;

class RebuildMark
{
public:
    RebuildMark() { rebuilding = true; }
    ~RebuildMark() { rebuilding = false; }
};

void rebuildGallery()
{
    KesaHandle handle = getCameraHandle();
    char **ids = nullptr;
    int count = 0;
    int value1 = 0;
    int value2 = 0;
    int result = Kesa_GetGalleryInfo(handle, &ids, &count, &value1, &value2);
    // An empty gallery is answered with its own code; it is no failure here,
    // or a fresh camera could never be opened.
    if (result != KESA_OK && result != KESA_GAL_EMPTY)
        throw KesaExcept(result, QObject::tr("Cannot initialize camera gallery : "));
    result = cameraGallery().removeEnrollee(nullptr);
    if (result != KESA_OK)
        throw KesaExcept(result, QObject::tr("Cannot clear existing camera gallery : "));

    try {
        std::vector<Employee> employees;
        employeeDB->getEmployees(-1, &employees);
        for (Employee &employee : employees) {
            addEmployeeToGallery(employee);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    } catch (...) {
        // A partial gallery would identify only some employees.
        cameraGallery().removeEnrollee(nullptr);
        throw;
    }
    setGalleryOutdated(false);
}

} // namespace

void syncGallery()
{
    if (isGalleryInSync())
        return;
    if (rebuilding)
        return;
    RebuildMark mark;
    rebuildGallery();
}

void reloadGallery()
{
    setGalleryOutdated(true);
    // Before a mode is applied there are no employees to load; the first
    // identification after that rebuilds the gallery.
    if (!employeeDB.get())
        return;
    syncGallery();
}

bool isGalleryRebuilding()
{
    return rebuilding;
}

std::string employeeIdOfEnrollee(const std::string &enrolleeId)
{
    const auto found = galleryEnrollees.find(enrolleeId);
    return found == galleryEnrollees.end() ? std::string() : found->second;
}

KesaMatch bestMatch(const KesaMatch *matches, int count)
{
    KesaMatch best{};
    best.distance = kStartDistance;
    if (!matches)
        return best;
    for (int i = 0; i < count; ++i) {
        if (matches[i].distance < best.distance)
            best = matches[i];
    }
    return best;
}

bool identifyEmployee(Employee *out, bool *weakMatch)
{
    bool ignoredWeak = false;
    bool &weak = weakMatch ? *weakMatch : ignoredWeak;
    weak = false;
    if (!out || rebuilding)
        return false;
    try {
        syncGallery();
        KesaMatch *matches = nullptr;
        int count = 0;
        if (Kesa_Identify(getCameraHandle(), kAcceptDistance, &matches, &count) != KESA_OK || count < 1)
            return false;
        const KesaMatch best = bestMatch(matches, count);
        if (best.distance > kAcceptDistance)
            return false;
        if (best.distance > kStrongDistance)
            weak = true;
        const std::string employeeId =
            employeeIdOfEnrollee(std::string(best.enrolleeId, strnlen(best.enrolleeId, sizeof best.enrolleeId)));
        if (employeeId.empty())
            return false;
        Employee found;
        employeeDB->getEmployee(employeeId, &found);
        // A stale entry: the employee was deleted or renumbered meanwhile.
        if (found.EmployeeID != employeeId)
            return false;
        *out = found;
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
