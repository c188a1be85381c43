#pragma once

#include <QApplication>

class SleepEvents;
class TerminationSignals;

// Called on suspend or resume with the context given to setPowerCallbacks.
using PowerCallback = void (*)(void *context);

// The program's QApplication. It reports the machine's suspend and resume
// (systemd-logind on the system bus) to two callbacks, and ends the event
// loop with 0 when the session ends or the process gets SIGTERM or SIGHUP,
// so the main window is destroyed in order; also when that comes while the
// window is still being built (isEnding).
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);
    ~Application() override;

    // Either callback may be null; a null one is simply not called.
    void setPowerCallbacks(PowerCallback onSuspend, PowerCallback onResume, void *context);

    // True when suspend and resume are being reported (a system bus exists).
    bool hasPowerSource() const;

    // The session ended or a termination signal came, also before the event
    // loop ran: the pass ends with 0 instead of running or going on.
    bool isEnding() const { return m_ending; }

private:
    void onSuspending();
    void onResuming();
    void endSession();

    PowerCallback suspendCallback = nullptr;
    PowerCallback resumeCallback = nullptr;
    void *callbackContext = nullptr;
    SleepEvents *m_sleepEvents = nullptr;
    TerminationSignals *m_terminationSignals = nullptr;
    QString m_busName;
    bool m_ending = false;
};
