#include "mainwindow/quitprocess.h"

#include <cstdlib>
#include <mutex>
#include <utility>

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
