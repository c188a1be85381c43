#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include <QByteArray>
#include <QDate>

#include "core/employee.h"
#include "fakecameragallery.h"
#include "iristemplates.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "syntheticcompany.h"

// A made-up company at full record size, for the benchmarks of what the
// server sends its stations.

// Noise, as a photo file is to any compression; four bytes a draw.
inline QByteArray randomBytes(std::mt19937 &random, int length)
{
    QByteArray bytes(length, '\0');
    for (int at = 0; at < length; at += 4) {
        const std::uint32_t word = random();
        std::memcpy(bytes.data() + at, &word, size_t(std::min(4, length - at)));
    }
    return bytes;
}

// Fills the database the pool is on (in stand-alone mode, which it leaves
// set): that many employees in ten departments with one week of events, each
// with two iris templates of templateBytes and a photo of photoBytes, all
// random.
inline SyntheticCompany fillIrisPhotoCompany(int employees, int templateBytes, int photoBytes)
{
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    SyntheticCompanyOptions options;
    options.employees = employees;
    options.departments = 10;
    options.firstDay = QDate(2024, 6, 3);
    options.lastDay = QDate(2024, 6, 7);
    SyntheticCompany company = fillSyntheticCompany(options);
    FakeCameraGallery gallery;
    std::mt19937 random{unsigned(employees)};
    for (const std::string &employeeId : company.employeeIds) {
        Employee employee;
        employeeDB->getEmployee(employeeId, &employee);
        employee.setTemplates({templateOf(randomBytes(random, templateBytes), 0),
                               templateOf(randomBytes(random, templateBytes), 1)});
        const QByteArray photo = randomBytes(random, photoBytes);
        employee.setAvatarBytes(photo.constData(), int(photo.size()));
        employeeDB->updateEmployee(&employee, 4 | 8);
    }
    return company;
}
