#pragma once

#include <QCoreApplication>
#include <QString>

// The employee editor's texts share the translation context of its form.
inline QString editorText(const char *source)
{
    return QCoreApplication::translate("modifyEmployee", source);
}
