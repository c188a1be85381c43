#pragma once

#include <QString>

class QApplication;
class QLocale;

// Installs the translation of language, a value of the Language setting:
// "system" (any case) takes the system locale's name, "default" installs
// nothing, so the built-in texts show. Otherwise the file
// <prefix>_<language>.qm is looked up in "languages" beside the executable,
// with Qt's fallbacks to shorter names; the translator, a child of the
// application, is installed even when no file was found.
// The value comes from a writable file and becomes part of a file name, so
// anything but letters, digits and "_" counts as "default".
void loadTranslator(QApplication &application, const QString &prefix, const QString &language);

// True when language, a value of the Language setting, names the listed
// translation: its full name ("de_DE") or its bare language code ("de", as
// in the file's name), in any case, as the loader reads them. "system",
// "default" and other names name none.
bool languageNamesTranslation(const QString &language, const QLocale &translation);
