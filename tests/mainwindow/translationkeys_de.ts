<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>TDPreviewDialog</name>
    <message>
        <source>
 Department: </source>
        <translation>
 Abteilung: </translation>
    </message>
    <message>
        <source>
 Employee: </source>
        <translation>
 Mitarbeiter: </translation>
    </message>
    <message>
        <source>Failed to select from database.</source>
        <translation>Lesen aus der Datenbank fehlgeschlagen.</translation>
    </message>
</context>
<context>
    <name>WarningAssignment</name>
    <message>
        <source>this employee</source>
        <translation>diesen Mitarbeiter</translation>
    </message>
    <message>
        <source>&amp;Hide Detail</source>
        <translation>Details &amp;ausblenden</translation>
    </message>
</context>
<context>
    <name>DeleteRun</name>
    <message>
        <source>%1 were not deleted because another program changed them meanwhile; the page now shows them as they are stored.</source>
        <translation>%1 wurden nicht gelöscht, weil ein anderes Programm sie inzwischen geändert hat; die Seite zeigt sie jetzt so, wie sie gespeichert sind.</translation>
    </message>
    <message>
        <source>The rest were not deleted: %1</source>
        <translation>Die übrigen wurden nicht gelöscht: %1</translation>
    </message>
</context>
<context>
    <name>ShiftList</name>
    <message>
        <source>Failed to operate database.</source>
        <translation>Datenbankfehler.</translation>
    </message>
</context>
<context>
    <name>ShiftAssignment</name>
    <message>
        <source>Employees</source>
        <translation>Mitarbeiter</translation>
    </message>
    <message>
        <source>Departments</source>
        <translation>Abteilungen</translation>
    </message>
    <message>
        <source>The [FROM] date must be earlier than the [TO] date!</source>
        <translation>Das [VON]-Datum muss vor dem [BIS]-Datum liegen!</translation>
    </message>
</context>
<context>
    <name>ExceptionAssignment</name>
    <message>
        <source>Employees</source>
        <translation>Mitarbeiter</translation>
    </message>
    <message>
        <source>Departments</source>
        <translation>Abteilungen</translation>
    </message>
    <message>
        <source>Warning Assignment</source>
        <translation>Zuweisungswarnung</translation>
    </message>
    <message>
        <source>The [FROM] date must be earlier than the [TO] date!</source>
        <translation>Das [VON]-Datum muss vor dem [BIS]-Datum liegen!</translation>
    </message>
</context>
<context>
    <name>AssignmentThread</name>
    <message>
        <source>Failed to operate database.</source>
        <translation>Datenbankfehler.</translation>
    </message>
</context>
</TS>
