#include "app/application.h"

#include <QDBusConnection>
#include <QSessionManager>

#include "camera/kesautil.h"
#include "platform/sleepevents.h"
#include "platform/terminationsignals.h"

namespace {
// Each pass makes its own connection and closes it again, so no connection
// outlives the application object it was made under.
const char busConnectionName[] = "kestravion-power";
}

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_busName(QLatin1String(busConnectionName))
{
    m_terminationSignals = new TerminationSignals(this);
    connect(m_terminationSignals, &TerminationSignals::terminationRequested, this, &Application::endSession);
    connect(this, &QGuiApplication::commitDataRequest, this, &Application::endSession);
    // A signal that came before this pass (before the first one, or as the
    // last one ended) ends it before it builds anything.
    m_terminationSignals->deliverWaiting();

    m_sleepEvents = new SleepEvents(QDBusConnection::connectToBus(systemBusAddress(), m_busName), this);
    connect(m_sleepEvents, &SleepEvents::suspending, this, &Application::onSuspending);
    connect(m_sleepEvents, &SleepEvents::resuming, this, &Application::onResuming);
}

Application::~Application()
{
    delete m_sleepEvents;
    QDBusConnection::disconnectFromBus(m_busName);
}

void Application::setPowerCallbacks(PowerCallback onSuspend, PowerCallback onResume, void *context)
{
    suspendCallback = onSuspend;
    resumeCallback = onResume;
    callbackContext = context;
}

bool Application::hasPowerSource() const
{
    return m_sleepEvents->isListening();
}

void Application::onSuspending()
{
    if (suspendCallback)
        suspendCallback(callbackContext);
}

void Application::onResuming()
{
    if (resumeCallback)
        resumeCallback(callbackContext);
}

void Application::endSession()
{
    // Leave the camera idle, with an empty gallery and free for the next user.
    stopCapture();
    clearCameraState();
    closeCamera();
    // During the start no loop may run yet (the window serves events while it
    // is built): exec() would start one and forget this exit.
    m_ending = true;
    exit(0);
}
