#pragma once

#include <QDialog>
#include <QString>

class QShortcut;

namespace Ui {
class ChangeDatabase;
}

// Moves the program to another database file: an existing one, or a new one
// made as an emptied copy of the database in use. Stays open on a failure.
class ChangeDatabase : public QDialog
{
    Q_OBJECT

public:
    // server: the running network server, or null; told about a switch.
    ChangeDatabase(QWidget *parent, QObject *server);
    ~ChangeDatabase() override;

public slots:
    // Refused while a switch runs.
    void reject() override;

signals:
    void successMessage(QString message);
    void notifyDBChangeToClients();

private slots:
    void slotSetEnabledOkButton();
    void slotChangeDatabase();
    void slotGetDatabaseFile();
    void slotClearError();
    void slotRadNewToggled(bool checked);
    void slotSetEnabledOkButton(QString text);

private:
    void initialize();
    void createShortcuts();
    // The path as it will be used ("/" separators, for a new file with the
    // extension); throws RetExcept when it cannot be. For a new file an
    // existing file at the path is to be replaced (*replaceExisting), after
    // asking unless the save dialog already confirmed that very path; an
    // empty result means the administrator kept the file. A file the
    // program holds, or one that may not be written (read-only, for root
    // too), is refused before anything is asked.
    QString validateDatabasePath(QString path, bool newFile, bool *replaceExisting);
    // Both return false when the administrator stopped the switch.
    bool connectExistingDatabase(const QString &text);
    bool createNewDatabaseFile(const QString &text);
    // changeDatabase run off the GUI thread, the dialog saying that it
    // checks the file until it is done; its result, or what it threw.
    int changeDatabaseWhileShowingCheck(const QString &path);
    void failForResult(int result, const QString &failureText);
    void showError(const QString &text);
    void growToShowAllLines();

    Ui::ChangeDatabase *m_ui;
    QObject *m_server;
    QShortcut *m_enterShortcut = nullptr;
    QShortcut *m_returnShortcut = nullptr;
    int m_lastResult = 0;
    bool m_switching = false;
    // The file the save dialog last returned: it asked before naming an
    // existing file, so that exact path needs no second question.
    QString m_confirmedPath;
};
