#pragma once

#include <optional>

#include <QList>
#include <QLocale>
#include <QString>

// The languages of the translation files "kestravion*.qm" in the folder
// "languages" beside the executable.
QList<QLocale> listTranslations();

// The same for the files in folder: plain files only, no subfolders, each
// read by translationLocale.
QList<QLocale> listTranslationsIn(const QString &folder);

// The language of a translation file by its name ("kestravion_de.qm" gives
// de_DE): the code between the first "_" and ".qm". Nothing for a name
// without one, or a code that names no language.
std::optional<QLocale> translationLocale(const QString &fileName);
