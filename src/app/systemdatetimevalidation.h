#pragma once

#include <optional>
#include <string>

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
        // The database file, opened by Confirm, cannot be opened at all
        // (openFailure() names the file and why): the caller reports it as
        // any start that cannot open its database.
        DatabaseUnavailable = 5,
    };

    explicit SystemDatetimeValidation(QWidget *parent = nullptr);
    ~SystemDatetimeValidation() override;

    // Sizes the dialog and fills the time and date once.
    void initialize();

    // The refusal that ended the dialog with DatabaseDamaged; empty otherwise.
    const std::optional<UnusableDatabase> &damage() const { return m_damage; }

    // With DatabaseDamaged: the refused file held no administrator password
    // that could be read, so the password typed was not checked. The note
    // says so to the administrator; it is empty when the password was right.
    QString uncheckedPasswordNote() const;

    // The failure that ended the dialog with DatabaseUnavailable.
    const std::string &openFailure() const { return m_openFailure; }

private slots:
    void on_btExit_clicked();
    void on_btConfirm_clicked();
    void on_btSwitchMode_clicked();
    void on_txtPass_textEdited(const QString &text);

private:
    // Throws with the failure's text; true for the right password, false
    // when the database holds none to check against.
    bool checkPassword();
    // The password typed against the one set in the refused file at path,
    // read without writing to it. Throws with the failure's text; false when
    // the file holds none that can be read.
    bool checkPasswordOfRefusedFile(const std::string &path);
    void showError(const QString &text);

    Ui::SystemDatetimeValidation *m_ui;
    std::optional<UnusableDatabase> m_damage;
    bool m_passwordUnchecked = false;
    std::string m_openFailure;
};
