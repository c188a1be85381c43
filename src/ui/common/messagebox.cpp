/*
 * Builds the program's modal message boxes and their buttons, or hands each request to a test
 * function instead. Each show call checks its seam statics first. Otherwise it makes a parentless
 * QMessageBox, applies the shared flags and icon through prepareBox, and adds styled buttons.
 * runPlaced then centres the box over the given widget and runs exec. styleDialogButton maps a
 * kind number to a caption and icon from one table.
 */
#include "ui/common/messagebox.h"

#include <utility>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include "resources/iconpath.h"
#include "ui/common/buttonstyle.h"

namespace {

// Used both as the window icon of every box and as the about box's logo.
const char logoFile[] = "Brimost.png";

MessageBoxAnswerFunction &answerFunction()
{
    static MessageBoxAnswerFunction function;
    return function;
}

MessageBoxChoiceFunction &choiceFunction()
{
    static MessageBoxChoiceFunction function;
    return function;
}

// Flags, window icon and background shared by both kinds of box.
void prepareBox(QMessageBox &box)
{
    // Replaces QMessageBox's own window flags, so only these hints apply.
    box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setWindowIcon(QIcon(iconPath(logoFile)));
}

void applyMessageBoxLogo(QMessageBox *box)
{
    const QPixmap logo(iconPath(logoFile));
    // Scaled to fit within 40 x 40 while keeping its shape; for example, an 80 x 60 picture
    // becomes 40 x 30.
    box->setIconPixmap(logo.scaled(40, 40, Qt::KeepAspectRatio, Qt::FastTransformation));
}

// The box is shown first so that its size is final before it is placed.
int runPlaced(QWidget *parent, QMessageBox &box)
{
    box.show();
    if (parent)
        placeOverParent(parent, &box);
    // For a standard button, exec returns that button's StandardButton value, which the callers
    // compare against.
    return box.exec();
}

} // namespace

void setMessageBoxAnswerFunction(MessageBoxAnswerFunction answer)
{
    answerFunction() = std::move(answer);
}

void setMessageBoxChoiceFunction(MessageBoxChoiceFunction choice)
{
    choiceFunction() = std::move(choice);
}

void showMessageBox(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon,
                    bool withLogo)
{
    if (answerFunction()) {
        // Fields in MessageBoxRequest's order: not a question, no recapture, no default button.
        answerFunction()({parent, title, text, icon, false, withLogo, false, QMessageBox::NoButton});
        return;
    }
    // The box itself has no parent; the given parent only serves for placement in runPlaced.
    QMessageBox box(icon, title, text, QMessageBox::NoButton, nullptr);
    prepareBox(box);
    // Only this box puts the blue button rule on the box itself; the question boxes style each
    // button through styleDialogButton.
    box.setStyleSheet(QLatin1String(messageBoxBackgroundStyleSheet) + QLatin1String(blueButtonStyleSheet));
    if (withLogo)
        applyMessageBoxLogo(&box);
    runPlaced(parent, box);
}

bool showQuestionBox(QWidget *parent, const QString &title, const QString &text, bool recapture,
                     QMessageBox::StandardButton defaultButton)
{
    if (answerFunction())
        return answerFunction()({parent, title, text, QMessageBox::Question, true, false, recapture, defaultButton});

    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, nullptr);
    prepareBox(box);
    box.setStyleSheet(QLatin1String(messageBoxBackgroundStyleSheet));
    // The Yes and No roles stay and only the caption and icon change, so Re-capture still returns
    // Yes.
    styleDialogButton(box.addButton(QMessageBox::Yes), recapture ? DialogRecapture : DialogYes);
    styleDialogButton(box.addButton(QMessageBox::No), recapture ? DialogProceedAnyway : DialogNo);
    box.setDefaultButton(defaultButton);
    // Any result but Yes, Escape included, reads as false.
    return runPlaced(parent, box) == QMessageBox::Yes;
}

QMessageBox::StandardButton showYesNoHiddenCancelBox(QWidget *placeOver, const QString &title,
                                                     const QString &text,
                                                     QMessageBox::StandardButton defaultButton)
{
    MessageBoxRequest request{placeOver, title, text, QMessageBox::Question, true, false, false, defaultButton};
    // hiddenCancel is set after the brace list because it follows defaultButton in the struct.
    request.hiddenCancel = true;
    // The choice function comes first. With only the answer function set, Cancel can never come
    // back.
    if (choiceFunction())
        return choiceFunction()(request);
    if (answerFunction())
        return answerFunction()(request) ? QMessageBox::Yes : QMessageBox::No;

    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, nullptr);
    prepareBox(box);
    box.setStyleSheet(QLatin1String(messageBoxBackgroundStyleSheet));
    styleDialogButton(box.addButton(QMessageBox::Yes), DialogYes);
    styleDialogButton(box.addButton(QMessageBox::No), DialogNo);
    QAbstractButton *cancel = box.addButton(QMessageBox::Cancel);
    styleDialogButton(cancel, DialogCancel);
    // Hidden but still the escape button, so Escape and the window's close button return Cancel
    // without it ever showing.
    cancel->hide();
    box.setEscapeButton(cancel);
    box.setDefaultButton(defaultButton);
    const int answer = runPlaced(placeOver, box);
    // Any other result is reported as Cancel.
    if (answer == QMessageBox::Yes || answer == QMessageBox::No)
        return QMessageBox::StandardButton(answer);
    return QMessageBox::Cancel;
}

void styleDialogButton(QAbstractButton *button, unsigned kind)
{
    struct Look {
        const char *caption;
        const char *icon;
    };
    // Indexed by DialogButtonKind, so the row order must match the enum's numbers.
    static const Look looks[] = {
        {QT_TRANSLATE_NOOP("QObject", "&OK"), "yes.png"},
        {QT_TRANSLATE_NOOP("QObject", "&Cancel"), "no.png"},
        {QT_TRANSLATE_NOOP("QObject", "&Yes"), "yes.png"},
        {QT_TRANSLATE_NOOP("QObject", "&No"), "no.png"},
        {QT_TRANSLATE_NOOP("QObject", "&Re-capture"), nullptr},
        {QT_TRANSLATE_NOOP("QObject", " &Proceed Anyway "), nullptr},
    };
    QString caption;
    QIcon icon;
    // An out-of-range kind leaves the caption and icon empty, so the button's old text and icon
    // are wiped rather than kept.
    if (kind < std::size(looks)) {
        caption = QCoreApplication::translate("QObject", looks[kind].caption);
        if (looks[kind].icon)
            icon = QIcon(iconPath(looks[kind].icon));
    }
    button->setText(caption);
    button->setIcon(icon);
    button->setStyleSheet(QLatin1String(blueButtonStyleSheet));
}

void placeOverParent(QWidget *parent, QWidget *box)
{
    const QPoint topLeft = parent->mapToGlobal(QPoint(0, 0));
    // A box wider than its parent gets a negative offset and sticks out evenly on both sides.
    const int x = topLeft.x() + (parent->width() - box->width()) / 2;
    // Example: a parent at 100,100 sized 400 x 300 and a 200 x 100 box give x 200 and y 100 + 100
    // - 20 = 180.
    const int y = topLeft.y() + (parent->height() - box->height()) / 2 - 20;
    box->move(x, y);
}
