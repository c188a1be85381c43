/*
 * A dialog for choosing stand-alone, server or client mode, with a port and a server address.
 * initialize copies the stored settings into members and widgets. The radio buttons show or enable
 * the fields each mode needs and set whether OK is enabled. OK validates the entries, and in
 * client mode it also tries a connection. It then writes mode, port and address text into the
 * members and accepts. Callers read mode(), port() and serverAddress() afterwards. A failed check
 * throws, and on_okBtn_clicked turns that into the error line.
 */
#include "app/appmodedialog.h"

#include <mutex>
#include <stdexcept>

#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QNetworkInterface>
#include <QRegularExpressionValidator>
#include <QTcpSocket>
#include <QTimer>

#include "ui/common/dialoginput.h"
#include "app/dottedquad.h"
#include "core/errorhelper.h"
#include "core/settings.h"
#include "resources/iconpath.h"
#include "services/applicationmode.h"
#include "ui/common/dialogstyle.h"
#include "ui/common/scopeguards.h"

#include "ui_appmodedialog.h"

namespace {

// validatePort accepts ports inside these inclusive bounds only: 9999 and 65536 are rejected,
// while 10000 and 65535 are accepted.
constexpr int lowestPort = 10000;
constexpr int highestPort = 65535;

// Focus moves once the dialog is enabled again after OK.
void focusLater(QWidget *widget)
{
    // Because the widget is the context object, the call is dropped if the widget is destroyed
    // before the event loop gets to it.
    QTimer::singleShot(0, widget, [widget] { widget->setFocus(); });
}

} // namespace

AppModeDialog::AppModeDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::ApplicationModeSetting)
{
    m_ui->setupUi(this);
    applyDialogStyle(this);
    relayFieldKeyReleases(this);
    setWindowIcon(QIcon(iconPath("Brimost.png")));
    installValidators();
    initialize();
}

AppModeDialog::~AppModeDialog()
{
    delete m_ui;
}

void AppModeDialog::installValidators()
{
    // Only digits and dots can be typed here; whether the text is a valid address is decided on OK
    // by parseDottedQuad.
    m_ui->serverIPEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9.]+")), this));
    // Only digits can be typed here, of any length; the range is checked in validatePort.
    m_ui->serverPortEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^([0-9]*)$")), this));
}

void AppModeDialog::initialize()
{
    m_ui->lblError->hide();
    m_ui->serverIPEdit->hide();
    // OK starts disabled, so Cancel answers Enter until a choice enables OK.
    updateOkButton(false);
    resize(340, 210);

    // The values are only copied while the settings mutex is held; the widgets are updated after
    // the lock is released.
    int storedPort = 0;
    int storedMode = 0;
    QString storedAddress;
    {
        const std::lock_guard lock(settingsMutex());
        storedPort = serverPort;
        storedMode = appMode;
        storedAddress = ::serverAddress;
    }
    setPort(storedPort);
    // The mode must be set before the address, because setServerAddressText fills whichever field
    // belongs to the checked button.
    setMode(storedMode);
    setServerAddressText(storedAddress);
}

int AppModeDialog::mode() const
{
    return m_mode;
}

QHostAddress AppModeDialog::serverAddress() const
{
    // Empty or unreadable text gives a null address.
    return QHostAddress(m_serverAddressText);
}

QString AppModeDialog::serverAddressText() const
{
    return m_serverAddressText;
}

int AppModeDialog::port() const
{
    return m_port;
}

void AppModeDialog::setPort(int port)
{
    m_port = port;
    m_ui->serverPortEdit->setText(QString::number(port));
}

void AppModeDialog::setMode(int mode)
{
    m_mode = mode;
    // Any value other than the two named modes checks the client button.
    if (mode == APP_MODE_STANDALONE)
        m_ui->standAloneRBtn->setChecked(true);
    else if (mode == APP_MODE_SERVER)
        m_ui->serverRBtn->setChecked(true);
    else
        m_ui->clientRBtn->setChecked(true);
}

void AppModeDialog::setServerAddress(const QHostAddress &address)
{
    setServerAddressText(address.toString());
}

void AppModeDialog::setServerAddressText(const QString &text)
{
    // The text is kept exactly as given, even when it does not read as an address. In stand-alone
    // mode no field shows it.
    m_serverAddressText = text;
    // Shown as the address it reads as: the entries take addresses only.
    const QHostAddress address(text);
    if (m_ui->clientRBtn->isChecked()) {
        m_ui->serverIPEdit->setText(address.toString());
    } else if (m_ui->serverRBtn->isChecked()) {
        fillServerIPCombo();
        addStoredAddressItem();
        // If no item matches, findText gives -1 and the combo shows no current item.
        m_ui->serverIPCombo->setCurrentIndex(m_ui->serverIPCombo->findText(
            address.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}

void AppModeDialog::showValues()
{
    // Writes the stored members back into the widgets, which replaces anything typed since they
    // were last set.
    setPort(m_port);
    setMode(m_mode);
    setServerAddressText(m_serverAddressText);
}

void AppModeDialog::clearError()
{
    m_ui->lblError->hide();
    clearErrorLine(m_ui->lblError);
}

void AppModeDialog::setClientOnly(bool only)
{
    m_ui->standAloneRBtn->setEnabled(!only);
    m_ui->serverRBtn->setEnabled(!only);
    // Passing false enables the two buttons again but leaves the checked mode as it is.
    if (only) {
        m_mode = APP_MODE_CLIENT;
        m_ui->clientRBtn->setChecked(true);
    }
}

void AppModeDialog::clearServerAddress()
{
    setServerAddress(QHostAddress());
}

void AppModeDialog::fillServerIPCombo()
{
    // Only while server mode is checked; in other modes the combo keeps its items.
    if (!m_ui->serverRBtn->isChecked())
        return;
    m_ui->serverIPCombo->clear();
    const QHostAddress loopback(QHostAddress::LocalHost);
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && address != loopback)
            m_ui->serverIPCombo->addItem(address.toString());
    }
}

// A stored address the PC no longer has stays choosable, marked in red.
void AppModeDialog::addStoredAddressItem()
{
    const QString text = serverAddress().toString();
    QComboBox *combo = m_ui->serverIPCombo;
    if (combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) != -1)
        return;
    combo->addItem(text);
    combo->setItemData(combo->count() - 1, QColor(Qt::red), Qt::ForegroundRole);
}

void AppModeDialog::on_serverIPCombo_currentIndexChanged(int index)
{
    // -1 arrives while the combo is being cleared, when no item is current.
    if (index == -1)
        return;
    // The red item gives its colour as text, so the closed combo shows a stored address in red
    // too. Listed addresses carry no colour data and give empty text.
    const QString colour = m_ui->serverIPCombo->itemData(index, Qt::ForegroundRole).toString();
    m_ui->serverIPCombo->setStyleSheet(
        QStringLiteral("QComboBox::selected:item { color:") + colour + QStringLiteral("; }"));
}

bool AppModeDialog::portEntered() const
{
    return !m_ui->serverPortEdit->text().trimmed().isEmpty();
}

bool AppModeDialog::addressEntered() const
{
    return !m_ui->serverIPEdit->text().trimmed().isEmpty();
}

void AppModeDialog::updateOkButton(bool enabled)
{
    setOkButtonEnabled(m_ui->okBtn, enabled, m_ui->cancelBtn);
}

void AppModeDialog::on_standAloneRBtn_toggled(bool checked)
{
    if (!checked)
        return;
    m_ui->serverIPCombo->setEnabled(false);
    m_ui->serverIPEdit->setEnabled(false);
    m_ui->serverPortEdit->setEnabled(false);
    // Stand-alone mode needs neither a port nor an address, so OK is enabled at once.
    updateOkButton(true);
}

void AppModeDialog::on_serverRBtn_toggled(bool checked)
{
    if (!checked)
        return;
    m_ui->serverIPCombo->show();
    m_ui->serverIPCombo->setEnabled(true);
    fillServerIPCombo();
    m_ui->serverIPEdit->hide();
    m_ui->serverPortEdit->setEnabled(true);
    // Server mode needs only a port, because its address is picked from the combo.
    updateOkButton(portEntered());
}

void AppModeDialog::on_clientRBtn_toggled(bool checked)
{
    if (!checked)
        return;
    m_ui->serverIPCombo->hide();
    m_ui->serverIPEdit->show();
    m_ui->serverIPEdit->setEnabled(true);
    m_ui->serverPortEdit->setEnabled(true);
    updateOkButton(portEntered() && addressEntered());
}

void AppModeDialog::on_cancelBtn_clicked()
{
    reject();
}

void AppModeDialog::on_okBtn_clicked()
{
    // Both objects live until the function returns, including when acceptEntries throws and the
    // error is shown.
    WidgetDisableGuard disabled(this);
    OverrideCursorGuard waitCursor(QCursor(Qt::WaitCursor));
    // Lets the disabled dialog and the wait cursor appear before the connection test, which may
    // wait up to connectTimeoutMs.
    QCoreApplication::processEvents();
    try {
        acceptEntries();
    } catch (const std::exception &e) {
        showError(tr(e.what()));
    }
}

void AppModeDialog::acceptEntries()
{
    // The port is checked before any connection is tried, so the test never
    // runs against a port other than the one that will be stored.
    QHostAddress clientAddress;
    if (m_ui->clientRBtn->isChecked()) {
        clientAddress = validateServerAddress();
        // The address is checked first, so if both entries are wrong the address error is shown.
        const int port = validatePort();
        if (!testServerConnection(clientAddress, port)) {
            focusLater(m_ui->serverIPEdit);
            throwRuntimeError(tr("Connect to service failed."));
        }
    } else if (!m_ui->standAloneRBtn->isChecked()) {
        // In server mode only the port is checked; the value it returns is not used, because
        // m_port is read again below.
        validatePort();
    }

    QHostAddress chosen;
    m_mode = readModeFromButtons();
    // The port is validated above only for server and client modes; in stand-alone mode an empty
    // field stores 0.
    m_port = m_ui->serverPortEdit->text().trimmed().toInt();
    if (m_mode == APP_MODE_SERVER)
        chosen = QHostAddress(m_ui->serverIPCombo->currentText());
    else if (m_mode == APP_MODE_CLIENT)
        chosen = clientAddress;
    // In stand-alone mode chosen stays null, so the stored address text becomes empty.
    m_serverAddressText = chosen.toString();
    accept();
}

int AppModeDialog::readModeFromButtons() const
{
    if (m_ui->standAloneRBtn->isChecked())
        return APP_MODE_STANDALONE;
    if (m_ui->serverRBtn->isChecked())
        return APP_MODE_SERVER;
    return APP_MODE_CLIENT;
}

int AppModeDialog::validatePort()
{
    const QString text = m_ui->serverPortEdit->text().trimmed();
    QString failure;
    bool isNumber = false;
    const int port = text.toInt(&isNumber);
    if (text.isEmpty())
        failure = tr("Please input the server port!");
    else if (!isNumber || port < lowestPort || port > highestPort)
        failure = tr("The server port is invalid. Please input port number in range [10000, 65535]");
    if (failure.isEmpty())
        return port;
    // On failure the field is cleared, so the port has to be typed again.
    m_ui->serverPortEdit->clear();
    focusLater(m_ui->serverPortEdit);
    throwRuntimeError(failure);
}

QHostAddress AppModeDialog::validateServerAddress()
{
    const QString text = m_ui->serverIPEdit->text().trimmed();
    QString failure;
    // Parsed before the empty check, but an empty field still gets the first message.
    const QHostAddress address = parseDottedQuad(text);
    if (text.isEmpty())
        failure = tr("Please input the server IP!");
    else if (address.isNull())
        failure = tr("The server IP is invalid.");
    if (failure.isEmpty())
        return address;
    focusLater(m_ui->serverIPEdit);
    throwRuntimeError(failure);
}

// Opens a connection and drops it at once; nothing is sent. The wait keeps
// painting but takes no input.
bool AppModeDialog::testServerConnection(const QHostAddress &address, int port) const
{
    QTcpSocket socket;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    socket.connectToHost(address, static_cast<quint16>(port), QIODevice::ReadWrite);
    // The connection can be decided inside connectToHost itself, before the loop could catch the
    // signal; waiting then would last until the timeout, so the loop runs only while the attempt
    // is still pending.
    if (socket.state() != QAbstractSocket::ConnectedState
        && socket.state() != QAbstractSocket::UnconnectedState) {
        timeout.start(connectTimeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const bool connected = socket.state() == QAbstractSocket::ConnectedState;
    // abort closes the socket at once, without a graceful disconnect.
    socket.abort();
    return connected;
}

void AppModeDialog::showError(const QString &text)
{
    showErrorLine(m_ui->lblError, text);
}

void AppModeDialog::keyReleaseEvent(QKeyEvent *event)
{
    // The release of a key that may just have pressed OK must not clear the error that OK has just
    // shown.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    clearErrorLine(m_ui->lblError);
    // OK needs a port, and in client mode an address too: for example, a client with a port but no
    // address gets OK disabled.
    updateOkButton(portEntered() && !(m_ui->clientRBtn->isChecked() && !addressEntered()));
}
