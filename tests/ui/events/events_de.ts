<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AddEvent</name>
    <message>
        <source>Add Employee Attendance Event</source>
        <translation>Anwesenheitsereignis hinzufügen</translation>
    </message>
    <message>
        <source>Event time is overlapped with other events.</source>
        <translation>Die Ereigniszeit überschneidet sich mit anderen Ereignissen.</translation>
    </message>
    <message>
        <source>Event was added successfully.</source>
        <translation>Ereignis wurde hinzugefügt.</translation>
    </message>
</context>
<context>
    <name>EditEvent</name>
    <message>
        <source>Edit Employee Attendance Event</source>
        <translation>Anwesenheitsereignis bearbeiten</translation>
    </message>
    <message>
        <source>The current event should be later than the previous event.</source>
        <translation>Das Ereignis muss nach dem vorherigen Ereignis liegen.</translation>
    </message>
</context>
<context>
    <name>DeleteEvent</name>
    <message>
        <source>Delete Employee Attendance Event</source>
        <translation>Anwesenheitsereignis löschen</translation>
    </message>
    <message>
        <source>Event was deleted successfully.</source>
        <translation>Ereignis wurde gelöscht.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Event was updated successfully.</source>
        <translation>Falscher Kontext.</translation>
    </message>
</context>
</TS>
