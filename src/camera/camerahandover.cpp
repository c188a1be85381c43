/*
 * Lets another process take the camera. Two named events are opened or created at construction,
 * and a half-second timer then polls for a close request. When a camera is open and the request is
 * signalled, the request is cleared, capture stopped and the camera closed. Only then is the done
 * event set, so the other side sees it after the camera is released.
 */
#include "camera/camerahandover.h"

#include <cstdlib>
#include <stdexcept>

#include <QTimer>

#include "camera/kesautil.h"
#include "platform/namedevent.h"

namespace {

constexpr int kHandoverPollMs = 500;

} // namespace

std::unique_ptr<NamedEvent> openOrCreateEvent(const std::string &name, bool manualReset, bool initialState,
                                              bool create)
{
    std::string reason;
    std::unique_ptr<NamedEvent> event = NamedEvent::open(name, manualReset, initialState, create, &reason);
    if (!event)
        throw std::runtime_error("\nFailed to create event for communication. Reason: ");
    return event;
}

CameraHandover::CameraHandover(QObject *parent, const std::string &closeName, const std::string &doneName)
    : QObject(parent)
    , closeCamEvent(openOrCreateEvent(closeName, true, false, true))
    , closeCamDoneEvent(openOrCreateEvent(doneName, false, false, true))
{
    auto *timer = new QTimer(this);
    timer->setInterval(kHandoverPollMs);
    if (!connect(timer, &QTimer::timeout, this, &CameraHandover::onTimerHandoverCamera))
        std::exit(1);
    timer->start();
}

CameraHandover::~CameraHandover() = default;

void CameraHandover::onTimerHandoverCamera()
{
    // The close event is manual-reset, so a request seen while no camera is open stays set for a
    // later tick; once handled it must be reset by hand, as the next line does.
    if (!getCameraHandle() || !closeCamEvent->tryWait())
        return;
    closeCamEvent->reset();
    stopCapture();
    closeCamera();
    closeCamDoneEvent->set();
}
