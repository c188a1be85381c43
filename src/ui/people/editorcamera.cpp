/*
 * Links the employee editor to the camera: marking whom captured irises belong to goes straight to
 * setEnrollingEmployee, and the camera's device-not-found text is fetched and translated in the
 * editor's context.
 */
#include "ui/people/editorcamera.h"

#include "camera/kesautil.h"
#include "camera/kiterrortext.h"
#include "ui/people/editortext.h"

namespace {

constexpr int kitDeviceNotFound = 0x2;

} // namespace

void markEnrollingEmployee(bool isNewEmployee, const std::string &employeeId)
{
    setEnrollingEmployee(isNewEmployee, employeeId);
}

QString deviceNotFoundText()
{
    return editorText(kitErrorText(kitDeviceNotFound));
}
