/*
 * Turns SIGTERM and SIGHUP into a Qt signal through a socket pair. The handler writes the signal
 * number as one byte into one end, and a QSocketNotifier on the other end wakes the event loop,
 * which reads the byte and emits terminationRequested.
 */
#include "platform/terminationsignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

// Written by the signal handler, so a plain int; -1 until the signals are
// caught.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;

void onSignal(int number)
{
    // errno is saved and put back so the interrupted code never sees the handler's write change
    // it.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (writeEnd >= 0)
        (void)::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

bool catchTerminationSignals()
{
    if (writeEnd >= 0)
        return true;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    readEnd = ends[0];
    writeEnd = ends[1];

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    return true;
}

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (!catchTerminationSignals())
        return;
    m_notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readSignal(0); });
}

void TerminationSignals::deliverWaiting()
{
    if (m_notifier)
        readSignal(MSG_DONTWAIT);
}

void TerminationSignals::readSignal(int flags)
{
    unsigned char byte = 0;
    // flags is MSG_DONTWAIT from deliverWaiting, so an empty pipe returns at once; the notifier
    // passes 0 because a byte is then ready.
    if (::recv(readEnd, &byte, 1, flags) == 1)
        emit terminationRequested(byte);
}
