#pragma once

#include <QDialog>
#include <QString>
#include <QTime>

#include "core/exception.h"

class MessageLine;

namespace Ui {
class ModifyException;
}

// Adds or edits an absence kind: name, paid hours per absence day, paid and
// work coefficients and whether its hours count for overtime. OK checks
// the input, stores through ExceptionManager, reports by successMessage and
// closes; a failure shows in the dialog's message line and it stays open.
// An edit writes what the user changed over the kind as stored now; when
// another program renamed, deleted or replaced it, exec() returns RowChanged
// and nothing is written.
class ModifyException : public QDialog
{
    Q_OBJECT

public:
    enum { RowChanged = 2 };

    ModifyException(QWidget *parent, const QString &title, bool isAddMode, const Exception &exception);
    ~ModifyException() override;

    // The kind as the form stands, checked: RetExcept 5121 for an empty
    // name, 5122 for a name over 128 UTF-8 bytes (the focus goes to the
    // name).
    Exception readInput();

signals:
    void successMessage(QString message);

private slots:
    void on_btOk_clicked();
    void on_btCancel_clicked();
    void on_chkOvertimeWork_stateChanged(int state);
    void on_dsbPaidCoefficient_valueChanged(double value);
    void on_dsbWorkCoefficient_valueChanged(double value);
    void on_tetPaidHours_timeChanged(const QTime &time);
    void slotClearError();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void loadException();
    void checkNameExists(const Exception &candidate) const;
    void updateOkButton();
    void showError(const QString &text, bool isError);

    Ui::ModifyException *m_ui;
    bool isAddMode;
    MessageLine *messages;
    Exception exception;
    const Exception shown; // as the page read it
};
