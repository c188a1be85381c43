#include "app/systemdatetimevalidation.h"

#include <stdexcept>
#include <string>

#include <QDate>
#include <QLocale>
#include <QMutexLocker>
#include <QTime>

#include "ui/common/dialoginput.h"
#include "core/settings.h"
#include "resources/iconpath.h"
#include "storage/adminpassword.h"
#include "storage/databaseopening.h"
#include "storage/sqlitefile.h"
#include "ui/common/dialogstyle.h"

#include "ui_systemdatetimevalidation.h"

namespace {

// The database could not be opened for a reason the error line cannot
// mend: the text names the file and why.
class OpeningFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace

SystemDatetimeValidation::SystemDatetimeValidation(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::SystemDatetimeValidation)
{
    m_ui->setupUi(this);
    applyDialogStyle(this);
    setWindowIcon(QIcon(iconPath("Brimost.png")));
    initialize();
}

SystemDatetimeValidation::~SystemDatetimeValidation()
{
    delete m_ui;
}

void SystemDatetimeValidation::initialize()
{
    resize(354, 110);
    m_ui->lblError->hide();
    m_ui->btConfirm->setEnabled(false);

    QString languageName;
    {
        QMutexLocker lock(&settingsMutex());
        languageName = language;
    }
    // The stored name as it is: "system" and "default" are no locale names
    // and give whatever Qt makes of them.
    const QLocale locale(languageName);
    m_ui->lblTime->setText(locale.toString(QTime::currentTime(), QStringLiteral("hh:mm:ss AP")));
    m_ui->lblDate->setText(locale.toString(QDate::currentDate(), QStringLiteral("dddd, MMMM dd, yyyy")));
}

void SystemDatetimeValidation::on_btExit_clicked()
{
    done(Exit);
}

void SystemDatetimeValidation::on_btConfirm_clicked()
{
    try {
        if (!checkPassword()) {
            done(PasswordUnset);
            return;
        }
    } catch (const UnusableDatabase &damage) {
        // The error line cannot mend a damaged or foreign file; the caller's
        // recovery offer can. That offer leads to another database and a way
        // in, so it is the administrator's: the password is checked against
        // the refused file wherever its own can still be read.
        try {
            m_passwordUnchecked = !checkPasswordOfRefusedFile(damage.path());
        } catch (const std::exception &e) {
            showError(tr(e.what()));
            return;
        }
        m_damage = damage;
        done(DatabaseDamaged);
        return;
    } catch (const OpeningFailure &failure) {
        m_openFailure = failure.what();
        done(DatabaseUnavailable);
        return;
    } catch (const std::exception &e) {
        showError(tr(e.what()));
        return;
    }
    done(Confirmed);
}

void SystemDatetimeValidation::on_btSwitchMode_clicked()
{
    done(SwitchMode);
}

void SystemDatetimeValidation::on_txtPass_textEdited(const QString &text)
{
    const bool hasPassword = !text.trimmed().isEmpty();
    m_ui->btConfirm->setEnabled(hasPassword);
    m_ui->btConfirm->setDefault(hasPassword);
}

bool SystemDatetimeValidation::checkPassword()
{
    const QString password = m_ui->txtPass->text().trimmed();
    if (password.isEmpty())
        throw std::runtime_error(tr(" Please input the password!").toStdString());

    if (!isDatabaseOpen()) {
        std::string path;
        {
            QMutexLocker lock(&settingsMutex());
            path = databaseFullPath;
        }
        try {
            openDatabase(path);
        } catch (const UnusableDatabase &) {
            throw;
        } catch (const std::exception &failure) {
            throw OpeningFailure(failure.what());
        }
    }
    // No typed password can match while none is set: without this every
    // answer would read "Password was wrong." and the program could not start.
    if (isAdminPasswordUnset())
        return false;
    checkAdminPassword(password.toStdString());
    return true;
}

bool SystemDatetimeValidation::checkPasswordOfRefusedFile(const std::string &path)
{
    std::string stored;
    try {
        stored = readSetAdminPasswordOfFile(path);
    } catch (const DatabaseFileContentError &) {
        // The refused file's content holds no password that can be read.
        return false;
    } catch (const std::runtime_error &failure) {
        // The file may hold a password that cannot be read now: refused, and
        // the next try may pass.
        throw std::runtime_error(tr("The administrator password cannot be checked: %1. Please try again.")
                                     .arg(QString::fromUtf8(failure.what()))
                                     .toStdString());
    }
    if (stored.empty())
        return false;
    checkAdminPasswordAgainst(m_ui->txtPass->text().trimmed().toStdString(), stored);
    return true;
}

QString SystemDatetimeValidation::uncheckedPasswordNote() const
{
    if (!m_damage || !m_passwordUnchecked)
        return QString();
    return tr("The administrator password could not be checked: the file holds none that can be read.");
}

void SystemDatetimeValidation::showError(const QString &text)
{
    m_ui->txtPass->clear();
    m_ui->txtPass->setFocus();
    showErrorLine(m_ui->lblError, text);
}
