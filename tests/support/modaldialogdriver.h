#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QAbstractButton;
class QWidget;

// Answers modal dialogs for a test. Code under test runs dialogs with
// exec(), which blocks the test until the dialog closes; the driver watches
// QApplication::activeModalWidget() from a timer and hands each new modal
// dialog to the next queued answer. A dialog that appears with no answer
// queued is rejected and its title recorded in unexpectedTitles(), so a
// test fails instead of hanging.
//
//     ModalDialogDriver driver;
//     driver.answer([](QWidget *dialog) { ModalDialogDriver::clickButton(dialog, "&Yes"); });
//     QVERIFY(showQuestionBox(nullptr, "Title", "Text"));
//     QVERIFY(driver.allAnswered());
class ModalDialogDriver : public QObject
{
    Q_OBJECT

public:
    using Answer = std::function<void(QWidget *dialog)>;

    explicit ModalDialogDriver(QObject *parent = nullptr);

    // Queues the answer for the next modal dialog. The answer runs inside
    // the dialog's event loop and must close it (click, accept, reject).
    void answer(Answer answer);

    // Never answers window, a modal dialog the test drives itself.
    void leaveAlone(QWidget *window);

    // True when every queued answer was used.
    bool allAnswered() const { return m_answers.isEmpty(); }
    // Window titles of the dialogs seen so far, answered or not.
    QStringList seenTitles() const { return m_seenTitles; }
    QStringList unexpectedTitles() const { return m_unexpectedTitles; }

    // Clicks the dialog's button whose text is text (mnemonics included);
    // fails the current test when there is none.
    static void clickButton(QWidget *dialog, const QString &text);
    static QAbstractButton *findButton(QWidget *dialog, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void poll();

    QTimer m_timer;
    QList<Answer> m_answers;
    // The answered dialogs still shown.
    QList<QPointer<QWidget>> m_answered;
    // How many answers are running (an answer may open a nested dialog).
    int m_answersRunning = 0;
    QList<QPointer<QWidget>> m_leftAlone;
    QStringList m_seenTitles;
    QStringList m_unexpectedTitles;
};
