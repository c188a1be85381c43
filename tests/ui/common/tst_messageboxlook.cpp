/*
 * Saves a screenshot of each kind of box drawn under the application's stylesheet, for a person to
 * look at. Each data row opens either a message box or a question box over a 700x450 window. The
 * driver's callback saves the open dialog and then rejects it. The test checks only that a
 * readable image was written, not what the image shows.
 */
#include <QTest>

#include <QApplication>
#include <QFileInfo>
#include <QImage>

#include "app/applicationstylesheet.h"
#include "modaldialogdriver.h"
#include "screenshot.h"
#include "ui/common/messagebox.h"

// Pictures of the boxes under a real X server, for a person to look at.
class MessageBoxLookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void screenshots_data();
    void screenshots();
};

void MessageBoxLookTest::initTestCase()
{
    // initTestCase runs once before all the rows, so every screenshot uses the application-wide
    // sheet.
    qApp->setStyleSheet(applicationStyleSheet());
}

void MessageBoxLookTest::screenshots_data()
{
    QTest::addColumn<bool>("question");
    QTest::addColumn<bool>("recapture");
    QTest::addColumn<bool>("withLogo");
    // withLogo matters only for message boxes, and recapture only for question boxes.
    QTest::newRow("messagebox-warning") << false << false << false;
    QTest::newRow("messagebox-about") << false << false << true;
    QTest::newRow("questionbox") << true << false << false;
    QTest::newRow("questionbox-recapture") << true << true << false;
}

void MessageBoxLookTest::screenshots()
{
    QFETCH(bool, question);
    QFETCH(bool, recapture);
    QFETCH(bool, withLogo);

    QWidget window;
    window.resize(700, 450);
    window.show();
    // Waits until the parent window is actually on screen before any box opens over it.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ModalDialogDriver driver;
    QString saved;
    driver.answer([&](QWidget *dialog) {
        // The row's data tag names the picture. The returned path stays empty if nothing is
        // written, which the check below catches.
        saved = saveScreenshot(dialog, QString::fromLatin1(QTest::currentDataTag()));
        static_cast<QDialog *>(dialog)->reject();
    });
    if (question)
        showQuestionBox(&window, QStringLiteral("Confirm"), QStringLiteral("Do you want to delete this employee?"),
                        recapture);
    else
        showMessageBox(&window, QStringLiteral("Warning"), QStringLiteral("The database could not be opened."),
                       QMessageBox::Warning, withLogo);

    QVERIFY(driver.allAnswered());
    QVERIFY2(!saved.isEmpty(), "no screenshot written");
    // Loading the file back proves it holds a readable image.
    QVERIFY(!QImage(saved).isNull());
}

QTEST_MAIN(MessageBoxLookTest)
#include "tst_messageboxlook.moc"
