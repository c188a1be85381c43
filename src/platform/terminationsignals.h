#pragma once

#include <QObject>

class QSocketNotifier;

// Catches SIGTERM and SIGHUP for the rest of the process: the handlers only
// write a byte into a pipe, where a signal that comes while nothing watches
// it (before the first application object, between two passes) waits. False
// when the pipe or the handlers could not be set up. Calling it again does
// nothing more.
bool catchTerminationSignals();

// Turns the caught signals into terminationRequested(), delivered by the
// event loop, which watches the pipe while the object lives. One object at a
// time.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);

    // False when the signals could not be caught.
    bool isActive() const { return m_notifier != nullptr; }

    // Emits terminationRequested() now for a signal that came before this
    // object watched the pipe, so a start can stop before it builds anything.
    void deliverWaiting();

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal(int flags);

    QSocketNotifier *m_notifier = nullptr;
};
