/*
 * Exercises AppModeDialog in its three modes: setMode 0 or the standAloneRBtn radio for
 * stand-alone, 1 or serverRBtn for server, and 2 or clientRBtn for client. The globals appMode,
 * serverPort and serverAddress from core/settings act as the stored values the dialog starts from,
 * and init resets them before each test. Each test builds a dialog, fills widgets found by object
 * name through DialogProbe or findChild, and calls on_okBtn_clicked directly. It then checks the
 * result, the mode/port/address getters, the error line and focus. Client tests listen with a real
 * QTcpServer and count newConnection signals to prove whether the dialog actually connected.
 */
#include <QSignalSpy>
#include <QTest>

#include <QComboBox>
#include <QNetworkInterface>
#include <QRadioButton>
#include <QTcpServer>

#include "app/appmodedialog.h"
#include "ui/common/dialoginput.h"
#include "core/settings.h"
#include "dialogprobe.h"

namespace {

// Expected error texts, compared verbatim with probe.errorText(); a wording change in the dialog
// must be copied here.
const QString invalidAddress = QStringLiteral("The server IP is invalid.");
const QString noAddress = QStringLiteral("Please input the server IP!");
const QString noPort = QStringLiteral("Please input the server port!");
const QString portOutOfRange =
    QStringLiteral("The server port is invalid. Please input port number in range [10000, 65535]");
const QString connectFailed = QStringLiteral("Connect to service failed.");

// A port on 127.0.0.1 that nothing listens on.
quint16 closedPort()
{
    // listen() with no port lets the system pick a free one; closing the server frees it again, so
    // a connect to it is refused at once. A failed listen yields 0, which the caller's range check
    // rejects.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

QStringList comboTexts(const QComboBox *combo)
{
    // Items are collected in index order, so a comparison with an expected list also checks their
    // order.
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace

class AppModeDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void clientAddressChecks_data();
    void clientAddressChecks();
    void portChecks_data();
    void portChecks();
    void clientChecksPortBeforeConnecting();
    void unreachableServerRefused();
    void storedAddressMissingFromThisPc();
    void serverListOffersOnlyOtherIpv4();
    void standAloneAcceptsWithoutChecks();
    void clientOnly();
    void okButtonFollowsChoiceAndTyping();
    void keyReleaseClearsErrorButNotOnEnter();
    void cancelKeepsStoredValues_data();
    void cancelKeepsStoredValues();

private:
    // Widgets are looked up by object name on every call, so a renamed widget in the form breaks
    // these helpers; a temporary DialogProbe is enough for a lookup.
    QLineEdit *addressEdit(AppModeDialog &dialog) { return DialogProbe(&dialog).edit("serverIPEdit"); }
    QLineEdit *portEdit(AppModeDialog &dialog) { return DialogProbe(&dialog).edit("serverPortEdit"); }
    QComboBox *addressCombo(AppModeDialog &dialog) { return dialog.findChild<QComboBox *>("serverIPCombo"); }
    QRadioButton *radio(AppModeDialog &dialog, const char *name)
    {
        return dialog.findChild<QRadioButton *>(QLatin1String(name));
    }
};

void AppModeDialogTest::init()
{
    // Each dialog starts from mode 0, port 50001 and no address; failure paths later assert port()
    // == 50001 to show the stored value was kept.
    appMode = 0;
    serverPort = 50001;
    serverAddress.clear();
}

void AppModeDialogTest::clientAddressChecks_data()
{
    // "typed" goes into the address edit, "failure" is the expected error (empty means the dialog
    // must accept), and "chosen" is the address the dialog must report on success.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("three parts") << "192.168.1" << invalidAddress << QString();
    QTest::newRow("two parts") << "127.1" << invalidAddress << QString();
    QTest::newRow("five parts") << "127.0.0.1.1" << invalidAddress << QString();
    QTest::newRow("part above 255") << "127.0.0.256" << invalidAddress << QString();
    QTest::newRow("empty part") << "127..0.1" << invalidAddress << QString();
    QTest::newRow("letters") << "127.0.0.x" << invalidAddress << QString();
    QTest::newRow("empty") << "" << noAddress << QString();
    QTest::newRow("blanks") << "   " << noAddress << QString();
    QTest::newRow("loopback") << "127.0.0.1" << QString() << "127.0.0.1";
    // Blanks are trimmed and each part is read as decimal, so "010" becomes 10, not octal 8.
    QTest::newRow("leading zeros are decimal") << " 127.000.000.010 " << QString() << "127.0.0.10";
    // Valid IPv4; Linux connects it to the local host.
    QTest::newRow("any address") << "0.0.0.0" << QString() << "0.0.0.0";
}

void AppModeDialogTest::clientAddressChecks()
{
    QFETCH(QString, typed);
    QFETCH(QString, failure);
    QFETCH(QString, chosen);

    QTcpServer server;
    QVERIFY(server.listen(chosen == QLatin1String("127.0.0.10") ? QHostAddress(chosen) : QHostAddress::LocalHost));
    QSignalSpy connections(&server, &QTcpServer::newConnection);

    AppModeDialog dialog;
    DialogProbe probe(&dialog);
    dialog.setMode(2);
    dialog.show();
    addressEdit(dialog)->setText(typed);
    portEdit(dialog)->setText(QString::number(server.serverPort()));
    // Called directly, so validation and any connect attempt have finished before the assertions
    // below run.
    dialog.on_okBtn_clicked();

    // Whatever the outcome, the dialog must end enabled with no override cursor left set.
    QVERIFY(dialog.isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    if (failure.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.mode(), 2);
        QCOMPARE(dialog.serverAddress(), QHostAddress(chosen));
        QCOMPARE(dialog.port(), int(server.serverPort()));
        // QTRY_COMPARE lets the event loop run until the server has seen the single connection the
        // dialog made.
        QTRY_COMPARE(connections.size(), 1);
        return;
    }
    // On failure the dialog stays open, shows the message in the error style, keeps the typed
    // text, moves focus back to the address edit, leaves the address null and never connects.
    QVERIFY(probe.isOpen());
    QCOMPARE(probe.errorText(), failure);
    QCOMPARE(probe.errorLine()->styleSheet(), QString::fromLatin1(errorLineStyleSheet));
    QCOMPARE(addressEdit(dialog)->text(), typed);
    QTRY_COMPARE(dialog.focusWidget(), addressEdit(dialog));
    QVERIFY(dialog.serverAddress().isNull());
    QCOMPARE(connections.size(), 0);
}

// Server mode: the port range without any connection test.
void AppModeDialogTest::portChecks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("failure");

    // The boundary rows sit on either side of [10000, 65535]. "99999999999" overflows int, and the
    // test expects the range message rather than a wrapped number that happens to pass.
    QTest::newRow("one below") << "9999" << portOutOfRange;
    QTest::newRow("lowest") << "10000" << QString();
    QTest::newRow("highest") << "65535" << QString();
    QTest::newRow("one above") << "65536" << portOutOfRange;
    QTest::newRow("zero") << "0" << portOutOfRange;
    QTest::newRow("beyond int") << "99999999999" << portOutOfRange;
    QTest::newRow("empty") << "" << noPort;
    QTest::newRow("blanks") << "  " << noPort;
}

void AppModeDialogTest::portChecks()
{
    QFETCH(QString, typed);
    QFETCH(QString, failure);

    AppModeDialog dialog;
    DialogProbe probe(&dialog);
    dialog.setMode(1);
    dialog.show();
    // In server mode only the port is typed; the address comes from the combo's current item.
    portEdit(dialog)->setText(typed);
    dialog.on_okBtn_clicked();

    if (failure.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.mode(), 1);
        QCOMPARE(dialog.port(), typed.toInt());
        QCOMPARE(dialog.serverAddress(), QHostAddress(addressCombo(dialog)->currentText()));
        return;
    }
    QVERIFY(probe.isOpen());
    QCOMPARE(probe.errorText(), failure);
    // Unlike a bad address, a bad port is erased from the edit, and port() still returns the
    // stored 50001.
    QCOMPARE(portEdit(dialog)->text(), QString());
    QTRY_COMPARE(dialog.focusWidget(), portEdit(dialog));
    QCOMPARE(dialog.port(), 50001);
}

// A port beyond 16 bits must not be narrowed into one that answers.
void AppModeDialogTest::clientChecksPortBeforeConnecting()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QSignalSpy connections(&server, &QTcpServer::newConnection);

    AppModeDialog dialog;
    DialogProbe probe(&dialog);
    dialog.setMode(2);
    dialog.show();
    addressEdit(dialog)->setText(QStringLiteral("127.0.0.1"));
    // If the server got port 40000, the dialog is given 105536; cutting that to 16 bits gives
    // 40000 again, the listening port. Zero connections therefore prove that the range check ran
    // before any connect.
    portEdit(dialog)->setText(QString::number(int(server.serverPort()) + 65536));
    dialog.on_okBtn_clicked();

    QVERIFY(probe.isOpen());
    QCOMPARE(probe.errorText(), portOutOfRange);
    QCOMPARE(connections.size(), 0);
}

void AppModeDialogTest::unreachableServerRefused()
{
    // The port must lie inside the accepted range, so the failure comes from the refused
    // connection and not from the range check.
    const quint16 port = closedPort();
    QVERIFY(port >= 10000);

    AppModeDialog dialog;
    DialogProbe probe(&dialog);
    dialog.setMode(2);
    dialog.show();
    addressEdit(dialog)->setText(QStringLiteral("127.0.0.1"));
    portEdit(dialog)->setText(QString::number(port));
    QElapsedTimer elapsed;
    elapsed.start();
    dialog.on_okBtn_clicked();

    // A refused connection must be reported before connectTimeoutMs has passed, rather than after
    // waiting out the timeout.
    QVERIFY(elapsed.elapsed() < AppModeDialog::connectTimeoutMs);
    QVERIFY(probe.isOpen());
    QCOMPARE(probe.errorText(), connectFailed);
    QCOMPARE(addressEdit(dialog)->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(portEdit(dialog)->text(), QString::number(port));
    // Both edits keep their text, and focus returns to the address edit, so the user can correct
    // either field.
    QTRY_COMPARE(dialog.focusWidget(), addressEdit(dialog));
    QVERIFY(dialog.isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(dialog.serverAddress().isNull());
    QCOMPARE(dialog.port(), 50001);
}

void AppModeDialogTest::storedAddressMissingFromThisPc()
{
    // The stored setting is server mode with an address that no interface of this PC has.
    appMode = 1;
    serverPort = 50002;
    serverAddress = QStringLiteral("203.0.113.77");

    AppModeDialog dialog;
    QComboBox *combo = addressCombo(dialog);
    QVERIFY(radio(dialog, "serverRBtn")->isChecked());
    QCOMPARE(dialog.mode(), 1);
    QCOMPARE(dialog.port(), 50002);
    QCOMPARE(portEdit(dialog)->text(), QStringLiteral("50002"));

    // The missing stored address is appended as the last item, selected, and marked red both in
    // its item data and in the combo's selected-item style sheet.
    const int stored = combo->findText(serverAddress);
    QCOMPARE(stored, combo->count() - 1);
    QCOMPARE(combo->currentIndex(), stored);
    QCOMPARE(combo->itemData(stored, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QCOMPARE(combo->styleSheet(), QStringLiteral("QComboBox::selected:item { color:#ff0000; }"));

    // An address the PC has shows as an ordinary item.
    if (combo->count() > 1) {
        // Guarded because a PC without a non-loopback IPv4 address has only the stored item.
        // Choosing an ordinary item resets the style sheet colour to empty.
        combo->setCurrentIndex(0);
        QCOMPARE(combo->styleSheet(), QStringLiteral("QComboBox::selected:item { color:; }"));
    }
}

void AppModeDialogTest::serverListOffersOnlyOtherIpv4()
{
    // The expected list is every non-loopback IPv4 address, in the order QNetworkInterface reports
    // them.
    QStringList expected;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            expected << address.toString();
    }

    AppModeDialog dialog;
    radio(dialog, "serverRBtn")->setChecked(true);
    QCOMPARE(comboTexts(addressCombo(dialog)), expected);
    // isVisibleTo is used because the dialog is never shown: server mode shows the combo and hides
    // the address edit.
    QVERIFY(addressCombo(dialog)->isVisibleTo(&dialog));
    QVERIFY(!addressEdit(dialog)->isVisibleTo(&dialog));
}

void AppModeDialogTest::standAloneAcceptsWithoutChecks()
{
    // The stored client address fills the edit. After the switch to stand-alone, port 123, which
    // is outside the range, is still accepted and the address comes back null, because this mode
    // skips the checks.
    appMode = 2;
    serverAddress = QStringLiteral("127.0.0.1");
    AppModeDialog dialog;
    dialog.show();
    QCOMPARE(addressEdit(dialog)->text(), QStringLiteral("127.0.0.1"));
    portEdit(dialog)->setText(QStringLiteral("123"));
    radio(dialog, "standAloneRBtn")->setChecked(true);
    QVERIFY(DialogProbe(&dialog).button("okBtn")->isEnabled());
    dialog.on_okBtn_clicked();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.mode(), 0);
    QVERIFY(dialog.serverAddress().isNull());
    QCOMPARE(dialog.port(), 123);
}

void AppModeDialogTest::clientOnly()
{
    AppModeDialog dialog;
    // Client-only disables the other two radios and forces client mode. Turning it off enables
    // them again but leaves client selected.
    dialog.setClientOnly(true);
    QVERIFY(!radio(dialog, "standAloneRBtn")->isEnabled());
    QVERIFY(!radio(dialog, "serverRBtn")->isEnabled());
    QVERIFY(radio(dialog, "clientRBtn")->isEnabled());
    QVERIFY(radio(dialog, "clientRBtn")->isChecked());
    QCOMPARE(dialog.mode(), 2);

    dialog.setClientOnly(false);
    QVERIFY(radio(dialog, "standAloneRBtn")->isEnabled());
    QVERIFY(radio(dialog, "serverRBtn")->isEnabled());
    QVERIFY(radio(dialog, "clientRBtn")->isChecked());
}

// OK is the default exactly while it is enabled; otherwise Cancel is.
void AppModeDialogTest::okButtonFollowsChoiceAndTyping()
{
    AppModeDialog dialog;
    DialogProbe probe(&dialog);
    QPushButton *ok = probe.button("okBtn");
    QPushButton *cancel = probe.button("cancelBtn");
    dialog.show();
    // The pair holds whether OK is enabled, and whether OK rather than Cancel is the default
    // button.
    const auto okState = [&] { return std::make_pair(ok->isEnabled(), ok->isDefault() && !cancel->isDefault()); };
    QCOMPARE(okState(), std::make_pair(false, false));

    radio(dialog, "clientRBtn")->setChecked(true);
    QCOMPARE(okState(), std::make_pair(false, false));
    QVERIFY(cancel->isDefault());
    // The port edit still holds 50001 from init, so one typed address character is enough to
    // enable OK.
    probe.type("serverIPEdit", QStringLiteral("1"));
    QCOMPARE(okState(), std::make_pair(true, true));

    portEdit(dialog)->clear();
    // clear() is not typing, so a key release follows it to make the dialog re-evaluate as it
    // would after a real Backspace.
    probe.releaseKey(Qt::Key_Backspace);
    QCOMPARE(okState(), std::make_pair(false, false));

    radio(dialog, "serverRBtn")->setChecked(true);
    QCOMPARE(okState(), std::make_pair(false, false));
    probe.type("serverPortEdit", QStringLiteral("2"));
    QCOMPARE(okState(), std::make_pair(true, true));

    // Stand-alone enables OK even with an empty port, and it disables the port edit and the combo.
    radio(dialog, "standAloneRBtn")->setChecked(true);
    portEdit(dialog)->clear();
    QCOMPARE(okState(), std::make_pair(true, true));
    QVERIFY(!portEdit(dialog)->isEnabled());
    QVERIFY(!addressCombo(dialog)->isEnabled());
}

void AppModeDialogTest::keyReleaseClearsErrorButNotOnEnter()
{
    AppModeDialog dialog;
    DialogProbe probe(&dialog);
    dialog.setMode(2);
    dialog.show();
    addressEdit(dialog)->setText(QStringLiteral("1.2.3"));
    dialog.on_okBtn_clicked();
    QCOMPARE(probe.errorText(), invalidAddress);

    // Return and Enter submit the form, so their release must not clear the error that OK just
    // produced.
    probe.releaseKey(Qt::Key_Return);
    probe.releaseKey(Qt::Key_Enter);
    QCOMPARE(probe.errorText(), invalidAddress);
    probe.type("serverIPEdit", QStringLiteral(".4"));
    // Ordinary typing empties the error text and switches to the cleared style, but the line stays
    // visible until clearError hides it.
    QCOMPARE(probe.errorText(), QString());
    QCOMPARE(probe.errorLine()->styleSheet(), QString::fromLatin1(clearedErrorLineStyleSheet));
    QVERIFY(probe.errorLine()->isVisibleTo(&dialog));

    dialog.clearError();
    QVERIFY(!probe.errorLine()->isVisibleTo(&dialog));
}

void AppModeDialogTest::cancelKeepsStoredValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    // "stored" is the raw setting text and "shown" is what the address edit displays for it.
    QTest::newRow("an address") << "10.0.0.5" << "10.0.0.5";
    // The entry takes addresses only; the setting's text stays as written.
    QTest::newRow("a name") << "server-pc" << "";
    QTest::newRow("a part above 255") << "192.168.1.300" << "";
    QTest::newRow("empty") << "" << "";
}

void AppModeDialogTest::cancelKeepsStoredValues()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);

    // The dialog starts from stored client mode and port 40000. The test then changes the radio
    // and the port and cancels, so every getter must still report the stored values.
    appMode = 2;
    serverPort = 40000;
    serverAddress = stored;
    AppModeDialog dialog;
    dialog.show();
    QCOMPARE(addressEdit(dialog)->text(), shown);
    radio(dialog, "serverRBtn")->setChecked(true);
    portEdit(dialog)->setText(QStringLiteral("12345"));
    DialogProbe(&dialog).button("cancelBtn")->click();

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.mode(), 2);
    QCOMPARE(dialog.port(), 40000);
    // For "server-pc" both sides are null addresses, while serverAddressText still returns the
    // setting's text unchanged.
    QCOMPARE(dialog.serverAddress(), QHostAddress(stored));
    QCOMPARE(dialog.serverAddressText(), stored);

    // showValues reloads the widgets from the stored values, undoing the edits made before the
    // cancel.
    dialog.showValues();
    QVERIFY(radio(dialog, "clientRBtn")->isChecked());
    QCOMPARE(portEdit(dialog)->text(), QStringLiteral("40000"));
    QCOMPARE(addressEdit(dialog)->text(), shown);
    QCOMPARE(dialog.serverAddressText(), stored);

    // clearServerAddress empties the parsed address, the raw text and the edit together.
    dialog.clearServerAddress();
    QVERIFY(dialog.serverAddress().isNull());
    QCOMPARE(dialog.serverAddressText(), QString());
    QCOMPARE(addressEdit(dialog)->text(), QString());
}

QTEST_MAIN(AppModeDialogTest)
#include "tst_appmodedialog.moc"
