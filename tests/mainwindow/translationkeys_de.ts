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
    <name>ShiftList</name>
    <message>
        <source>Failed to operate database.</source>
        <translation>Datenbankfehler.</translation>
    </message>
</context>
</TS>
