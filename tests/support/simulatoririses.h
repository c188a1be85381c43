#pragma once

#include <string>
#include <vector>

// Gives stored employees iris templates in the camera simulator's format:
// both eyes, the subject being the EmployeeID, so that presenting that
// subject to the simulator identifies the employee. Writes straight into
// the database the connection pool is on, in one transaction; the camera's
// gallery is not touched.
void giveSimulatorIrises(const std::vector<std::string> &employeeIds);
