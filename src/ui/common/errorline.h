#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>

class QLabel;

// An event dialog's error line (its lblError) in the shared error style,
// emptied again clearAfterMs after a failure, so an old failure does not
// stay beside new input. A new failure restarts the delay; with
// clearAfterMs 0 the text stays until clear().
class ErrorLine
{
public:
    ErrorLine(QLabel *label, int clearAfterMs);

    ErrorLine(const ErrorLine &) = delete;
    ErrorLine &operator=(const ErrorLine &) = delete;

    // Makes the label visible with text.
    void show(const QString &text);
    // Empties the label and takes its colour away; it stays visible.
    void clear();

private:
    QPointer<QLabel> m_label;
    QTimer m_clearTimer;
};
