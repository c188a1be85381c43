#pragma once

#include <QString>

class QApplication;

// The first part of the program's translation file names.
inline const QString programTranslationPrefix = QStringLiteral("kestravion");

// Installs the translation of language, a value of the Language setting:
// "system" (any case) takes the system locale's name, "default" installs
// nothing, so the built-in texts show. Otherwise the file
// <prefix>_<language>.qm is looked up in "languages" beside the executable,
// with Qt's fallbacks to shorter names; the translator, a child of the
// application, is installed even when no file was found.
// The value comes from a writable file and becomes part of a file name, so
// anything but letters, digits and "_" counts as "default".
void loadTranslator(QApplication &application, const QString &prefix, const QString &language);

// The file the program's translation for language comes from, found as
// loadTranslator finds it: "de_AT" gives ".../languages/kestravion_de.qm"
// when that is the nearest file there. Empty where no translation loads:
// "default", a name no file serves, a file that does not load.
QString programTranslationFile(const QString &language);

// "system" in any case: the system locale's translation.
bool namesSystemLanguage(const QString &language);

// "default" in any case: the texts built into the program.
bool namesBuiltInTexts(const QString &language);
