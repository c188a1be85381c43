/*
 * Opens a local file through the desktop, or through a replaceable URL opener, and reports each
 * failure in a warning box. openFileOnDesktop checks that the path is a file, then hands its file
 * URL to openUrl. openUrl calls the set function if there is one and QDesktopServices otherwise.
 * The message names the path with native separators.
 */
#include "ui/common/desktopfile.h"

#include <utility>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "ui/common/messagebox.h"

namespace {

OpenUrlFunction &openUrlFunction()
{
    // Function-local static, so the opener exists on first use and is empty until
    // setOpenUrlFunction fills it.
    static OpenUrlFunction function;
    return function;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("DesktopFile", text);
}

bool openUrl(const QUrl &url)
{
    // An empty std::function tests false, so clearing the seam falls back to QDesktopServices.
    if (openUrlFunction())
        return openUrlFunction()(url);
    return QDesktopServices::openUrl(url);
}

} // namespace

void setOpenUrlFunction(OpenUrlFunction function)
{
    openUrlFunction() = std::move(function);
}

bool openFileOnDesktop(QWidget *parent, const QString &title, const QString &path)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    // Without a file the desktop's launcher may still start and then fail
    // where nobody sees it.
    if (!QFileInfo(path).isFile()) {
        showMessageBox(parent, title, tr("The file %1 was not found.").arg(shownPath), QMessageBox::Warning);
        return false;
    }
    if (openUrl(QUrl::fromLocalFile(path)))
        return true;
    // Reached only when the file exists, so this failure means the opener refused it.
    showMessageBox(parent, title,
                   tr("The file %1 could not be opened: no program on this computer is set up to open "
                      "files of this kind. Please open it with a suitable program.")
                       .arg(shownPath),
                   QMessageBox::Warning);
    return false;
}
