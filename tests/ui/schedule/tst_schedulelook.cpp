#include <QtTest>

#include <memory>

#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "app/applicationstylesheet.h"
#include "modaldialogdriver.h"
#include "schedulefixture.h"
#include "screenshot.h"
#include "testdatabase.h"
#include "ui/schedule/modifyroundingrule.h"
#include "ui/schedule/modifyshift.h"
#include "ui/schedule/shiftlist.h"

// The shifts page and its editors on a real X server, saved as pictures for
// a person to look at; the checks are of geometry, not pixels.
class ScheduleLookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageAndEditors();
};

void ScheduleLookTest::initTestCase()
{
    applyProgramLook(*qApp);
}

void ScheduleLookTest::pageAndEditors()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    storeShift(makeShift("Early", QTime(6, 0), QTime(14, 0), QTime(5, 0), QTime(15, 0)));
    storeShift(makeShift("Late", QTime(14, 0), QTime(22, 0), QTime(13, 0), QTime(23, 0)));
    const Shift night = storeShift(makeShift("Night", QTime(22, 0), QTime(6, 0), QTime(21, 0), QTime(7, 0)),
                                   {makeRule(0, QTime(21, 0), QTime(22, 0), QTime(22, 0)),
                                    makeRule(0, QTime(22, 1), QTime(22, 15), QTime(22, 15)),
                                    makeRule(1, QTime(6, 0), QTime(7, 0), QTime(6, 0))});

    ShiftList page(nullptr, nullptr, nullptr, nullptr);
    page.resize(1280, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(!saveScreenshot(&page, "shiftlist-1280x800").isEmpty());
    QCOMPARE(child<QLabel>(&page, "lblShiftManagement")->font().pointSize(), 40);

    ModifyShift editor(nullptr, "Edit Shift", false, night);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(!saveScreenshot(&editor, "modifyshift-edit").isEmpty());
    QCOMPARE(editor.size(), QSize(628, 440));
    QCOMPARE(child<QTableView>(&editor, "tblIn")->model()->rowCount(), 2);

    ModalDialogDriver driver;
    QString picture;
    QSize ruleEditorSize;
    driver.answer([&](QWidget *shown) {
        picture = saveScreenshot(shown, "modifyroundingrule-add");
        ruleEditorSize = shown->size();
        ModalDialogDriver::clickButton(shown, "Cancel");
    });
    child<QPushButton>(&editor, "btAddOutRule")->click();
    QVERIFY(driver.allAnswered());
    QVERIFY(!picture.isEmpty());
    QCOMPARE(ruleEditorSize, QSize(300, 150));
}

QTEST_MAIN(ScheduleLookTest)
#include "tst_schedulelook.moc"
