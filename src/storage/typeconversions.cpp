/*
 * Maps each record type to and from a soci values row by column name, for statements that bind
 * whole records. Reads go through small helpers that give soci a default for a NULL column (a
 * given number, empty text, an all-zero tm), while a plain get with no default throws on NULL.
 * Writes set each field under its column name and pass optional texts and unstored IDs with a null
 * indicator. Every to_base marks the record itself as present. The unnamed-namespace helpers and
 * their constant defaults are shared by every conversion below.
 */
#include "storage/typeconversions.h"

#include "storage/statementrows.h"

#include <ctime>
#include <string>

namespace soci {

namespace {

// Defaults handed to values::get when a column is NULL; a stored value is returned as stored.
const std::tm zeroTm{};
const std::string noText;

// The NULL default is chosen per column: most read 0, while AttendanceEvent.IsActive,
// SettingInfo.AllowSysClockChanged and EmployeeStatus.EventType read 1.
int readInt(const values &v, const char *column, int nullValue)
{
    return v.get<int>(column, nullValue);
}

std::string readText(const values &v, const char *column)
{
    return v.get<std::string>(column, noText);
}

std::tm readTime(const values &v, const char *column)
{
    return v.get<std::tm>(column, zeroTm);
}

// Example: an empty Email is bound with i_null, so the column stores NULL, and readText gives
// empty text for it again, so the field round-trips.
void setOptionalText(values &v, const char *column, const std::string &text)
{
    v.set(column, text, nullWhenEmpty(text));
}

// A NULL ID leaves the database to number the row; each caller decides storedYet by its own test
// of the record's ID.
void setId(values &v, int id, bool storedYet)
{
    v.set("ID", id, storedYet ? i_ok : i_null);
}

} // namespace

void type_conversion<Employee>::from_base(const values &v, indicator, Employee &e)
{
    // These four go through get with no default, so a NULL in any of them throws from soci instead
    // of giving an empty field.
    e.AutoID = v.get<int>("AutoID");
    e.EmployeeID = v.get<std::string>("EmployeeID");
    e.FirstName = v.get<std::string>("FirstName");
    e.LastName = v.get<std::string>("LastName");
    e.Password = readText(v, "Password");
    e.Birthday = readTime(v, "Birthday");
    e.StartedDay = readTime(v, "StartedDay");
    e.IsActive = readInt(v, "IsActive", 0);
    e.HomePhone = readText(v, "HomePhone");
    e.CellPhone = readText(v, "CellPhone");
    e.EmergencyPhone = readText(v, "EmergencyPhone");
    e.Email = readText(v, "Email");
    e.Address = readText(v, "Address");
    e.DeptID = readInt(v, "DeptID", 0);
    e.Salt = readText(v, "Salt");
    e.UsePassw = readInt(v, "UsePassw", 0);
    // IsWorking is both read here and written by to_base, so a record bound for writing carries
    // the value it was read with.
    e.IsWorking = readInt(v, "IsWorking", 0);
}

void type_conversion<Employee>::to_base(const Employee &e, values &v, indicator &ind)
{
    v.set("AutoID", 0);
    v.set("EmployeeID", e.EmployeeID);
    v.set("FirstName", e.FirstName);
    v.set("LastName", e.LastName);
    setOptionalText(v, "Password", e.Password);
    v.set("Birthday", e.Birthday);
    v.set("StartedDay", e.StartedDay);
    v.set("IsActive", e.IsActive);
    setOptionalText(v, "HomePhone", e.HomePhone);
    setOptionalText(v, "CellPhone", e.CellPhone);
    setOptionalText(v, "EmergencyPhone", e.EmergencyPhone);
    setOptionalText(v, "Email", e.Email);
    setOptionalText(v, "Address", e.Address);
    v.set("DeptID", e.DeptID);
    setOptionalText(v, "Salt", e.Salt);
    v.set("UsePassw", e.UsePassw);
    v.set("IsWorking", e.IsWorking);
    // i_ok marks the record as a whole as present; single columns carry the indicators set above.
    ind = i_ok;
}

void type_conversion<AttendanceEvent>::from_base(const values &v, indicator, AttendanceEvent &e)
{
    e.ID = v.get<int>("ID");
    e.EventTime = readTime(v, "EventTime");
    e.EventType = readInt(v, "EventType", 0);
    e.Hash = readText(v, "Hash");
    e.EmployeeID = readText(v, "EmployeeID");
    e.IsEdited = readInt(v, "IsEdited", 0);
    e.EmployeeName = readText(v, "EmployeeName");
    e.DeptName = readText(v, "DeptName");
    e.IsActive = readInt(v, "IsActive", 1);
}

void type_conversion<AttendanceEvent>::to_base(const AttendanceEvent &e, values &v, indicator &ind)
{
    v.set("ID", e.ID);
    v.set("EventTime", e.EventTime);
    v.set("EventType", e.EventType);
    // Only Hash is optional here: an empty EmployeeName or DeptName is bound as empty text, so
    // those columns store '' where Hash would store NULL.
    setOptionalText(v, "Hash", e.Hash);
    v.set("EmployeeID", e.EmployeeID);
    v.set("IsEdited", e.IsEdited);
    v.set("EmployeeName", e.EmployeeName);
    v.set("DeptName", e.DeptName);
    v.set("IsActive", e.IsActive);
    ind = i_ok;
}

void type_conversion<Department>::from_base(const values &v, indicator, Department &d)
{
    // A NULL ID reads 0, the same value to_base treats as not yet stored, so such a record written
    // back gets a fresh number.
    d.ID = readInt(v, "ID", 0);
    d.DeptName = readText(v, "DeptName");
    d.Description = readText(v, "Description");
}

void type_conversion<Department>::to_base(const Department &d, values &v, indicator &ind)
{
    // Department tests ID != 0 where the other records test ID >= 1: a Department ID of -1 goes as
    // -1, while a Bulletin ID of -1 goes NULL.
    setId(v, d.ID, d.ID != 0);
    v.set("DeptName", d.DeptName);
    v.set("Description", d.Description);
    ind = i_ok;
}

void type_conversion<Bulletin>::from_base(const values &v, indicator, Bulletin &b)
{
    b.ID = readInt(v, "ID", 0);
    b.Title = readText(v, "Title");
    b.Content = readText(v, "Content");
    b.CreatedDate = readTime(v, "CreatedDate");
    b.IsImportant = readInt(v, "IsImportant", 0);
    b.IsActive = readInt(v, "IsActive", 0);
    b.Target = readInt(v, "Target", 0);
    b.DeptID = readInt(v, "DeptID", 0);
    b.StartDate = readTime(v, "StartDate");
    b.EndDate = readTime(v, "EndDate");
}

void type_conversion<Bulletin>::to_base(const Bulletin &b, values &v, indicator &ind)
{
    setId(v, b.ID, b.ID >= 1);
    v.set("Title", b.Title);
    v.set("Content", b.Content);
    v.set("CreatedDate", b.CreatedDate);
    v.set("IsImportant", b.IsImportant);
    v.set("IsActive", b.IsActive);
    v.set("Target", b.Target);
    v.set("DeptID", b.DeptID);
    // Times have no indicator: a NULL StartDate read as an all-zero tm is written back as that tm
    // value, not as NULL.
    v.set("StartDate", b.StartDate);
    v.set("EndDate", b.EndDate);
    ind = i_ok;
}

void type_conversion<IrisTemplate>::from_base(const values &v, indicator, IrisTemplate &t)
{
    t.ID = readInt(v, "ID", 0);
    t.EmployeeID = readText(v, "EmployeeID");
    // Only the ID, owner and eye side are read; no template bytes pass through this conversion.
    t.EyeSide = readInt(v, "EyeSide", 0);
}

void type_conversion<EmployeeStatus>::from_base(const values &v, indicator, EmployeeStatus &s)
{
    s.EmployeeID = readText(v, "EmployeeID");
    s.FirstName = readText(v, "FirstName");
    s.LastName = readText(v, "LastName");
    s.DeptName = readText(v, "DeptName");
    // Each event column has its own default, so a status with no event reads as OUT at an all-zero
    // time, not edited.
    s.EventType = readInt(v, "EventType", 1);
    s.EventTime = readTime(v, "EventTime");
    s.IsEdited = readInt(v, "IsEdited", 0);
}

void type_conversion<Exception>::from_base(const values &v, indicator, Exception &e)
{
    e.ID = readInt(v, "ID", 0);
    e.Name = readText(v, "Name");
    e.Paid = readTime(v, "Paid");
    // The coefficients use get<double> directly because readInt covers only int columns.
    e.PaidCoefficient = v.get<double>("PaidCoefficient", 1.0);
    e.WorkCoefficient = v.get<double>("WorkCoefficient", 1.0);
    e.IsOvertimePaid = readInt(v, "IsOvertimePaid", 0);
    e.IsOvertimeWork = readInt(v, "IsOvertimeWork", 0);
}

void type_conversion<Exception>::to_base(const Exception &e, values &v, indicator &ind)
{
    setId(v, e.ID, e.ID >= 1);
    v.set("Name", e.Name);
    v.set("Paid", e.Paid);
    v.set("PaidCoefficient", e.PaidCoefficient);
    v.set("WorkCoefficient", e.WorkCoefficient);
    v.set("IsOvertimePaid", e.IsOvertimePaid);
    v.set("IsOvertimeWork", e.IsOvertimeWork);
    ind = i_ok;
}

void type_conversion<EmployeeException>::from_base(const values &v, indicator, EmployeeException &e)
{
    e.EmployeeID = readText(v, "EmployeeID");
    e.ExceptionID = readInt(v, "ExceptionID", 0);
    e.FromDate = readTime(v, "FromDate");
    e.ToDate = readTime(v, "ToDate");
    e.DayOfWeek = readInt(v, "DayOfWeek", 0);
    e.ExceptionName = readText(v, "ExceptionName");
    e.EmployeeName = readText(v, "EmployeeName");
    e.DepartmentName = readText(v, "DepartmentName");
}

void type_conversion<EmployeeException>::to_base(const EmployeeException &e, values &v, indicator &ind)
{
    // EmployeeID reads empty when NULL and goes NULL when empty, so an exception with no employee
    // round-trips.
    setOptionalText(v, "EmployeeID", e.EmployeeID);
    v.set("ExceptionID", e.ExceptionID);
    v.set("FromDate", e.FromDate);
    v.set("ToDate", e.ToDate);
    v.set("DayOfWeek", e.DayOfWeek);
    // The three names are optional like EmployeeID: each empty one is bound as NULL.
    setOptionalText(v, "ExceptionName", e.ExceptionName);
    setOptionalText(v, "EmployeeName", e.EmployeeName);
    setOptionalText(v, "DepartmentName", e.DepartmentName);
    ind = i_ok;
}

void type_conversion<EmployeeShift>::from_base(const values &v, indicator, EmployeeShift &s)
{
    s.EmployeeID = readText(v, "EmployeeID");
    s.ShiftID = readInt(v, "ShiftID", 0);
    s.FromDate = readTime(v, "FromDate");
    s.ToDate = readTime(v, "ToDate");
    s.DayOfWeek = readInt(v, "DayOfWeek", 0);
    s.Enabled = readInt(v, "Enabled", 0);
    s.IsDefault = readInt(v, "IsDefault", 0);
    s.ShiftName = readText(v, "ShiftName");
    s.EmployeeName = readText(v, "EmployeeName");
    // StartShift and EndShift read as all-zero tm when NULL, like the dates above.
    s.StartShift = readTime(v, "StartShift");
    s.EndShift = readTime(v, "EndShift");
    s.DepartmentName = readText(v, "DepartmentName");
}

void type_conversion<EmployeeShift>::to_base(const EmployeeShift &s, values &v, indicator &ind)
{
    // As with EmployeeException, EmployeeID and the copied names go NULL when empty and read back
    // empty.
    setOptionalText(v, "EmployeeID", s.EmployeeID);
    v.set("ShiftID", s.ShiftID);
    v.set("FromDate", s.FromDate);
    v.set("ToDate", s.ToDate);
    v.set("DayOfWeek", s.DayOfWeek);
    v.set("Enabled", s.Enabled);
    v.set("IsDefault", s.IsDefault);
    setOptionalText(v, "ShiftName", s.ShiftName);
    setOptionalText(v, "EmployeeName", s.EmployeeName);
    v.set("StartShift", s.StartShift);
    v.set("EndShift", s.EndShift);
    setOptionalText(v, "DepartmentName", s.DepartmentName);
    ind = i_ok;
}

void type_conversion<Shift>::from_base(const values &v, indicator, Shift &s)
{
    s.ID = readInt(v, "ID", 0);
    s.Name = readText(v, "Name");
    s.Start = readTime(v, "Start");
    s.End = readTime(v, "End");
    // Min, Max and MinOfBreak are times like Start and End; each NULL one reads as an all-zero tm.
    s.Min = readTime(v, "Min");
    s.Max = readTime(v, "Max");
    s.BreakDeduction = readInt(v, "BreakDeduction", 0);
    s.MinOfBreak = readTime(v, "MinOfBreak");
    s.RoundTo = readInt(v, "RoundTo", 0);
    s.RoundDownIn = readInt(v, "RoundDownIn", 0);
    s.RoundDownOut = readInt(v, "RoundDownOut", 0);
    // RoundUpIn and RoundUpOut are not read here, so they keep whatever the record held before.
    s.DeptID = readInt(v, "DeptID", 0);
}

void type_conversion<Shift>::to_base(const Shift &s, values &v, indicator &ind)
{
    setId(v, s.ID, s.ID >= 1);
    v.set("Name", s.Name);
    v.set("Start", s.Start);
    v.set("End", s.End);
    v.set("Min", s.Min);
    v.set("Max", s.Max);
    v.set("BreakDeduction", s.BreakDeduction);
    v.set("MinOfBreak", s.MinOfBreak);
    v.set("RoundTo", s.RoundTo);
    v.set("RoundDownIn", s.RoundDownIn);
    v.set("RoundDownOut", s.RoundDownOut);
    v.set("DeptID", s.DeptID);
    ind = i_ok;
}

void type_conversion<RoundingRule>::from_base(const values &v, indicator, RoundingRule &r)
{
    r.ID = readInt(v, "ID", 0);
    r.FromTime = readTime(v, "FromTime");
    r.ToTime = readTime(v, "ToTime");
    // FromTime, ToTime and Rounded are all times and read all-zero when NULL.
    r.Rounded = readTime(v, "Rounded");
    r.ShiftType = readInt(v, "ShiftType", 0);
    r.ShiftID = readInt(v, "ShiftID", 0);
}

void type_conversion<RoundingRule>::to_base(const RoundingRule &r, values &v, indicator &ind)
{
    setId(v, r.ID, r.ID >= 1);
    v.set("FromTime", r.FromTime);
    v.set("ToTime", r.ToTime);
    v.set("Rounded", r.Rounded);
    v.set("ShiftType", r.ShiftType);
    v.set("ShiftID", r.ShiftID);
    ind = i_ok;
}

void type_conversion<SettingInfo>::from_base(const values &v, indicator, SettingInfo &s)
{
    s.StatusHeader = readText(v, "StatusHeader");
    s.StatusFooter = readText(v, "StatusFooter");
    s.TrackingHeader = readText(v, "TrackingHeader");
    s.TrackingFooter = readText(v, "TrackingFooter");
    s.WorkedHourHeader = readText(v, "WorkedHourHeader");
    s.WorkedHourFooter = readText(v, "WorkedHourFooter");
    s.AllowSysClockChanged = readInt(v, "AllowSysClockChanged", 1);
}

void type_conversion<SettingInfo>::to_base(const SettingInfo &s, values &v, indicator &ind)
{
    // The header and footer texts go as they are, so an empty one is stored as '' rather than
    // NULL, unlike the optional texts above.
    v.set("StatusHeader", s.StatusHeader);
    v.set("StatusFooter", s.StatusFooter);
    v.set("TrackingHeader", s.TrackingHeader);
    v.set("TrackingFooter", s.TrackingFooter);
    v.set("WorkedHourHeader", s.WorkedHourHeader);
    v.set("WorkedHourFooter", s.WorkedHourFooter);
    v.set("AllowSysClockChanged", s.AllowSysClockChanged);
    ind = i_ok;
}

} // namespace soci
