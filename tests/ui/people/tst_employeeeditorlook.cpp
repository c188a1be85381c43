/*
 * Opens the employee editor on a stored employee and walks through each of its tabs. On every tab
 * it checks that each visible child widget lies within the dialog rectangle, then saves a
 * screenshot of that tab. A final screenshot shows a save that was refused. initTestCase must run
 * first: it checks the database fixture, applies the application style sheet so the pictures show
 * styled widgets, and stores one department and two shifts for the editor to offer.
 */
#include <QTest>

#include <QApplication>
#include <QImage>

#include "app/applicationstylesheet.h"
#include "core/metatypes.h"
#include "editorfixture.h"
#include "screenshot.h"
#include "services/applicationmode.h"
#include "testdatabase.h"

// Pictures of the employee editor's four tabs under a real X server, for a
// person to look at; the test checks that every field lies inside the
// dialog.
class EmployeeEditorLookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void editorTabs();

private:
    TestDatabase m_db;
    FakeCapturePanels m_panels;
};

void EmployeeEditorLookTest::initTestCase()
{
    QVERIFY(m_db.isValid());
    prepareEditorTests();
    qApp->setStyleSheet(applicationStyleSheet());
    Department sales;
    sales.DeptName = "Sales";
    departmentDB->addDepartment(&sales);
    storeShift("Day 08-17", QTime(8, 0), QTime(17, 0));
    // This shift ends before it starts, so it crosses midnight and the shifts tab has both kinds
    // to show.
    storeShift("Night 22-06", QTime(22, 0), QTime(6, 0));
}

void EmployeeEditorLookTest::editorTabs()
{
    Employee stored = storeEmployee(QDate::currentDate().addDays(-100));
    // The third argument false opens the editor in edit mode on the stored record rather than as
    // an add.
    ModifyEmployee dialog(nullptr, "Edit Employee", false, &stored);
    dialog.show();
    // Widget geometry is only settled once the window is exposed, so the containment checks below
    // must wait for it.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    lineEdit(&dialog, "txtEmail")->setText("ada.lind@example.org");
    weekday(&dialog, 1)->setCurrentIndex(1);
    weekday(&dialog, 5)->setCurrentIndex(2);
    auto *tabs = field<QTabWidget>(&dialog, "tWtEmpInf");
    // These are the screenshot name suffixes, indexed by tab number in tab order.
    const char *names[] = {"general", "contact", "irises", "shifts"};
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        for (QWidget *widget : tabs->widget(tab)->findChildren<QWidget *>()) {
            if (!widget->isVisible())
                continue;
            // mapTo gives the widget's top-left in dialog coordinates. The rectangle of the
            // widget's size from there must fit inside dialog.rect(), and a failure is reported
            // with the widget's objectName.
            const QRect inDialog(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
            QVERIFY2(dialog.rect().contains(inDialog), qPrintable(widget->objectName()));
        }
        const QString path = saveScreenshot(&dialog, QString("employeeeditor-") + names[tab]);
        QVERIFY2(!path.isEmpty(), "no screenshot written");
        // Loading the written file back as a QImage shows that it is a readable picture, not just
        // a path.
        QVERIFY(!QImage(path).isNull());
    }

    // A refused save: the error line under the tabs, the field's tab shown.
    lineEdit(&dialog, "txtEmail")->setText("ada@example");
    pressOk(&dialog);
    // The refused email lives on tab 1, the contact tab, so the editor must have moved there from
    // the last tab it was left on.
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(!saveScreenshot(&dialog, "employeeeditor-error").isEmpty());
}

QTEST_MAIN(EmployeeEditorLookTest)
#include "tst_employeeeditorlook.moc"
