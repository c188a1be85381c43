/*
 * Checks that ErrorLine writes a message into a label with a white-on-red style, and that clearing
 * empties the text and resets the style; given a delay of 20 ms, it clears itself.
 */
#include <QTest>

#include <QLabel>

#include "ui/common/errorline.h"

class ErrorLineTest : public QObject
{
    Q_OBJECT

private slots:
    void showAndClear();
    void clearsItselfAfterTheDelay();
};

void ErrorLineTest::showAndClear()
{
    QLabel label;
    // Hidden first, so the check below shows that show() makes the label visible.
    label.hide();
    ErrorLine line(&label, 0);
    line.show(QStringLiteral("Failed."));
    QVERIFY(!label.isHidden());
    QCOMPARE(label.text(), QStringLiteral("Failed."));
    QCOMPARE(label.styleSheet(),
             QStringLiteral("color: rgb(255, 255, 255);background-color:#a32a2a;border-image: none;"));

    line.clear();
    QCOMPARE(label.text(), QString());
    QCOMPARE(label.styleSheet(), QStringLiteral("border-image:none;background-color:none;"));
    // Clearing empties the label but leaves it visible.
    QVERIFY(!label.isHidden());
}

void ErrorLineTest::clearsItselfAfterTheDelay()
{
    QLabel label;
    ErrorLine line(&label, 20);
    line.show(QStringLiteral("Failed."));
    QCOMPARE(label.text(), QStringLiteral("Failed."));
    // QTRY_COMPARE runs the event loop while it polls, which lets the delay pass.
    QTRY_COMPARE(label.text(), QString());
    QCOMPARE(label.styleSheet(), QStringLiteral("border-image:none;background-color:none;"));
}

QTEST_MAIN(ErrorLineTest)
#include "tst_errorline.moc"
