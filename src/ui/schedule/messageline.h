#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QLabel;

// The message label of the schedule editors (their lblError): a text in
// white on red for a failure or on green for a success, hidden again
// 5 seconds after the last message.
class MessageLine : public QObject
{
    Q_OBJECT

public:
    explicit MessageLine(QLabel *label, QObject *parent = nullptr);

    // Hides the label, which keeps its room while hidden: what lies beside
    // it stays where the pointer aims when a message comes or goes.
    void hideKeepingRoom();

    void show(const QString &text, bool isError);
    // Hides and empties the label (the timer's end).
    void clear();
    // Empties the label but leaves it in place, as a key press does.
    void blank();

    bool isTimerActive() const { return m_timer.isActive(); }

private:
    QPointer<QLabel> m_label;
    QTimer m_timer;
};
