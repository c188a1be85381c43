#pragma once

#include <cstdint>
#include <vector>

#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"

class TrackerMessage;

// Reads the company data a station receives (GET_DB_REQUEST_ACK and
// CHANGE_SERVER_DB_CMD: the departments, the employees, the bulletins for
// everybody) record by record, as far as the bytes that have arrived go, so
// that a company of hundreds of megabytes is read while it arrives, in
// small steps between the GUI's events, and its bytes are freed as they are
// read.
//
//     reader.readAvailable(pending);   // after each read off the socket
//     ...
//     reader.finish(complete);         // the whole message is there
class CompanyReader
{
public:
    // Reads every whole record among the message's unread bytes. Throws
    // what the record readers throw; the reader then reads no more and
    // finish reports the failure.
    void readAvailable(TrackerMessage &message);

    // Reads the rest of the complete message and puts the company into the
    // station's caches, as far as it was read: the departments, then the
    // employees, then the bulletins, each list whole or not at all. Only a
    // company read to its end is announced (bulletins, status, GUI) and
    // outdates the camera's gallery; otherwise the failure is thrown.
    void finish(TrackerMessage &message);

private:
    enum class Part { Departments, Employees, Bulletins, Done };

    // The next record of the current part when its bytes are all there.
    bool readRecord(TrackerMessage &message, bool complete);
    bool readCount(TrackerMessage &message, bool complete);
    void apply();

    Part m_part = Part::Departments;
    std::int32_t m_left = -1; // records of the part still to read; -1 before its count
    unsigned m_failure = 0;
    std::vector<Department> m_departments;
    std::vector<Employee> m_employees;
    std::vector<Bulletin> m_bulletins;
};
