#pragma once

#include <memory>
#include <string>

#include <QObject>

class NamedEvent;

// Opens the named event; when it does not exist and create is true, creates
// it. Throws std::runtime_error when neither gives an event.
std::unique_ptr<NamedEvent> openOrCreateEvent(const std::string &name, bool manualReset, bool initialState,
                                              bool create);

// Hands the camera over to another process on request: when that process
// sets "Global\CloseCamEvent", the open camera is stopped and closed, and
// "Global\CloseCamDoneEvent" tells it the camera is free. No start-up path
// creates one; the program keeps its camera.
class CameraHandover : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kCloseCamEventName = "Global\\CloseCamEvent";
    static constexpr const char *kCloseCamDoneEventName = "Global\\CloseCamDoneEvent";

    // The event names can be other ones, so that tests do not share them.
    explicit CameraHandover(QObject *parent = nullptr, const std::string &closeName = kCloseCamEventName,
                            const std::string &doneName = kCloseCamDoneEventName);
    ~CameraHandover() override;

public slots:
    void onTimerHandoverCamera();

private:
    std::unique_ptr<NamedEvent> closeCamEvent;
    std::unique_ptr<NamedEvent> closeCamDoneEvent;
};
