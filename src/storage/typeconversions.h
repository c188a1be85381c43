#pragma once

#include <soci/type-conversion-traits.h>
#include <soci/values.h>

#include "core/attendanceevent.h"
#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/employeeexception.h"
#include "core/employeeshift.h"
#include "core/employeestatus.h"
#include "core/exception.h"
#include "core/iristemplate.h"
#include "core/roundingrule.h"
#include "core/settinginfo.h"
#include "core/shift.h"

// Row conversions of the records: each binds its record by column name
// (":Name" placeholders on write, result columns on read).
//
// On read a NULL column gives the field's default; the few columns without a
// default (Employees.AutoID, EmployeeID, FirstName, LastName; Events.ID) make
// the read fail. On write the listed fields go as NULL (empty optional texts,
// IDs not stored yet) and every other field as its value. Times are copied
// as they are: the storage functions convert to and from UTC.
//
// Column classes follow the declared SQL types: a column computed by an
// expression has none and reads as text, so a statement feeding a conversion
// selects the table's own columns.

namespace soci {

template <>
struct type_conversion<Employee>
{
    typedef values base_type;
    // Password, HomePhone, CellPhone, EmergencyPhone, Email, Address and Salt
    // go NULL when empty; AutoID goes as 0, so a record bound for writing
    // comes back with AutoID 0 and fetches the number the database gave it.
    static void from_base(const values &v, indicator ind, Employee &e);
    static void to_base(const Employee &e, values &v, indicator &ind);
};

template <>
struct type_conversion<AttendanceEvent>
{
    typedef values base_type;
    // NULL IsActive reads 1; an empty Hash goes NULL.
    static void from_base(const values &v, indicator ind, AttendanceEvent &e);
    static void to_base(const AttendanceEvent &e, values &v, indicator &ind);
};

template <>
struct type_conversion<Department>
{
    typedef values base_type;
    // ID 0 goes NULL (the database assigns one); any other ID goes as it is.
    static void from_base(const values &v, indicator ind, Department &d);
    static void to_base(const Department &d, values &v, indicator &ind);
};

template <>
struct type_conversion<Bulletin>
{
    typedef values base_type;
    // An ID below 1 goes NULL. The target employees are not part of the row.
    static void from_base(const values &v, indicator ind, Bulletin &b);
    static void to_base(const Bulletin &b, values &v, indicator &ind);
};

template <>
struct type_conversion<IrisTemplate>
{
    typedef values base_type;
    // Read only; the bytes are read per template through a blob.
    static void from_base(const values &v, indicator ind, IrisTemplate &t);
};

template <>
struct type_conversion<EmployeeStatus>
{
    typedef values base_type;
    // Read only. An employee without events (NULL event columns) reads
    // EventType 1 (OUT), an all-zero EventTime and IsEdited 0.
    static void from_base(const values &v, indicator ind, EmployeeStatus &s);
};

template <>
struct type_conversion<Exception>
{
    typedef values base_type;
    // An ID below 1 goes NULL; NULL coefficients read 1.0.
    static void from_base(const values &v, indicator ind, Exception &e);
    static void to_base(const Exception &e, values &v, indicator &ind);
};

template <>
struct type_conversion<EmployeeException>
{
    typedef values base_type;
    // EmployeeID and the three copied names go NULL when empty.
    static void from_base(const values &v, indicator ind, EmployeeException &e);
    static void to_base(const EmployeeException &e, values &v, indicator &ind);
};

template <>
struct type_conversion<EmployeeShift>
{
    typedef values base_type;
    // EmployeeID and the three copied names go NULL when empty.
    static void from_base(const values &v, indicator ind, EmployeeShift &s);
    static void to_base(const EmployeeShift &s, values &v, indicator &ind);
};

template <>
struct type_conversion<Shift>
{
    typedef values base_type;
    // An ID below 1 goes NULL. RoundUpIn, RoundUpOut and the rules are not
    // part of the row and are left as they are.
    static void from_base(const values &v, indicator ind, Shift &s);
    static void to_base(const Shift &s, values &v, indicator &ind);
};

template <>
struct type_conversion<RoundingRule>
{
    typedef values base_type;
    // An ID below 1 goes NULL.
    static void from_base(const values &v, indicator ind, RoundingRule &r);
    static void to_base(const RoundingRule &r, values &v, indicator &ind);
};

template <>
struct type_conversion<SettingInfo>
{
    typedef values base_type;
    // No ID: a statement on the Settings row binds it separately.
    static void from_base(const values &v, indicator ind, SettingInfo &s);
    static void to_base(const SettingInfo &s, values &v, indicator &ind);
};

} // namespace soci
