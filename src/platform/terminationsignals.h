#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGHUP into the signal terminationRequested(), delivered
// by the event loop: the handlers only write a byte into a pipe, whose
// reading end the loop watches. While the object lives the handlers are
// installed; its destruction restores the previous ones. One object at a
// time.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or the handlers could not be set up.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
