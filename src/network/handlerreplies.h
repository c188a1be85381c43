#pragma once

#include <memory>

#include "core/employee.h"
#include "network/trackermessage.h"

// Helpers the server's handlers share.

// An empty reply of type to request, with its reference.
std::unique_ptr<TrackerMessage> replyTo(const TrackerMessage &request, int type);

// Turns a reply into the NACK of type carrying code, dropping what the
// reply body held.
void turnIntoNack(TrackerMessage &reply, int type, unsigned code);

// An employee who may not check in by password travels without the
// password digest.
void hideUnusedPassword(Employee &employee);
// Writes an employee as the stations get it (hideUnusedPassword first).
void writeEmployeeForStation(TrackerMessage &message, Employee &employee);
