/*
 * Drives the message-box helpers through ModalDialogDriver, whose callback receives each modal box
 * as it opens. The callback copies what the box shows into a SeenBox with inspect, then ends it by
 * clicking, rejecting, pressing Escape or closing the window. The assertions read that snapshot
 * after the helper has returned, and driver.allAnswered confirms the callback ran. makeParent
 * keeps the parent window in m_parent, so it stays alive after the helper call returns. The last
 * tests replace the real box with a choice function, through MessageBoxRecorder or
 * setMessageBoxChoiceFunction, and restore the real box before leaving.
 */
#include <QTest>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "modaldialogdriver.h"
#include "messageboxrecorder.h"
#include "ui/common/buttonstyle.h"
#include "ui/common/messagebox.h"

// What a test saw of a box while it was open.
struct SeenBox {
    // Stays false when the dialog is not a QMessageBox, so a test can tell an empty snapshot apart
    // from a box whose fields happen to be empty.
    bool seen = false;
    QWidget *parentWidget = nullptr;
    Qt::WindowFlags flags;
    QString title;
    QString text;
    QString styleSheet;
    // Only whether a window icon is set; the picture itself is never compared.
    bool hasWindowIcon = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QSize iconPixmapSize;
    // The frame's corner includes the window decoration, which is the point the centring check in
    // messageBoxOverParent measures.
    QPoint frameTopLeft;
    QSize size;
    QStringList captions;
    // Runs parallel to captions, in the order of box->buttons().
    QList<bool> hasButtonIcon;
    // Left empty when the box has no default button.
    QString defaultCaption;
};

// Everything is copied while the box is still open, because the callback closes it next. A dialog
// that is not a QMessageBox yields a SeenBox with seen false and every field at its default.
SeenBox inspect(QWidget *dialog)
{
    SeenBox seen;
    auto *box = qobject_cast<QMessageBox *>(dialog);
    if (!box)
        return seen;
    seen.seen = true;
    seen.parentWidget = box->parentWidget();
    seen.flags = box->windowFlags();
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.styleSheet = box->styleSheet();
    seen.hasWindowIcon = !box->windowIcon().isNull();
    seen.icon = box->icon();
    seen.iconPixmapSize = box->iconPixmap().size();
    seen.frameTopLeft = box->frameGeometry().topLeft();
    seen.size = box->size();
    for (QAbstractButton *button : box->buttons()) {
        seen.captions << button->text();
        seen.hasButtonIcon << !button->icon().isNull();
    }
    if (box->defaultButton())
        seen.defaultCaption = box->defaultButton()->text();
    return seen;
}

class MessageBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void styleSheetsAsShared();
    void buttonKinds_data();
    void buttonKinds();
    void messageBoxOverParent();
    void messageBoxWithoutParent();
    void logoReplacesIcon();
    void questionAnswers_data();
    void questionAnswers();
    void answerFunctionTakesTheBoxesPlace();
    void yesNoEscapeAnswers_data();
    void yesNoEscapeAnswers();

private:
    // Assigning to m_parent deletes any earlier parent, so only one parent window is alive at a
    // time. Its odd size, 701x455 at (120, 90), feeds the centring arithmetic.
    QWidget *makeParent();
    std::unique_ptr<QWidget> m_parent;
};

QWidget *MessageBoxTest::makeParent()
{
    m_parent = std::make_unique<QWidget>();
    m_parent->setGeometry(120, 90, 701, 455);
    m_parent->show();
    return m_parent.get();
}

void MessageBoxTest::styleSheetsAsShared()
{
    // Pins the shared button sheet's length and its first rule, so any edit to the sheet fails
    // here.
    QCOMPARE(qstrlen(blueButtonStyleSheet), 635u);
    QVERIFY(QByteArray(blueButtonStyleSheet).startsWith("QPushButton{color: rgb(255, 255, 255);"));
    QCOMPARE(QByteArray(messageBoxBackgroundStyleSheet),
             QByteArray("QMessageBox{border-image: url(:/timetracking/Resources/icon/bg_set_pass.png);}"));
    // The pictures the boxes use are compiled in.
    for (const char *name : {"Brimost.png", "bg_set_pass.png", "yes.png", "no.png"})
        QVERIFY2(!QPixmap(QStringLiteral(":/timetracking/Resources/icon/") + QLatin1String(name)).isNull(), name);
}

void MessageBoxTest::buttonKinds_data()
{
    // Kind is unsigned so the rows can pass values past the named kinds, up to near the unsigned
    // maximum.
    QTest::addColumn<unsigned>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("hasIcon");
    QTest::newRow("ok") << unsigned(DialogOk) << "&OK" << true;
    QTest::newRow("cancel") << unsigned(DialogCancel) << "&Cancel" << true;
    QTest::newRow("yes") << unsigned(DialogYes) << "&Yes" << true;
    QTest::newRow("no") << unsigned(DialogNo) << "&No" << true;
    QTest::newRow("re-capture") << unsigned(DialogRecapture) << "&Re-capture" << false;
    QTest::newRow("proceed anyway") << unsigned(DialogProceedAnyway) << " &Proceed Anyway " << false;
    // Kinds outside the named set expect an empty caption and no icon, yet still the blue sheet,
    // as the last comparison checks for every row.
    QTest::newRow("unknown kind") << 6u << "" << false;
    QTest::newRow("far beyond") << 4000000000u << "" << false;
}

void MessageBoxTest::buttonKinds()
{
    QFETCH(unsigned, kind);
    QFETCH(QString, caption);
    QFETCH(bool, hasIcon);

    // The button starts with a caption and an icon, so each row shows whether styleDialogButton
    // overwrites or clears them.
    QPushButton button(QStringLiteral("old caption"));
    button.setIcon(QIcon(QStringLiteral(":/timetracking/Resources/icon/no.png")));
    styleDialogButton(&button, kind);
    QCOMPARE(button.text(), caption);
    QCOMPARE(!button.icon().isNull(), hasIcon);
    QCOMPARE(button.styleSheet(), QLatin1String(blueButtonStyleSheet));
}

void MessageBoxTest::messageBoxOverParent()
{
    QWidget *parent = makeParent();
    ModalDialogDriver driver;
    SeenBox seen;
    driver.answer([&](QWidget *dialog) {
        seen = inspect(dialog);
        // Clicking Ok ends the box's modal loop, which lets showMessageBox return.
        static_cast<QMessageBox *>(dialog)->button(QMessageBox::Ok)->click();
    });
    showMessageBox(parent, QStringLiteral("Warning"), QStringLiteral("Disk full"), QMessageBox::Warning);

    QVERIFY(driver.allAnswered());
    QVERIFY(seen.seen);
    // The box has no parent widget even though one was passed: it opens as its own window and is
    // placed over the parent by position alone.
    QCOMPARE(seen.parentWidget, nullptr);
    QCOMPARE(seen.flags & (Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
             Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    QCOMPARE(seen.title, QStringLiteral("Warning"));
    QCOMPARE(seen.text, QStringLiteral("Disk full"));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QVERIFY(seen.hasWindowIcon);
    // The background sheet comes first, followed by the button sheet.
    QCOMPARE(seen.styleSheet, QLatin1String(messageBoxBackgroundStyleSheet) + QLatin1String(blueButtonStyleSheet));
    QCOMPARE(seen.captions.size(), 1);

    // Centred over the parent by the box's own size, 20 pixels up: the
    // window's frame starts there. The parent's odd size makes the
    // division drop half a pixel.
    const QPoint parentTopLeft = parent->mapToGlobal(QPoint(0, 0));
    // For example, a 300x120 box gives an x offset of (701 - 300) / 2 = 200 and a y offset of (455
    // - 120) / 2 - 20 = 167 - 20 = 147.
    QCOMPARE(seen.frameTopLeft, parentTopLeft + QPoint((701 - seen.size.width()) / 2,
                                                       (455 - seen.size.height()) / 2 - 20));
}

void MessageBoxTest::messageBoxWithoutParent()
{
    ModalDialogDriver driver;
    SeenBox seen;
    driver.answer([&](QWidget *dialog) {
        seen = inspect(dialog);
        // Rejecting is enough to end the box; no button needs to be found.
        static_cast<QDialog *>(dialog)->reject();
    });
    showMessageBox(nullptr, QStringLiteral("Error"), QStringLiteral("Database was not found."),
                   QMessageBox::Critical);
    // With no parent there is nothing to centre over, so only the box's existence, its parent and
    // its icon are checked.
    QVERIFY(seen.seen);
    QCOMPARE(seen.parentWidget, nullptr);
    QCOMPARE(seen.icon, QMessageBox::Critical);
}

void MessageBoxTest::logoReplacesIcon()
{
    ModalDialogDriver driver;
    SeenBox seen;
    driver.answer([&](QWidget *dialog) {
        seen = inspect(dialog);
        static_cast<QDialog *>(dialog)->reject();
    });
    // The final true asks for the logo.
    showMessageBox(nullptr, QStringLiteral("About"), QStringLiteral("Kestravion"), QMessageBox::Critical, true);
    QVERIFY(seen.seen);
    // A 40x40 pixmap takes the place of the Critical icon's picture.
    QCOMPARE(seen.iconPixmapSize, QSize(40, 40));
}

void MessageBoxTest::questionAnswers_data()
{
    QTest::addColumn<bool>("recapture");
    // Kept as an int in the table and cast back to StandardButton at the call.
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("press"); // a caption, "Escape" or "close"
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<bool>("buttonIcons");

    const QStringList yesNo{"&Yes", "&No"};
    const QStringList recaptureProceed{"&Re-capture", " &Proceed Anyway "};
    QTest::newRow("yes") << false << int(QMessageBox::No) << "&Yes" << true << yesNo << true;
    QTest::newRow("no") << false << int(QMessageBox::No) << "&No" << false << yesNo << true;
    // Escape and closing the window both read as false, whichever button is the default.
    QTest::newRow("escape") << false << int(QMessageBox::Yes) << "Escape" << false << yesNo << true;
    QTest::newRow("window closed") << false << int(QMessageBox::No) << "close" << false << yesNo << true;
    // In recapture mode the captions change to Re-capture and Proceed Anyway with no icons, and
    // the first button still maps to true.
    QTest::newRow("re-capture") << true << int(QMessageBox::Yes) << "&Re-capture" << true << recaptureProceed
                                << false;
    QTest::newRow("proceed anyway") << true << int(QMessageBox::Yes) << " &Proceed Anyway " << false
                                    << recaptureProceed << false;
}

void MessageBoxTest::questionAnswers()
{
    QFETCH(bool, recapture);
    QFETCH(int, defaultButton);
    QFETCH(QString, press);
    QFETCH(bool, result);
    QFETCH(QStringList, captions);
    QFETCH(bool, buttonIcons);

    QWidget *parent = makeParent();
    ModalDialogDriver driver;
    SeenBox seen;
    driver.answer([&](QWidget *dialog) {
        seen = inspect(dialog);
        if (press == QLatin1String("Escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (press == QLatin1String("close"))
            dialog->close();
        else
            ModalDialogDriver::clickButton(dialog, press);
    });
    // recapture picks the caption set, and defaultButton picks which of the two buttons is the
    // default.
    const bool answer = showQuestionBox(parent, QStringLiteral("Delete"), QStringLiteral("Delete it?"), recapture,
                                        QMessageBox::StandardButton(defaultButton));

    QVERIFY(driver.allAnswered());
    QCOMPARE(answer, result);
    QCOMPARE(seen.captions, captions);
    // Both buttons share one icon expectation: either both have an icon or neither does.
    QCOMPARE(seen.hasButtonIcon, (QList<bool>{buttonIcons, buttonIcons}));
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.parentWidget, nullptr);
    // Unlike showMessageBox, the question box carries only the background sheet and not the button
    // sheet.
    QCOMPARE(seen.styleSheet, QLatin1String(messageBoxBackgroundStyleSheet));
    // Yes as default maps to the first caption and any other value to the second. For example, No
    // gives "&No", or " &Proceed Anyway " in recapture mode.
    QCOMPARE(seen.defaultCaption, captions.at(defaultButton == QMessageBox::Yes ? 0 : 1));
    QCOMPARE(seen.flags & Qt::MSWindowsFixedSizeDialogHint, Qt::MSWindowsFixedSizeDialogHint);
}

void MessageBoxTest::yesNoEscapeAnswers_data()
{
    QTest::addColumn<QString>("press"); // a caption, "Escape" or "close"
    QTest::addColumn<int>("result");
    QTest::newRow("yes") << "&Yes" << int(QMessageBox::Yes);
    QTest::newRow("no") << "&No" << int(QMessageBox::No);
    // Escape and closing the window both give Cancel, even though no Cancel button is visible.
    QTest::newRow("escape") << "Escape" << int(QMessageBox::Cancel);
    QTest::newRow("window closed") << "close" << int(QMessageBox::Cancel);
}

void MessageBoxTest::yesNoEscapeAnswers()
{
    QFETCH(QString, press);
    QFETCH(int, result);

    QWidget *parent = makeParent();
    ModalDialogDriver driver;
    SeenBox seen;
    // Only visible buttons are collected, so the hidden Cancel button stays out of this list.
    QStringList visible;
    driver.answer([&](QWidget *dialog) {
        seen = inspect(dialog);
        for (QAbstractButton *button : qobject_cast<QMessageBox *>(dialog)->buttons()) {
            if (button->isVisible())
                visible << button->text();
        }
        if (press == QLatin1String("Escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (press == QLatin1String("close"))
            dialog->close();
        else
            ModalDialogDriver::clickButton(dialog, press);
    });
    const QMessageBox::StandardButton answer =
        showYesNoHiddenCancelBox(parent, QStringLiteral("Defaults"), QStringLiteral("Keep them?"), QMessageBox::Yes);

    QVERIFY(driver.allAnswered());
    QCOMPARE(int(answer), result);
    // Exactly Yes and No are visible, in that order.
    QCOMPARE(visible, QStringList({"&Yes", "&No"}));
    QCOMPARE(seen.defaultCaption, QStringLiteral("&Yes"));
    QCOMPARE(seen.parentWidget, nullptr);
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.flags & Qt::MSWindowsFixedSizeDialogHint, Qt::MSWindowsFixedSizeDialogHint);

    // With a choice function set, no box opens. The request reaches the function with hiddenCancel
    // set, which is why No comes back here.
    setMessageBoxChoiceFunction([](const MessageBoxRequest &request) {
        return request.hiddenCancel ? QMessageBox::No : QMessageBox::Yes;
    });
    QCOMPARE(showYesNoHiddenCancelBox(parent, QStringLiteral("Defaults"), QString(), QMessageBox::Yes), QMessageBox::No);
    // Without this reset, the next data row would get the choice function instead of a box, and
    // its driver would never be called.
    setMessageBoxChoiceFunction({});
}

void MessageBoxTest::answerFunctionTakesTheBoxesPlace()
{
    // The driver is given no answer, so it only records boxes that open.
    ModalDialogDriver driver; // any box that did open would be recorded as unexpected
    {
        // The recorder acts only inside this block; once it is destroyed, the real boxes return.
        MessageBoxRecorder recorder;
        showMessageBox(nullptr, QStringLiteral("Error"), QStringLiteral("Failed."), QMessageBox::Critical);
        // Sets the answer that the following question boxes return.
        recorder.answerQuestions(false);
        QVERIFY(!showQuestionBox(nullptr, QStringLiteral("Exit"), QStringLiteral("Really?")));
        recorder.answerQuestions(true);
        QVERIFY(showQuestionBox(nullptr, QStringLiteral("Quality"), QStringLiteral("Again?"), true,
                                QMessageBox::Yes));

        // The plain message box is recorded too, so three calls give three requests.
        QCOMPARE(recorder.requests().size(), 3);
        QCOMPARE(recorder.requests().at(0).title, QStringLiteral("Error"));
        QCOMPARE(recorder.requests().at(0).text, QStringLiteral("Failed."));
        QCOMPARE(recorder.requests().at(0).icon, QMessageBox::Critical);
        QVERIFY(!recorder.requests().at(0).isQuestion);
        QVERIFY(recorder.requests().at(2).isQuestion);
        QVERIFY(recorder.requests().at(2).recapture);
        QCOMPARE(recorder.requests().at(2).defaultButton, QMessageBox::Yes);
    }
    // No titles seen means no real box opened while the recorder was alive.
    QVERIFY(driver.seenTitles().isEmpty());

    // Once the recorder is gone the real box shows again.
    driver.answer([](QWidget *dialog) { ModalDialogDriver::clickButton(dialog, QStringLiteral("&Yes")); });
    QVERIFY(showQuestionBox(nullptr, QStringLiteral("Exit"), QStringLiteral("Really?")));
    QCOMPARE(driver.seenTitles(), QStringList{QStringLiteral("Exit")});
}

QTEST_MAIN(MessageBoxTest)
#include "tst_messagebox.moc"
