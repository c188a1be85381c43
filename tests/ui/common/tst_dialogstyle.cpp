/*
 * Checks that applyDialogStyle makes a QDialog a dialog window with a minimize button, with a
 * maximize button only when the row expects one, and with a style sheet that puts the background
 * rule and the blue button style before the dialog's own sheet.
 */
#include <QTest>

#include <QDialog>

#include "ui/common/buttonstyle.h"
#include "ui/common/dialogstyle.h"

class DialogStyleTest : public QObject
{
    Q_OBJECT

private slots:
    void flagsAndBackground_data();
    void flagsAndBackground();
};

void DialogStyleTest::flagsAndBackground_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<bool>("maximize");
    // Each row pairs a frame with whether the maximize button is expected.
    QTest::newRow("every dialog") << int(DialogFrame::MinimizeMaximize) << true;
    QTest::newRow("administrator login") << int(DialogFrame::MinimizeOnly) << false;
}

void DialogStyleTest::flagsAndBackground()
{
    QFETCH(int, frame);
    QFETCH(bool, maximize);

    QDialog dialog;
    // The name is set first, because the expected background rule is bound to it by its selector.
    dialog.setObjectName(QStringLiteral("ChangePassword"));
    // This earlier sheet must survive at the end of the new one.
    dialog.setStyleSheet(QStringLiteral("QLabel{color:red;}"));
    applyDialogStyle(&dialog, DialogFrame(frame));

    QCOMPARE(dialog.windowType(), Qt::Dialog);
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint), maximize);
    // The background is bound to the dialog alone; the form's own rules come last and win.
    QCOMPARE(dialog.styleSheet(),
             QStringLiteral("#ChangePassword{border-image: url(:/timetracking/Resources/icon/bg_set_pass.png);}")
                 + QLatin1String(blueButtonStyleSheet) + QStringLiteral("QLabel{color:red;}"));
}

QTEST_MAIN(DialogStyleTest)
#include "tst_dialogstyle.moc"
