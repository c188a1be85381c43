/*
 * Shows the employees page and the employee editor with seeded data, checks that every visible
 * child fits inside its window, then saves screenshots through shoot for a person to review.
 * initTestCase seeds departments, eight employees and photos, so it must run before both slots.
 * The database and capture panels are members that last for the whole run.
 */
#include <QTest>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>

#include "app/applicationstylesheet.h"
#include "employeelistfixture.h"
#include "lookchecks.h"
#include "testdatabase.h"
#include "ui/people/employeephoto.h"

namespace {

// A portrait-like picture: a face on a coloured background.
QImage portrait(const QColor &background, const QColor &face)
{
    QImage image(240, 300, QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    painter.drawEllipse(QRectF(70, 50, 100, 120));
    painter.drawRoundedRect(QRectF(30, 190, 180, 140), 60, 60);
    return image;
}

void storePhoto(const std::string &id, const QImage &image)
{
    Employee employee;
    // Reads the current record first, so the rest of the record is written back as it was read.
    employeeDB->getEmployee(id, &employee);
    const QByteArray bytes = encodeStoredPhoto(image);
    employee.setAvatarBytes(bytes.constData(), int(bytes.size()));
    employeeDB->updateEmployee(&employee, 8);
}

void checkInside(QWidget *outer)
{
    for (QWidget *widget : outer->findChildren<QWidget *>()) {
        // Hidden widgets are skipped, and so are children that open their own window, such as
        // popups. Their geometry is not part of this window's layout.
        if (!widget->isVisible() || widget->window() != outer->window())
            continue;
        // The failure message gives the widget's objectName, so distinct names make a failure easy
        // to locate.
        QVERIFY2(outer->rect().contains(geometryIn(outer, widget)), qPrintable(widget->objectName()));
    }
}

} // namespace

// The employees frame and the editor with a photo and registered irises,
// under a real X server, for a person to look at.
class EmployeeListLookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void employeesFrame();
    void editorWithPhoto();

private:
    TestDatabase m_db;
    FakeCapturePanels m_panels;
};

void EmployeeListLookTest::initTestCase()
{
    QVERIFY(m_db.isValid());
    prepareEditorTests();
    qApp->setStyleSheet(applicationStyleSheet());
    const int sales = insertDepartment("Sales");
    const int stock = insertDepartment("Stock");
    const char *names[] = {"Ann", "Bo", "Cy", "Di", "Eli", "Fay", "Gus", "Hal"};
    for (int i = 0; i < 8; ++i) {
        const std::string id = "E" + std::to_string(i + 1);
        // Departments go in turn: i = 0 (Ann) has department 0, i = 1 (Bo) has Sales and i = 2
        // (Cy) has Stock. Only i = 5 (Fay) is inactive. Events go to the even indices, that is E1,
        // E3, E5 and E7.
        insertEmployee(id, names[i], i % 3 == 0 ? 0 : (i % 3 == 1 ? sales : stock), i == 5 ? 0 : 1);
        if (i % 2 == 0)
            insertEvent(id, 0);
    }
    storeEnrolled("E9", true);
    storePhoto("E9", portrait(QColor(0x9f, 0xc5, 0xe8), QColor(0xe8, 0xb8, 0x96)));
    storePhoto("E1", portrait(QColor(0xd8, 0xe8, 0xc8), QColor(0xc6, 0x8e, 0x6a)));
}

void EmployeeListLookTest::employeesFrame()
{
    EmployeePage page;
    page.page->resize(1200, 560);
    page.showFrame();
    page.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.page.get()));
    page.selectIds({"E3"});
    checkInside(page.page.get());
    // The first column width comes from the 1200 px window: 60 + (1200 - 490) / 8 = 60 + 88 = 148,
    // using integer division.
    QCOMPARE(page.table()->columnWidth(0), 60 + (1200 - 490) / 8);
    shoot(page.page.get(), "employeespage");
}

void EmployeeListLookTest::editorWithPhoto()
{
    Employee stored = storedEmployee("E9");
    ModifyEmployee dialog(nullptr, "Edit Employee", false, &stored);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *photo = field<QLabel>(&dialog, "lblPhoto");
    // The 240 x 300 portrait is previewed at 96 x 120, a 0.4 scale that keeps its shape.
    QCOMPARE(photo->size(), QSize(96, 120));
    checkInside(&dialog);
    shoot(&dialog, "employeeeditor-photo");

    auto *tabs = field<QTabWidget>(&dialog, "tWtEmpInf");
    // Switching tabs lays the dialog out again, so the containment check runs again before the
    // second shot.
    tabs->setCurrentWidget(field<QWidget>(&dialog, "tabIrises"));
    checkInside(&dialog);
    shoot(&dialog, "employeeeditor-irises-registered");
}

QTEST_MAIN(EmployeeListLookTest)
#include "tst_employeelistlook.moc"
