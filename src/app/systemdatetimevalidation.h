#pragma once

#include <optional>

#include <QDialog>
#include <QString>

#include "storage/databaseopening.h"

namespace Ui {
class SystemDatetimeValidation;
}

// Asks the administrator at start-up to confirm that the PC's date and time
// are right before attendance is taken. exec() gives one of the results.
class SystemDatetimeValidation : public QDialog
{
    Q_OBJECT

public:
    enum Result {
        Exit = 0,       // also Escape and the close button
        Confirmed = 1,  // the administrator password was right
        SwitchMode = 2, // continue as a client station
        // The database file, opened by Confirm, is damaged or not this
        // program's (damage()): the caller offers what it has for such a
        // database, then asks again.
        DatabaseDamaged = 3,
        // The database, opened by Confirm, holds no administrator password
        // yet, so none can be confirmed: the caller runs the first-run
        // dialog, then asks again.
        PasswordUnset = 4,
    };

    explicit SystemDatetimeValidation(QWidget *parent = nullptr);
    ~SystemDatetimeValidation() override;

    // Sizes the dialog and fills the time and date once.
    void initialize();

    // The refusal that ended the dialog with DatabaseDamaged; empty otherwise.
    const std::optional<UnusableDatabase> &damage() const { return m_damage; }

private slots:
    void on_btExit_clicked();
    void on_btConfirm_clicked();
    void on_btSwitchMode_clicked();
    void on_txtPass_textEdited(const QString &text);

private:
    // Throws with the failure's text; true for the right password, false
    // when the database holds none to check against.
    bool checkPassword();
    void showError(const QString &text);

    Ui::SystemDatetimeValidation *m_ui;
    std::optional<UnusableDatabase> m_damage;
};
