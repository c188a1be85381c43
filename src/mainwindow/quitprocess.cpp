#include "mainwindow/quitprocess.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#include "app/application.h"
#include "core/settings.h"

namespace {
QuitProcessFunction &quitFunction()
{
    static QuitProcessFunction function;
    return function;
}
} // namespace

void quitProcess(int exitCode)
{
    // A termination that came meanwhile (while a start showed why it failed,
    // the box closed by it) ends the program as any termination does.
    const auto *application = qobject_cast<const Application *>(QCoreApplication::instance());
    if (application && application->isEnding())
        exitCode = 0;
    if (quitFunction()) {
        quitFunction()(exitCode);
        std::abort(); // the seam must not return
    }
    // Held until the process is gone: no thread starts a save after this.
    settingsMutex().lock();
    std::_Exit(exitCode);
}

void setQuitProcessFunction(QuitProcessFunction function)
{
    quitFunction() = std::move(function);
}
