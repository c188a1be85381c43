<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QObject</name>
    <message><source>Error</source><translation>Fehler</translation></message>
    <message><source>&amp;OK</source><translation>&amp;OK</translation></message>
    <message><source>&amp;Cancel</source><translation>&amp;Abbrechen</translation></message>
    <message><source>&amp;Yes</source><translation>&amp;Ja</translation></message>
    <message><source>&amp;No</source><translation>&amp;Nein</translation></message>
    <message><source>&amp;Re-capture</source><translation>&amp;Neu aufnehmen</translation></message>
    <message><source> &amp;Proceed Anyway </source><translation> &amp;Trotzdem fortfahren </translation></message>
</context>
<context>
    <name>timetrackingClass</name>
    <message><source>Kestravion - Time And Attendance Management System</source><translation>Kestravion - Zeiterfassung und Anwesenheitsverwaltung</translation></message>
    <message><source>&amp;Back</source><translation>&amp;Zurück</translation></message>
    <message><source>&amp;Log In</source><translation>&amp;Anmelden</translation></message>
    <message><source>&amp;Mode</source><translation>&amp;Modus</translation></message>
    <message><source>E&amp;xit</source><translation>&amp;Beenden</translation></message>
    <message><source>About</source><translation>Info</translation></message>
    <message><source>Help</source><translation>Hilfe</translation></message>
    <message><source>Administration</source><translation>Verwaltung</translation></message>
    <message><source>&amp;Departments</source><translation>&amp;Abteilungen</translation></message>
    <message><source>&amp;Employees</source><translation>&amp;Mitarbeiter</translation></message>
    <message><source>&amp;Shifts</source><translation>&amp;Schichten</translation></message>
    <message><source>&amp;Reports</source><translation>&amp;Berichte</translation></message>
    <message><source>&amp;Tools</source><translation>&amp;Werkzeuge</translation></message>
    <message><source>Tools</source><translation>Werkzeuge</translation></message>
    <message><source>&amp;Settings</source><translation>&amp;Einstellungen</translation></message>
    <message><source>Your Name</source><translation>Ihr Name</translation></message>
    <message><source>Password</source><translation>Passwort</translation></message>
    <message><source>Check In</source><translation>Einchecken</translation></message>
    <message><source>Show All</source><translation>Alle zeigen</translation></message>
    <message><source>Working hours:</source><translation>Arbeitszeit:</translation></message>
</context>
<context>
    <name>ShiftAssignment</name>
    <message><source>Employees</source><translation>Mitarbeiter</translation></message>
    <message><source>Departments</source><translation>Abteilungen</translation></message>
    <message><source>Warning Assignment</source><translation>Zuweisungswarnung</translation></message>
</context>
<context>
    <name>ExceptionAssignment</name>
    <message><source>Employees</source><translation>Mitarbeiter</translation></message>
    <message><source>Departments</source><translation>Abteilungen</translation></message>
    <message><source>Warning Assignment</source><translation>Zuweisungswarnung</translation></message>
</context>
</TS>
