#pragma once

#include <string>

#include "camera/kit/kesatypes.h"

class Employee;

// Rebuilds the camera's gallery from every stored employee unless it is in
// step already. Throws KesaExcept when the camera's gallery cannot be asked
// or emptied, and what an enrolment throws; the camera's gallery is then
// left empty and the next call tries again.
void syncGallery();

// Forgets that the gallery is in step and rebuilds it: the hook run after
// every camera open.
void reloadGallery();

// The EmployeeID recorded for an enrollee; empty when it is unknown.
std::string employeeIdOfEnrollee(const std::string &enrolleeId);

// The entry with the smallest distance below 3.0, the first of equals; an
// all-zero match at 3.0 when there is none.
KesaMatch bestMatch(const KesaMatch *matches, int count);

// Identifies the iris of the camera's last capture. True with the employee
// in *out when the best match is within 1.1; *weakMatch tells a match above
// 1.0. False when nothing matches, the camera fails, the enrollee no longer
// leads to a stored employee, or a rebuild of the gallery is running.
bool identifyEmployee(Employee *out, bool *weakMatch);

// Whether a gallery rebuild is running (it lets GUI events through).
bool isGalleryRebuilding();
