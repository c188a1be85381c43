#pragma once

#include <QCoreApplication>
#include <QString>

// The employee editor's texts share the translation context of its form.
inline QString editorText(const char *source)
{
    return QCoreApplication::translate("modifyEmployee", source);
}

// What the password fields show for a stored password. It passes the
// checks and is never stored.
inline constexpr char storedPasswordPlaceholder[] = "8002";
