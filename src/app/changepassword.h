#pragma once

#include <utility>

#include <QDialog>
#include <QString>

#include "core/resultcode.h"

class QLineEdit;
class QTimer;

namespace Ui {
class ChangePassword;
}

// The logged-in administrator replaces the administrator password: the old
// one, the new one and the new one again.
class ChangePassword : public QDialog
{
    Q_OBJECT

public:
    explicit ChangePassword(QWidget *parent = nullptr);
    ~ChangePassword() override;

signals:
    void successMessage(QString text);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private slots:
    void slotClearError();
    void slotChangePassword();

private:
    void initialize();
    void connectSignals();
    // The old and the new password once every entry rule holds; throws the
    // first rule that fails.
    std::pair<QString, QString> validateInput();
    enum class Field { Kept, Emptied };
    [[noreturn]] void raiseInputError(QLineEdit *field, Field emptied, VKR_RESULT_CODE code);
    void changePassword();
    void showError(const QString &text);

    Ui::ChangePassword *m_ui;
    QTimer *m_clearErrorTimer;
};
