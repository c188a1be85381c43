#include "app/changedatabase.h"

#include <exception>
#include <string>

#include <QDir>
#include <QEventLoop>
#include <QLayout>
#include <QMessageBox>
#include <QMutexLocker>
#include <QPixmap>
#include <QScopeGuard>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>

#include "app/changedatabasethread.h"
#include "ui/common/dialoginput.h"
#include "ui/common/filedialogs.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/settings.h"
#include "network/trackerserver.h"
#include "platform/fileaccess.h"
#include "platform/wholefile.h"
#include "storage/connectionpool.h"
#include "storage/databasefiles.h"
#include "storage/databasefileset.h"
#include "storage/databaseopening.h"
#include "storage/heldfiles.h"
#include "ui/common/dialogstyle.h"
#include "ui/common/messagebox.h"
#include "ui/common/scopeguards.h"

#include "ui_changedatabase.h"

namespace {

const int errorDisplayMs = 6000;
const QString databaseExtension = QStringLiteral(".sqlite");
// The error line's look from the form: a note, not a failure.
const char *const noteStyleSheet = "color: rgb(255, 255, 255);background-color: #6647ed;border-image: none;";

std::string utf8(const QString &text)
{
    return text.toUtf8().toStdString();
}

QString configuredDatabasePath()
{
    QMutexLocker lock(&settingsMutex());
    return QString::fromUtf8(databaseFullPath.c_str());
}

} // namespace

ChangeDatabase::ChangeDatabase(QWidget *parent, QObject *server)
    : QDialog(parent), m_ui(new Ui::ChangeDatabase), m_server(server)
{
    m_ui->setupUi(this);
    applyDialogStyle(this);

    initialize();

    connect(m_ui->radNew, &QRadioButton::toggled, this, &ChangeDatabase::slotRadNewToggled);
    connect(m_ui->btBrowse, &QPushButton::clicked, this, &ChangeDatabase::slotGetDatabaseFile);
    connect(m_ui->btOk, &QPushButton::clicked, this, &ChangeDatabase::slotChangeDatabase);
    connect(m_ui->txtFile, &QLineEdit::textEdited, this,
            qOverload<QString>(&ChangeDatabase::slotSetEnabledOkButton));

    createShortcuts();

    if (auto *trackerServer = qobject_cast<TrackerServer *>(m_server))
        connect(this, &ChangeDatabase::notifyDBChangeToClients, trackerServer, &TrackerServer::slotServerDBChange);
}

ChangeDatabase::~ChangeDatabase()
{
    delete m_ui;
}

void ChangeDatabase::initialize()
{
    try {
        m_ui->lblError->hide();
        resize(400, 140);
        slotSetEnabledOkButton();
        std::string path;
        readDatabasePathSetting(&path);
        m_ui->txtFile->setText(QString::fromUtf8(path.c_str()));
        m_ui->btOk->setEnabled(false);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void ChangeDatabase::createShortcuts()
{
    // Enter and Return start the switch from anywhere in the dialog, though
    // neither button is a default button.
    m_enterShortcut = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    m_returnShortcut = new QShortcut(QKeySequence(Qt::Key_Return), this);
    for (QShortcut *shortcut : {m_enterShortcut, m_returnShortcut}) {
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &ChangeDatabase::slotChangeDatabase);
    }
}

void ChangeDatabase::slotSetEnabledOkButton()
{
    m_ui->btOk->setEnabled(!m_ui->txtFile->text().trimmed().isEmpty());
    slotClearError();
}

void ChangeDatabase::slotSetEnabledOkButton(QString)
{
    slotSetEnabledOkButton();
}

void ChangeDatabase::slotClearError()
{
    clearErrorLine(m_ui->lblError);
}

void ChangeDatabase::slotRadNewToggled(bool)
{
    m_ui->txtFile->clear();
    slotSetEnabledOkButton();
}

void ChangeDatabase::slotGetDatabaseFile()
{
    slotClearError();
    const QString proposed = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                             + QStringLiteral("/kestravion.sqlite");
    const QString filter = tr("Database Files (*.sqlite);;All Files (*)");
    QString file;
    if (m_ui->radNew->isChecked()) {
        file = chooseSaveFileName(this, tr("Create New Database Kestravion"), proposed, filter);
        if (!file.isEmpty())
            m_confirmedPath = QDir::fromNativeSeparators(file);
    } else {
        file = chooseOpenFileName(this, tr("Change Database Kestravion"), proposed, filter);
    }
    if (!file.isEmpty())
        m_ui->txtFile->setText(file);
    m_ui->btOk->setFocus();
    m_ui->btOk->setEnabled(!m_ui->txtFile->text().trimmed().isEmpty());
}

void ChangeDatabase::reject()
{
    // The switch cannot be called back while the file is checked.
    if (!m_switching)
        QDialog::reject();
}

void ChangeDatabase::slotChangeDatabase()
{
    // Enter or Return while a switch runs would start a second one.
    if (m_switching)
        return;
    try {
        SplashGuard splash(this, QPixmap());
        OverrideCursorGuard cursor(Qt::WaitCursor);

        const QString text = m_ui->txtFile->text();
        if (text.isEmpty()) {
            m_ui->txtFile->setFocus();
            throwRuntimeError(tr("Please input database file!"));
        }
        warmUpConnectionPool();
        const bool switched = m_ui->radNew->isChecked() ? createNewDatabaseFile(text) : connectExistingDatabase(text);
        if (!switched)
            return;
        accept();
        emit notifyDBChangeToClients();
        emit successMessage(tr("Database was changed successfully."));
        QTimer::singleShot(errorDisplayMs, this, &ChangeDatabase::slotClearError);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

QString ChangeDatabase::validateDatabasePath(QString path, bool newFile, bool *replaceExisting)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        throw RetExcept(VKR_DB_PATH_EMPTY);

    qsizetype extension = path.lastIndexOf(databaseExtension, -1, Qt::CaseSensitive);
    if (extension < 0)
        extension = path.size();
    if (extension - slash - 1 < 1)
        throw RetExcept(VKR_DB_NAME_EMPTY);

    const QString folder = path.left(slash);
    // A path that starts with its only "/" has the root as its folder.
    if (!QDir(folder.isEmpty() ? QStringLiteral("/") : folder).exists())
        throw RetExcept(VKR_DB_PATH_INVALID);

    if (!newFile)
        return path;

    if (!path.contains(databaseExtension, Qt::CaseInsensitive))
        path += databaseExtension;

    // Compared as files and as names in their real folder, not as texts
    // alone: a symlink, a hard link or another spelling of the live
    // database must never be removed below, nor a log SQLite is yet to
    // make beside it be taken by a new file, nor one of the program's own
    // files.
    const QString inUse = configuredDatabasePath();
    const HeldFile held = heldFileAt(path);
    if (path == QString(inUse).replace(QLatin1Char('\\'), QLatin1Char('/')) || held == HeldFile::Database)
        throw RetExcept(VKR_DB_IN_USE);
    if (held != HeldFile::None)
        throw NewDatabaseNotMade(VKR_DB_IN_USE, utf8(path), heldFileReason(held));
    // A file that may not be written (read-only, for root too) keeps its
    // bytes and modes: it is not even offered for replacing.
    const QString refusal = writeRefusalReason(path);
    if (!refusal.isEmpty())
        throw NewDatabaseNotMade(VKR_DB_IN_USE, utf8(path), refusal);

    if (pathExists(path)) {
        // Only the save dialog asked about this file; a typed path, or one
        // that gained its extension here, is asked about now.
        if (path != m_confirmedPath
            && !showQuestionBox(this, tr("Create New Database Kestravion"),
                                tr("The file %1 already exists.\nDo you want to replace it?").arg(path), false,
                                QMessageBox::No))
            return QString();
        // Replaced only by a whole new database: a full disk keeps it.
        *replaceExisting = true;
    }
    return path;
}

bool ChangeDatabase::connectExistingDatabase(const QString &text)
{
    bool replaceExisting = false;
    const QString path = validateDatabasePath(text, false, &replaceExisting);
    m_lastResult = changeDatabaseWhileShowingCheck(path);
    if (m_lastResult != VKR_OK)
        failForResult(m_lastResult, tr("Failed to connect to database. "));
    return true;
}

bool ChangeDatabase::createNewDatabaseFile(const QString &text)
{
    bool replaceExisting = false;
    const QString path = validateDatabasePath(text, true, &replaceExisting);
    if (path.isEmpty())
        return false;

    // A failed createNewDatabase removes the file it made itself and leaves
    // any other file alone, so nothing is removed here.
    m_lastResult = createNewDatabase(utf8(path), replaceExisting);
    if (m_lastResult != VKR_OK)
        failForResult(m_lastResult, tr("Failed to connect to database."));

    grantSharedAccess(utf8(path).c_str());

    // A failed switch leaves the new file in place, ready for another try.
    m_lastResult = changeDatabaseWhileShowingCheck(path);
    if (m_lastResult != VKR_OK)
        failForResult(m_lastResult, tr("Failed to connect to database."));
    return true;
}

int ChangeDatabase::changeDatabaseWhileShowingCheck(const QString &path)
{
    m_ui->lblError->setStyleSheet(QString::fromLatin1(noteStyleSheet));
    m_ui->lblError->setText(tr("Checking the database file..."));
    m_ui->lblError->setVisible(true);
    m_switching = true;
    // The window goes on drawing meanwhile; the dialog itself is disabled.
    const auto switched = qScopeGuard([this] {
        m_switching = false;
        slotClearError();
    });
    return changeDatabaseOffTheGuiThread(utf8(path));
}

void ChangeDatabase::failForResult(int result, const QString &failureText)
{
    if (result == VKR_FAILED)
        throwRuntimeError(failureText);
    throwRuntimeError(tr("Failed to connect to database. ") + ErrorHelper::getErrorMessage(unsigned(result)));
}

void ChangeDatabase::showError(const QString &text)
{
    showErrorLine(m_ui->lblError, tr(text.toUtf8().constData()));
    growToShowAllLines();
    QTimer::singleShot(errorDisplayMs, this, &ChangeDatabase::slotClearError);
}

void ChangeDatabase::growToShowAllLines()
{
    // A refusal naming a long path wraps onto more lines than the dialog
    // was made for.
    layout()->activate();
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}
