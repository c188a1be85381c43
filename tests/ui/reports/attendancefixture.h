#pragma once

#include <string>

#include <QDir>
#include <QStandardPaths>

#include "../../services/schedulefixtures.h"
#include "core/settings.h"
#include "rawsettings.h"

// The settings file of one test case in the test's own configuration
// folder, loaded into the settings globals; extraLines are further
// "Key=value" lines of the file.
inline bool loadTestSettings(const QString &caseName, bool shifts, const QString &language = "system",
                             const QByteArray &extraLines = QByteArray())
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" + caseName;
    if (!QDir().mkpath(folder))
        return false;
    const QString path = folder + "/settings.ini";
    const QByteArray text = "[General]\nUsingShift=" + QByteArray(shifts ? "true" : "false") + "\nLanguage="
        + language.toUtf8() + "\n" + extraLines;
    if (!writeAll(path, text))
        return false;
    loadSettings(path.toStdString());
    return true;
}

// Sales: E1 (a normal pair, an edited pair, an absence day) and E2 (an IN
// without OUT, a pair longer than a day); no department: E3 (a pair outside
// any shift). E1 works the day shift, 08:00 to 17:00, in the week of
// March 6, 2023.
inline void storeAttendanceCompany()
{
    const int sales = storeDepartment("Sales");
    storeEmployee("E1", sales);
    storeEmployee("E2", sales);
    storeEmployee("E3");
    const Shift day = storeShift(makeShift("Day", {8, 17, 6, 19}));
    const QDate monday(2023, 3, 6);
    for (int d = 0; d < 5; ++d)
        storeAssignment(assignment("E1", day, monday, monday.addDays(4), d + 1));
    const Exception training = storeKind("Training", 4, 0, 1.5, 1.0);
    insertEmployeeExceptions({absenceAssignment("E1", training, QDate(2023, 3, 8), QDate(2023, 3, 8), 3)});

    storeEvent("E1", makeTm(2023, 3, 6, 8, 0), 0, "Sales");
    storeEvent("E1", makeTm(2023, 3, 6, 17, 0), 1, "Sales");
    storeEvent("E1", makeTm(2023, 3, 7, 8, 0), 0, "Sales", true);
    storeEvent("E1", makeTm(2023, 3, 7, 16, 30), 1, "Sales", true);
    storeEvent("E2", makeTm(2023, 3, 6, 9, 0), 0, "Sales");
    storeEvent("E2", makeTm(2023, 3, 7, 8, 0), 0, "Sales");
    storeEvent("E2", makeTm(2023, 3, 8, 10, 0), 1, "Sales");
    storeEvent("E3", makeTm(2023, 3, 6, 20, 0), 0, "Other");
    storeEvent("E3", makeTm(2023, 3, 6, 22, 0), 1, "Other");
}
