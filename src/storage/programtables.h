#pragma once

// The tables every database of this program holds, as the installed
// database makes them. A new database is emptied in this order.
inline constexpr const char *programTableNames[] = {
    "Admin",     "Avatars",   "Bulletins",     "Departments",   "EmployeeBulletin",  "Employees", "Events",
    "Settings",  "Templates", "RoundingRules", "EmployeeShift", "EmployeeException", "Shifts",    "Exceptions",
};
