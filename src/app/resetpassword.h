#pragma once

#include <QDialog>

#include "core/resultcode.h"

class QLineEdit;
class QTimer;

namespace Ui {
class ResetPassWord;
}

// The first-run dialog that sets the administrator password of a database
// that holds none yet.
class ResetPassWord : public QDialog
{
    Q_OBJECT

public:
    explicit ResetPassWord(QWidget *parent = nullptr);
    ~ResetPassWord() override;

    // Runs the dialog; 0 once a password was stored, 1 when it was
    // cancelled or closed without one.
    int runModal();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private slots:
    void slotSetAdministratorPassword();
    void slotClearError();

private:
    // Checks both fields, stores the password and accepts; throws on failure.
    void storePassword();
    // Empties and focuses field, then throws code.
    [[noreturn]] void raiseInputError(QLineEdit *field, VKR_RESULT_CODE code);
    void showError(const QString &text);

    Ui::ResetPassWord *m_ui;
    QTimer *m_clearErrorTimer;
    int passwordResult = 1;
};
