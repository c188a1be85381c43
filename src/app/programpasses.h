#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "app/application.h"
#include "app/restartexitcode.h"

// What a pass needs of the main window; PassWindowOf adapts the real one.
class PassWindow
{
public:
    virtual ~PassWindow() = default;
    virtual void show() = 0;
    virtual void restoreAdminLogin() = 0;
    virtual bool isAdminLoggedIn() const = 0;
    virtual void registerPowerCallbacks(Application &application) = 0;
};

// Builds the pass's main window; its argument tells whether the
// administrator was logged in when the previous pass ended.
using PassWindowFactory = std::function<std::unique_ptr<PassWindow>(bool wasAdminLoggedIn)>;

// Window is a QWidget with the constructor (bool, QWidget*, Qt::WindowFlags),
// restoreAdminLogin() and isAdminLoggedIn(); the power callbacks get the
// window as context.
template <class Window, PowerCallback OnSuspend, PowerCallback OnResume>
class PassWindowOf : public PassWindow
{
public:
    explicit PassWindowOf(bool wasAdminLoggedIn)
        : m_window(wasAdminLoggedIn, nullptr, Qt::WindowFlags())
    {
    }
    void show() override { m_window.show(); }
    void restoreAdminLogin() override { m_window.restoreAdminLogin(); }
    bool isAdminLoggedIn() const override { return m_window.isAdminLoggedIn(); }
    void registerPowerCallbacks(Application &application) override
    {
        application.setPowerCallbacks(OnSuspend, OnResume, &m_window);
    }

private:
    Window m_window;
};

// One pass: builds the application and the window, runs the event loop and
// destroys both. A failure to find the data folder or to load the settings
// is shown in an Error box and gives 1. Otherwise the event loop's exit
// code, or 0 after a termination signal or session end, however early in
// the pass it came; wasAdminLoggedIn is set from the window.
int runPass(int &argc, char **argv, bool &wasAdminLoggedIn, const PassWindowFactory &makeWindow);

// Runs passes while they end with RestartExitCode; returns the last code.
int runProgram(int argc, char **argv, const PassWindowFactory &makeWindow);
