#pragma once

#include <map>
#include <string>

#include <QVector>

#include "camera/cameragallery.h"
#include "camera/kesakit.h"

class Employee;

// Which employee each enrollee of the camera's gallery belongs to:
// enrollee name -> EmployeeID. Identification looks enrollees up here.
extern std::map<std::string, std::string> galleryEnrollees;

// The employee being enrolled, for the duplicate check at the end of a
// capture, and whether that employee is new.
extern std::string enrollingEmployeeId;
extern bool enrollingIsNew;

// Colour table for 8-bit indexed camera images, as QRgb values (QRgb is
// unsigned int; spelled out so this library needs no QtGui).
extern QVector<unsigned int> cameraColorTable;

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
