#include "app/programpasses.h"

#include <exception>
#include <mutex>

#include <QDir>

#include "app/applicationstylesheet.h"
#include "app/translator.h"
#include "camera/capture/gallerysync.h"
#include "camera/kesautil.h"
#include "core/settings.h"
#include "platform/terminationsignals.h"
#include "storage/databaseopening.h"
#include "ui/common/messagebox.h"

namespace {

// The settings and the translation for this pass. Throws what
// resolveDatabasePath throws.
void loadPassSettings(Application &application)
{
    resolveDatabasePath();
    QString languageSetting;
    {
        std::lock_guard lock(settingsMutex());
        languageSetting = language;
    }
    loadTranslator(application, programTranslationPrefix, languageSetting);
}

} // namespace

int runPass(int &argc, char **argv, bool &wasAdminLoggedIn, const PassWindowFactory &makeWindow)
{
    Application application(argc, argv);
    if (application.isEnding())
        return 0;
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    applyProgramLook(application);
    try {
        loadPassSettings(application);
    } catch (const std::exception &failure) {
        showMessageBox(nullptr, QCoreApplication::translate("QObject", "Error"), QString::fromUtf8(failure.what()),
                       QMessageBox::Critical, false);
        // SIGTERM or SIGHUP at the box ends the program as at any other box.
        return application.isEnding() ? 0 : 1;
    }
    // Every camera open rebuilds the camera's gallery from the stored irises.
    cameraOpenedCallback = reloadGallery;

    std::unique_ptr<PassWindow> window = makeWindow(wasAdminLoggedIn);
    window->show();
    if (wasAdminLoggedIn)
        window->restoreAdminLogin();
    window->registerPowerCallbacks(application);
    int exitCode = application.isEnding() ? 0 : QApplication::exec();
    // A termination ends the program, also one that came with a restart.
    if (application.isEnding())
        exitCode = 0;
    wasAdminLoggedIn = window->isAdminLoggedIn();
    // The callbacks' context dies with the window.
    application.setPowerCallbacks(nullptr, nullptr, nullptr);
    window.reset();
    return exitCode;
}

int runProgram(int argc, char **argv, const PassWindowFactory &makeWindow)
{
    // From here on a termination signal waits for a pass to end it, also
    // one that comes before a pass's application object exists.
    catchTerminationSignals();
    bool wasAdminLoggedIn = false;
    int exitCode = 0;
    do {
        exitCode = runPass(argc, argv, wasAdminLoggedIn, makeWindow);
    } while (exitCode == RestartExitCode);
    return exitCode;
}
