#include <QTest>

#include <QApplication>
#include <QCheckBox>
#include <QWindow>

#include "editorfixture.h"
#include "testdatabase.h"
#include "widgetlookup.h"

namespace {

// Presses each key of steps ("Tab" or "Space") through the window, as the
// window system sends it, and notes the focused control after each.
QStringList focusAfterEach(QWidget *dialog, const QStringList &steps)
{
    QStringList names;
    for (const QString &step : steps) {
        QTest::keyClick(dialog->windowHandle(), step == QLatin1String("Space") ? Qt::Key_Space : Qt::Key_Tab);
        const QWidget *focus = QApplication::focusWidget();
        names << step + QLatin1Char('>') + (focus ? focus->objectName() : QStringLiteral("(none)"));
    }
    return names;
}

QStringList stepsOf(const QStringList &expected)
{
    QStringList steps;
    for (const QString &entry : expected)
        steps << entry.section(QLatin1Char('>'), 0, 0);
    return steps;
}

} // namespace

// The employee editor at the keyboard: Tab walks the form in reading order
// and reaches every field the user may fill.
class EmployeeEditorKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tabOrder_data();
    void tabOrder();

private:
    TestDatabase *m_db = nullptr;
    FakeCapturePanels *m_panels = nullptr;
};

void EmployeeEditorKeysTest::initTestCase()
{
    prepareEditorTests();
}

void EmployeeEditorKeysTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    m_panels = new FakeCapturePanels;
}

void EmployeeEditorKeysTest::cleanup()
{
    delete m_panels;
    delete m_db;
}

void EmployeeEditorKeysTest::tabOrder_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("expected");

    // From the department on, both modes walk the same way round the first
    // tab; Tab goes through the month, day and year of a date first.
    const QStringList dates = {"Tab>detDateOfBirth", "Tab>detDateOfBirth", "Tab>detDateOfBirth",
                               "Tab>detHireDate",    "Tab>detHireDate",    "Tab>detHireDate"};
    const QStringList photo = {"Tab>chkActive", "Tab>btBrowse", "Tab>btNoPhoto"};
    // Space checks the password box: the focus stays there, and the two
    // password fields come next.
    QTest::newRow("add") << "add"
                         << QStringList{"Tab>txtFirst",      "Tab>txtLast", "Tab>chkUsePass",
                                        "Space>chkUsePass",  "Tab>txtPass", "Tab>txtConfirmPass",
                                        "Tab>cbDepartment"}
                                + dates + photo + QStringList{"Tab>btCancel", "Tab>qt_tabwidget_tabbar", "Tab>txtId"};
    // Editing, the ID is fixed. Space on Change password opens both fields
    // and puts the cursor in the first.
    QTest::newRow("edit") << "edit"
                          << QStringList{"Tab>txtLast", "Tab>chkUsePass", "Tab>btSetPass", "Space>txtPass",
                                         "Tab>txtConfirmPass", "Tab>cbDepartment"}
                                 + dates + photo + QStringList{"Tab>btCancel"};
    // The address takes several lines, but Tab leaves it.
    QTest::newRow("contact tab") << "contact"
                                 << QStringList{"Tab>txtHomePhone", "Tab>txtCellPhone", "Tab>txtAddress",
                                                "Tab>btCancel", "Tab>qt_tabwidget_tabbar"};
}

void EmployeeEditorKeysTest::tabOrder()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, expected);

    Employee employee;
    if (mode == "edit") {
        storeEnrolled("E1", true, "abcd");
        employee = storedEmployee("E1");
    }
    ModifyEmployee dialog(nullptr, mode == "edit" ? "Edit Employee" : "Add Employee", mode != "edit", &employee);
    QVERIFY(showActive(&dialog));
    const char *start = mode == "add" ? "txtId" : mode == "edit" ? "txtFirst" : "txtEmail";
    if (mode == "contact")
        field<QTabWidget>(&dialog, "tWtEmpInf")->setCurrentIndex(1);
    if (mode != "add")
        lineEdit(&dialog, start)->setFocus();
    QCOMPARE(QApplication::focusWidget(), lineEdit(&dialog, start));

    QCOMPARE(focusAfterEach(&dialog, stepsOf(expected)), expected);
    if (mode == "contact")
        QCOMPARE(field<QPlainTextEdit>(&dialog, "txtAddress")->toPlainText(), QString());
}

QTEST_MAIN(EmployeeEditorKeysTest)
#include "tst_employeeeditorkeys.moc"
