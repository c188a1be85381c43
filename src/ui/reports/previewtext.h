#pragma once

#include <QCoreApplication>
#include <QString>

// The report pages and files take their texts from the preview dialog's
// translations.
namespace previewtext {

inline QString tr(const char *text)
{
    return QCoreApplication::translate("TDPreviewDialog", text);
}

} // namespace previewtext
