#pragma once

#include <QString>

class QApplication;

// Installs the translation of language, a value of the Language setting:
// "system" (any case) takes the system locale's name, "default" installs
// nothing, so the built-in texts show. Otherwise the file
// <prefix>_<language>.qm is looked up in "languages" beside the executable,
// with Qt's fallbacks to shorter names; the translator, a child of the
// application, is installed even when no file was found.
// The value comes from a writable file and becomes part of a file name, so
// anything but letters, digits and "_" counts as "default".
void loadTranslator(QApplication &application, const QString &prefix, const QString &language);
