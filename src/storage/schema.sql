-- The tables of a Kestravion database. The build turns this file into
-- default.sqlite, the database that is installed with the program; the
-- program itself creates no tables.
--
-- Declared types matter: the database library derives a column's value class
-- from them ("date"/"time" date-time, "int" integer, "float"/"double" real,
-- "text"/"char" text). BIGINT would read as a 64-bit integer, which the row
-- conversions do not accept.

PRAGMA foreign_keys = ON;

BEGIN;

CREATE TABLE Admin (
    ID INTEGER PRIMARY KEY,
    Password TEXT
);

CREATE TABLE Departments (
    ID INTEGER PRIMARY KEY,
    DeptName TEXT UNIQUE,
    Description TEXT
);

-- AUTOINCREMENT: the AutoID names the employee's enrollee in the camera's
-- gallery, so a deleted employee's number must never go to a new one.
CREATE TABLE Employees (
    AutoID INTEGER PRIMARY KEY AUTOINCREMENT,
    EmployeeID TEXT UNIQUE,
    FirstName TEXT,
    LastName TEXT,
    Password TEXT,
    Birthday DATETIME,
    StartedDay DATETIME,
    IsActive INTEGER,
    HomePhone TEXT,
    CellPhone TEXT,
    EmergencyPhone TEXT,
    Email TEXT,
    Address TEXT,
    DeptID INTEGER,
    Salt TEXT,
    UsePassw INTEGER,
    IsWorking INTEGER
);

-- An employee's photo, templates, assignments and bulletin targets follow a
-- change of the EmployeeID and go with the employee.
CREATE TABLE Avatars (
    EmployeeID TEXT UNIQUE
        REFERENCES Employees(EmployeeID) ON UPDATE CASCADE ON DELETE CASCADE,
    Data BLOB
);

-- One template per eye: re-enrolling an eye replaces the stored one.
CREATE TABLE Templates (
    ID INTEGER PRIMARY KEY,
    EmployeeID TEXT
        REFERENCES Employees(EmployeeID) ON UPDATE CASCADE ON DELETE CASCADE,
    Data BLOB,
    EyeSide INTEGER,
    UNIQUE (EmployeeID, EyeSide)
);

-- Events keep no key to Employees: the attendance history stays.
CREATE TABLE Events (
    ID INTEGER PRIMARY KEY,
    EventTime DATETIME,
    EventType INTEGER,
    Hash TEXT,
    EmployeeID TEXT,
    IsEdited INTEGER,
    EmployeeName TEXT,
    DeptName TEXT,
    IsActive INTEGER
);

CREATE TABLE Bulletins (
    ID INTEGER PRIMARY KEY,
    Title TEXT,
    Content TEXT,
    CreatedDate DATETIME,
    IsImportant INTEGER,
    IsActive INTEGER,
    Target INTEGER,
    DeptID INTEGER,
    StartDate DATETIME,
    EndDate DATETIME
);

CREATE TABLE EmployeeBulletin (
    EmployeeID TEXT
        REFERENCES Employees(EmployeeID) ON UPDATE CASCADE ON DELETE CASCADE,
    BulletinID INTEGER
        REFERENCES Bulletins(ID) ON DELETE CASCADE
);

CREATE TABLE Settings (
    ID INTEGER PRIMARY KEY,
    StatusHeader TEXT,
    StatusFooter TEXT,
    TrackingHeader TEXT,
    TrackingFooter TEXT,
    WorkedHourHeader TEXT,
    WorkedHourFooter TEXT,
    AllowSysClockChanged INTEGER
);

-- AUTOINCREMENT: rounding rules and assignments that outlive a deleted shift
-- must not attach themselves to a new one.
CREATE TABLE Shifts (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    Start DATETIME,
    "End" DATETIME,
    Min DATETIME,
    Max DATETIME,
    BreakDeduction INTEGER,
    MinOfBreak DATETIME,
    RoundTo INTEGER,
    RoundDownIn INTEGER,
    RoundDownOut INTEGER,
    DeptID INTEGER
);

CREATE TABLE RoundingRules (
    ID INTEGER PRIMARY KEY,
    FromTime DATETIME,
    ToTime DATETIME,
    Rounded DATETIME,
    ShiftType INTEGER,
    ShiftID INTEGER
);

CREATE TABLE EmployeeShift (
    EmployeeID TEXT
        REFERENCES Employees(EmployeeID) ON UPDATE CASCADE ON DELETE CASCADE,
    ShiftID INTEGER,
    FromDate DATETIME,
    ToDate DATETIME,
    DayOfWeek INTEGER,
    Enabled INTEGER,
    IsDefault INTEGER,
    ShiftName TEXT,
    EmployeeName TEXT,
    StartShift DATETIME,
    EndShift DATETIME,
    DepartmentName TEXT
);

-- Column order matters: the default kinds are inserted by position.
CREATE TABLE Exceptions (
    ID INTEGER PRIMARY KEY,
    Name TEXT,
    Paid DATETIME,
    PaidCoefficient FLOAT,
    WorkCoefficient FLOAT,
    IsOvertimePaid INTEGER,
    IsOvertimeWork INTEGER
);

-- An absence kind in use cannot be deleted.
CREATE TABLE EmployeeException (
    EmployeeID TEXT
        REFERENCES Employees(EmployeeID) ON UPDATE CASCADE ON DELETE CASCADE,
    ExceptionID INTEGER REFERENCES Exceptions(ID),
    FromDate DATETIME,
    ToDate DATETIME,
    DayOfWeek INTEGER,
    ExceptionName TEXT,
    EmployeeName TEXT,
    DepartmentName TEXT
);

CREATE INDEX EventsEmployeeTime ON Events(EmployeeID, EventTime);
CREATE INDEX EventsTime ON Events(EventTime);
CREATE INDEX EventsHash ON Events(Hash);
CREATE INDEX EmployeeShiftEmployee ON EmployeeShift(EmployeeID, Enabled, DayOfWeek);
CREATE INDEX EmployeeShiftShift ON EmployeeShift(ShiftID);
CREATE INDEX EmployeeExceptionEmployee ON EmployeeException(EmployeeID, DayOfWeek);
CREATE INDEX EmployeeExceptionKind ON EmployeeException(ExceptionID);
CREATE INDEX TemplatesEmployee ON Templates(EmployeeID);
CREATE INDEX EmployeeBulletinEmployee ON EmployeeBulletin(EmployeeID);
CREATE INDEX EmployeeBulletinBulletin ON EmployeeBulletin(BulletinID);
CREATE INDEX RoundingRulesShift ON RoundingRules(ShiftID);

COMMIT;

PRAGMA user_version = 5;
