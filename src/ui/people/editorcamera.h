#pragma once

#include <string>

#include <QString>

// What the employee editor needs of the camera besides its capture panel.

// Tells the capture-time duplicate check whom the captured irises belong to.
void markEnrollingEmployee(bool isNewEmployee, const std::string &employeeId);

// The camera's translated device-not-found text, which the editor never
// shows in its error line.
QString deviceNotFoundText();
