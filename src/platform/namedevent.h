#pragma once

#include <memory>
#include <string>

#include <semaphore.h>

// An event that processes of one user share by name: set, reset, and a wait
// that does not block. A manual-reset event stays set until it is reset; an
// auto-reset one is reset by the wait that finds it set.
//
// It is a POSIX named semaphore holding 0 (not set) or 1 (set), named after
// the user and the event ("Global\CloseCamEvent" becomes
// "/kestravion-<uid>-Global.CloseCamEvent") and created readable and writable
// by that user only.
class NamedEvent
{
public:
    // Opens the event; when it does not exist and create is true, creates it
    // in initialState. Null with the reason in *errorText otherwise.
    static std::unique_ptr<NamedEvent> open(const std::string &name, bool manualReset, bool initialState,
                                            bool create, std::string *errorText);
    ~NamedEvent();
    NamedEvent(const NamedEvent &) = delete;
    NamedEvent &operator=(const NamedEvent &) = delete;

    void set();
    void reset();
    // A zero-time wait: true when the event is set.
    bool tryWait();

    // The semaphore's name for an event name.
    static std::string semaphoreName(const std::string &name);

private:
    NamedEvent(sem_t *semaphore, bool manualReset);

    sem_t *m_semaphore;
    bool m_manualReset;
};
