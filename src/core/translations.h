#pragma once

#include <QList>
#include <QLocale>
#include <QString>

// The languages of the translation files "kestravion*.qm" in the folder
// "languages" beside the executable.
QList<QLocale> listTranslations();

// The same for the files in folder: plain files only, no subfolders. The
// language code is the text between the first "_" and ".qm"; names without
// one, and codes that name no language, are skipped.
QList<QLocale> listTranslationsIn(const QString &folder);
