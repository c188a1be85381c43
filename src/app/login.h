#pragma once

#include <optional>
#include <string>

#include <QDialog>

class QTimer;

namespace Ui {
class Login;
}

// The administrator login. exec() gives Accepted once the typed password is
// verified, or, while the database holds none, once it has been stored as
// the administrator password.
class Login : public QDialog
{
    Q_OBJECT

public:
    explicit Login(QWidget *parent = nullptr);
    ~Login() override;

    // Checks the typed password against this stored form only: no database
    // is opened, and nothing is written.
    void checkAgainst(const std::string &storedPassword) { m_storedPassword = storedPassword; }

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void slotLogin();
    void slotClearError();

private:
    void initialize();
    void connectSignals();
    // Verifies (or first stores) the password and accepts; throws on failure.
    void logIn();
    void showError(const QString &text);

    Ui::Login *m_ui;
    QTimer *m_clearErrorTimer;
    std::optional<std::string> m_storedPassword;
};
