/*
 * Wraps a per-user POSIX named semaphore as an event: set posts only while the count reads 0, and
 * reset drains it. Open first opens an existing semaphore and creates one only when it is missing
 * and create allows it.
 */
#include "platform/namedevent.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

NamedEvent::NamedEvent(sem_t *semaphore, bool manualReset)
    : m_semaphore(semaphore)
    , m_manualReset(manualReset)
{
}

NamedEvent::~NamedEvent()
{
    ::sem_close(m_semaphore);
}

std::string NamedEvent::semaphoreName(const std::string &name)
{
    std::string tail = name;
    // A semaphore name may hold no slash after its leading one, so "Global\CloseCamEvent" becomes
    // "Global.CloseCamEvent".
    for (char &c : tail) {
        if (c == '\\' || c == '/')
            c = '.';
    }
    return "/kestravion-" + std::to_string(::getuid()) + "-" + tail;
}

std::unique_ptr<NamedEvent> NamedEvent::open(const std::string &name, bool manualReset, bool initialState,
                                             bool create, std::string *errorText)
{
    const std::string semaphore = semaphoreName(name);
    sem_t *handle = ::sem_open(semaphore.c_str(), 0);
    if (handle == SEM_FAILED && errno == ENOENT && create) {
        // Only this user may signal the program: a handover asked by anyone
        // else would take the camera from under it.
        handle = ::sem_open(semaphore.c_str(), O_CREAT, 0600, initialState ? 1u : 0u);
    }
    if (handle == SEM_FAILED) {
        *errorText = semaphore + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<NamedEvent>(new NamedEvent(handle, manualReset));
}

void NamedEvent::set()
{
    int value = 0;
    if (::sem_getvalue(m_semaphore, &value) == 0 && value == 0)
        ::sem_post(m_semaphore);
}

void NamedEvent::reset()
{
    // Takes every post, so reset clears even a count above 1.
    while (::sem_trywait(m_semaphore) == 0) {
    }
}

bool NamedEvent::tryWait()
{
    // An auto-reset wait consumes the post; a manual-reset one only reads the count, leaving the
    // event set.
    if (!m_manualReset)
        return ::sem_trywait(m_semaphore) == 0;
    int value = 0;
    return ::sem_getvalue(m_semaphore, &value) == 0 && value > 0;
}
