<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<!-- A few German texts for the translation test: one of the views, one of the model, one of
     the tray (and its count with both plural forms), an appearance name. -->
<context>
    <name>DashboardHeader</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
</context>
<context>
    <name>CommandSession</name>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
</context>
<context>
    <name>Themes</name>
    <message>
        <source>Papery Dark</source>
        <translation>Papier dunkel</translation>
    </message>
</context>
<context>
    <name>CellarixApp</name>
    <message>
        <source>Cellarix — Running</source>
        <translation>Cellarix — Läuft</translation>
    </message>
    <message numerus="yes">
        <source>Cellarix — %n update(s)</source>
        <translation>
            <numerusform>Cellarix — %n Aktualisierung</numerusform>
            <numerusform>Cellarix — %n Aktualisierungen</numerusform>
        </translation>
    </message>
</context>
</TS>
