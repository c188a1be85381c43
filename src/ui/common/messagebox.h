#pragma once

#include <functional>

#include <QMessageBox>
#include <QString>

class QAbstractButton;
class QWidget;

// The caption and icon a message-box button gets from styleDialogButton.
// Callers pass the numbers; a kind above DialogProceedAnyway gives an empty,
// icon-less blue button.
enum DialogButtonKind : unsigned {
    DialogOk = 0,
    DialogCancel = 1,
    DialogYes = 2,
    DialogNo = 3,
    DialogRecapture = 4,
    DialogProceedAnyway = 5,
};

// A modal message box in the program's look, with its single OK button.
// With a parent it opens 20 pixels above the parent's centre. withLogo puts
// the 40 x 40 product logo in place of the standard icon (the about box).
void showMessageBox(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon,
                    bool withLogo = false);

// A modal Yes/No question, or Re-capture/Proceed Anyway when recapture is
// true. True exactly when the first button was chosen; Escape and closing
// the box give false.
bool showQuestionBox(QWidget *parent, const QString &title, const QString &text, bool recapture = false,
                     QMessageBox::StandardButton defaultButton = QMessageBox::No);

// A modal Yes/No question whose Cancel button is hidden and only answers
// Escape and the closing of the box. The box has no parent; it opens 20
// pixels above placeOver's centre. Returns Yes, No or Cancel.
QMessageBox::StandardButton showYesNoHiddenCancelBox(QWidget *placeOver, const QString &title,
                                                     const QString &text,
                                                     QMessageBox::StandardButton defaultButton);

// Gives a message-box button the translated caption and icon of its kind
// and the blue button style.
void styleDialogButton(QAbstractButton *button, unsigned kind);

// Moves an already shown box so its centre sits 20 pixels above the
// parent's centre.
void placeOverParent(QWidget *parent, QWidget *box);

// Test seam. A call of showMessageBox or showQuestionBox, as the answer
// function sees it.
struct MessageBoxRequest {
    QWidget *parent = nullptr;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool isQuestion = false;
    bool withLogo = false;
    bool recapture = false;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool hiddenCancel = false; // showYesNoHiddenCancelBox
};

// While set, showMessageBox and showQuestionBox show nothing and hand their
// request to the function instead; its result answers a question (true for
// Yes). The program never sets it; an empty function restores the boxes.
using MessageBoxAnswerFunction = std::function<bool(const MessageBoxRequest &)>;
void setMessageBoxAnswerFunction(MessageBoxAnswerFunction answer);

// While set, showYesNoHiddenCancelBox hands its request to this function and
// returns its answer (Yes, No or Cancel). Unset, a set answer function
// answers it instead: true for Yes, false for No.
using MessageBoxChoiceFunction = std::function<QMessageBox::StandardButton(const MessageBoxRequest &)>;
void setMessageBoxChoiceFunction(MessageBoxChoiceFunction choice);
