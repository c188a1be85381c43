#pragma once

#include <QDialog>
#include <QHostAddress>

namespace Ui {
class ApplicationModeSetting;
}

// The administrator's choice of stand-alone, server or client mode, with the
// server's address and port. It hands the values back through its getters
// and stores no setting itself.
class AppModeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AppModeDialog(QWidget *parent = nullptr);
    ~AppModeDialog() override;

    int mode() const;
    QHostAddress serverAddress() const;
    // The address as stored: the setting's own text until OK or a setter
    // replaces it, so that a text that is no address (a name, a typo)
    // is handed back as written rather than as no address.
    QString serverAddressText() const;
    int port() const;

    void setPort(int port);
    // 0 stand-alone, 1 server, anything else client.
    void setMode(int mode);
    void setServerAddress(const QHostAddress &address);
    void setServerAddressText(const QString &text);
    // Puts the stored port, mode and address back into the widgets.
    void showValues();
    void clearError();
    // Offers only the client choice (and chooses it) while only is true.
    void setClientOnly(bool only);
    void clearServerAddress();

    // How long OK waits for the server of a client before it gives up.
    static constexpr int connectTimeoutMs = 5000;

public slots:
    void on_standAloneRBtn_toggled(bool checked);
    void on_serverRBtn_toggled(bool checked);
    void on_clientRBtn_toggled(bool checked);
    void on_okBtn_clicked();
    void on_cancelBtn_clicked();

private slots:
    void on_serverIPCombo_currentIndexChanged(int index);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void installValidators();
    void initialize();
    void fillServerIPCombo();
    void addStoredAddressItem();
    int readModeFromButtons() const;
    void updateOkButton(bool enabled);
    bool portEntered() const;
    bool addressEntered() const;

    // Checks the entries, stores them and accepts; throws on failure.
    void acceptEntries();
    int validatePort();
    QHostAddress validateServerAddress();
    bool testServerConnection(const QHostAddress &address, int port) const;
    void showError(const QString &text);

    Ui::ApplicationModeSetting *m_ui;
    int m_mode = 0;
    QString m_serverAddressText;
    int m_port = 0;
};
