#pragma once

#include <map>
#include <string>

#include "camera/cameragallery.h"
#include "camera/kesautil.h"

class Employee;

// Which employee each enrollee of the camera's gallery belongs to:
// enrollee name -> EmployeeID. Identification looks enrollees up here.
extern std::map<std::string, std::string> galleryEnrollees;

// The gallery name of an employee: "enrollee" and the AutoID with at least
// three digits ("enrollee007").
std::string enrolleeId(int autoId);

// Enrolls every template of the employee (the stored ones when the record
// holds none) under its enrollee name and records the enrollee. When the
// camera refuses one, the enrollee is removed again and RetExcept
// VKR_ENROLL_FAILED is thrown.
void addEmployeeToGallery(Employee &employee);

// Removes the employee's enrollee from the camera. Returns 0 when it is gone
// or was never there, VKR_UNENROLL_FAILED otherwise; throws nothing itself.
// The galleryEnrollees entry stays.
int removeEmployeeFromGallery(Employee &employee);

// Points every galleryEnrollees entry of oldId at newId. Takes no lock: the
// caller (the employee ID change) runs under the database lock.
void renameGalleryEmployee(const std::string &oldId, const std::string &newId);

// Marks the gallery as out of step with the stored templates; the next
// synchronisation before an identification rebuilds it.
void setGalleryOutdated(bool outdated);
bool isGalleryInSync();
