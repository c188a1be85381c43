/*
 * Tests the exception kind list page against a fresh TestDatabase: which row buttons are enabled,
 * how cells are formatted and sorted, how column widths follow the page size, and the edit, delete
 * and assign flows. Kinds and assignments are written straight with SQL by the helpers below.
 * Modal editors and question boxes are answered by ModalDialogDriver and QuestionScript, and the
 * page's errorMessage signal is recorded by a QSignalSpy. OtherProgram opens the same database
 * file to write rows while the page holds its own view of them, so the tests check that a delete
 * or edit of a changed kind is refused and the page reloads what is stored.
 */
#include <QTest>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include "core/errorhelper.h"
#include "core/metatypes.h"
#include "core/resultcode.h"
#include <QDoubleSpinBox>

#include "modaldialogdriver.h"
#include "otherprogram.h"
#include "rawsql.h"
#include "schedulefixture.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "services/exceptionmanager.h"
#include "testdatabase.h"
#include "ui/schedule/exceptionlist.h"

namespace {

// Inserts a kind with the paid hours as a time on a fixed day; std::to_string writes the
// coefficients with six decimals, e.g. 1.5 as 1.500000. Both overtime flags are written as 0.
void storeKind(int id, const std::string &name, QTime paid, double paidCoefficient, double workCoefficient)
{
    execSql("insert into Exceptions(ID, Name, Paid, PaidCoefficient, WorkCoefficient, IsOvertimePaid, "
            "IsOvertimeWork) values("
            + std::to_string(id) + ", '" + name + "', '2025-06-02 " + paid.toString("hh:mm:ss").toStdString()
            + "', " + std::to_string(paidCoefficient) + ", " + std::to_string(workCoefficient) + ", 0, 0)");
}

// Stores E1 and gives them the kind on Monday June 2 only, which makes the kind count as in use
// when a delete is tried.
void assignKind(int id)
{
    storeEmployee("E1");
    execSql("insert into EmployeeException(EmployeeID, ExceptionID, FromDate, ToDate, DayOfWeek) values('E1', "
            + std::to_string(id) + ", '2025-06-02 00:00:00', '2025-06-02 23:59:59', 1)");
}

// Turns each errorMessage emission (text, error flag) into "text|error" or "text|ok", in emission
// order.
QStringList messagesOf(const QSignalSpy &spy)
{
    QStringList messages;
    for (const QList<QVariant> &call : spy)
        messages << call.at(0).toString() + (call.at(1).toBool() ? "|error" : "|ok");
    return messages;
}

// IDs are sorted, so the comparison does not depend on the order getExceptions returns.
QList<int> storedIds()
{
    QList<int> ids;
    std::vector<Exception> kinds;
    ExceptionManager::getExceptions(&kinds);
    for (const Exception &kind : kinds)
        ids << kind.ID;
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Expected last message whenever the page refuses an action because the stored kind differs from
// what it showed.
const QString rowChanged = "This item was changed by another program meanwhile. Nothing was changed; the page now "
                           "shows it as it is stored.|error";

// Another program deletes the kind and adds its own, which takes the freed ID
// and is assigned to E1 at once.
void takeTheId(OtherProgram &other, int id)
{
    // Both writes go through the other connection, so the page's own view still shows the old kind
    // under the same ID.
    const std::string key = std::to_string(id);
    other.exec("delete from Exceptions where ID = " + key);
    other.exec("insert into Exceptions(ID, Name, Paid, PaidCoefficient, WorkCoefficient, IsOvertimePaid, "
               "IsOvertimeWork) values(" + key + ", 'Bereavement', '2025-06-02 06:00:00', 1, 0, 0, 0)");
}

QString storedText(const std::string &query)
{
    return QString::fromStdString(textOf(query));
}

} // namespace

class ExceptionListTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyTableDisablesTheRowButtons();
    void cellsAndTextSorting();
    void columnWidthsFollowThePageSize();
    void editNeedsExactlyOneRow();
    void deleteFlow_data();
    void deleteFlow();
    void createAssignmentOpensTheDialog();
    void deleteRefusedWhereAnotherProgramChangedTheKind_data();
    void deleteRefusedWhereAnotherProgramChangedTheKind();
    void editWritesWhatTheUserChanged();
    void editRefusedWhereAnotherKindTookTheId();

private:
    TestDatabase *m_db = nullptr;
};

void ExceptionListTest::initTestCase()
{
    registerMetaTypes();
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
}

void ExceptionListTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
}

void ExceptionListTest::cleanup()
{
    delete m_db;
}

void ExceptionListTest::emptyTableDisablesTheRowButtons()
{
    ExceptionList page(nullptr, nullptr, nullptr, nullptr);
    QCOMPARE(child<QTableView>(&page, "tblException")->model()->rowCount(), 0);
    for (const char *button : {"btEditException", "btDeleteException", "btAssignmenException"})
        QVERIFY(!child<QPushButton>(&page, button)->isEnabled());
    QVERIFY(child<QPushButton>(&page, "btAddException")->isEnabled());
}

void ExceptionListTest::cellsAndTextSorting()
{
    // Holiday has the larger work coefficient as a number (10 against 2) but the smaller one as
    // text, which the sort on column 4 exposes.
    storeKind(1, "Holiday", QTime(8, 30), 1, 10);
    storeKind(2, "Training", QTime(4, 0), 1.5, 2);
    ExceptionList page(nullptr, nullptr, nullptr, nullptr);
    auto *table = child<QTableView>(&page, "tblException");
    QAbstractItemModel *model = table->model();
    // Column 0 holds the ID: hidden, yet still read from the model below.
    QVERIFY(table->isColumnHidden(0));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QString("Paid Hours"));

    table->sortByColumn(4, Qt::AscendingOrder);
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 5; ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join('|');
    }
    // "10.00" sorts before "2.00": the numbers are text cells.
    QCOMPARE(rows, (QStringList{"1|Holiday|08:30|1.00|10.00", "2|Training|04:00|1.50|2.00"}));
}

void ExceptionListTest::columnWidthsFollowThePageSize()
{
    storeKind(1, "Holiday", QTime(8, 0), 1, 0);
    ExceptionList page(nullptr, nullptr, nullptr, nullptr);
    // adjustColumnWidths is called after each resize; the name column must be wider at 1280 than
    // at 799 pixels.
    page.resize(1280, 800);
    page.adjustColumnWidths();
    QCOMPARE(child<QTableView>(&page, "tblException")->columnWidth(1), 112 + 120);
    page.resize(799, 600);
    page.adjustColumnWidths();
    QCOMPARE(child<QTableView>(&page, "tblException")->columnWidth(1), 120);
}

void ExceptionListTest::editNeedsExactlyOneRow()
{
    storeKind(1, "Holiday", QTime(8, 0), 1, 0);
    storeKind(2, "Training", QTime(4, 0), 1, 0);
    ExceptionList page(nullptr, nullptr, nullptr, nullptr);
    QSignalSpy messages(&page, &ExceptionList::errorMessage);
    auto *table = child<QTableView>(&page, "tblException");

    // The first click has nothing selected, the second has two rows; each gives its own error
    // message.
    child<QPushButton>(&page, "btEditException")->click();
    selectRows(table, {"1", "2"});
    child<QPushButton>(&page, "btEditException")->click();
    QCOMPARE(messagesOf(messages),
             (QStringList{ErrorHelper::getErrorMessage(VKR_EXCEPTION_EDIT_NONE_SELECTED) + "|error",
                          ErrorHelper::getErrorMessage(VKR_EXCEPTION_EDIT_MANY_SELECTED) + "|error"}));

    // A double click edits the selected kind: the editor opens with it.
    selectRows(table, {"2"});
    // The driver answers the editor the double click opens: it records the title and name field,
    // then cancels so nothing is written.
    ModalDialogDriver driver;
    QString shownTitle;
    driver.answer([&](QWidget *shown) {
        shownTitle = shown->windowTitle() + ":" + child<QLineEdit>(shown, "txtName")->text();
        ModalDialogDriver::clickButton(shown, "Cancel");
    });
    // Emitting doubleClicked directly runs the page's handler without a shown window.
    emit table->doubleClicked(table->model()->index(0, 1));
    QVERIFY(driver.allAnswered());
    QCOMPARE(shownTitle, QString("Edit Exception:Training"));
}

void ExceptionListTest::deleteFlow_data()
{
    QTest::addColumn<int>("selectedCount");
    QTest::addColumn<int>("assignedPosition"); // in the order the selection gives, 0 none
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("rowsShown");

    const QString waiting = "Waiting for deleting.........|ok";
    const QString inUse = ErrorHelper::getErrorMessage(VKR_EXCEPTION_IN_USE) + "|error";
    // Two unused kinds out of three: both go, one row remains, and the success message follows the
    // waiting one.
    QTest::newRow("two unused kinds") << 2 << 0 << true
                                      << QStringList{waiting, "Deleting 2 exception(s) succeeded. |ok"} << 2 << 1;
    // With the assigned kind first the page stops before deleting anything; all three rows stay.
    QTest::newRow("the first selected kind is assigned") << 3 << 1 << true << QStringList{waiting, inUse} << 0
                                                          << 3;
    // The first selected kind is deleted before the second is found in use; the table is not
    // refilled, so it still shows three rows though two are stored.
    QTest::newRow("the second is assigned: stops there, no refill")
        << 3 << 2 << true << QStringList{waiting, inUse} << 1 << 3;
    // Declining the question: no message, nothing deleted, all rows shown.
    QTest::newRow("No changes nothing") << 1 << 0 << false << QStringList{} << 0 << 3;
    // With no selection no question is asked and only the none-selected error is emitted.
    QTest::newRow("nothing selected")
        << 0 << 0 << true
        << QStringList{ErrorHelper::getErrorMessage(VKR_EXCEPTION_DELETE_NONE_SELECTED) + "|error"} << 0 << 3;
}

void ExceptionListTest::deleteFlow()
{
    QFETCH(int, selectedCount);
    QFETCH(int, assignedPosition);
    QFETCH(bool, answer);
    QFETCH(QStringList, messages);
    QFETCH(int, deleted);
    QFETCH(int, rowsShown);

    storeKind(1, "Holiday", QTime(8, 0), 1, 0);
    storeKind(2, "Sick", QTime(8, 0), 1, 0);
    storeKind(3, "Training", QTime(4, 0), 1, 0);
    QWidget mainWindow;
    // The same widget is given as both window arguments; it must end enabled in every data row,
    // whether the delete succeeded, stopped or was declined.
    ExceptionList page(&mainWindow, &mainWindow, nullptr, nullptr);
    QSignalSpy emitted(&page, &ExceptionList::errorMessage);
    auto *table = child<QTableView>(&page, "tblException");
    selectRows(table, QStringList{"1", "2", "3"}.mid(0, selectedCount));
    // The kinds in the order the page goes through them.
    QList<int> order;
    for (const QModelIndex &cell : table->selectionModel()->selectedIndexes()) {
        if (cell.column() == 0)
            order << cell.data().toInt();
    }
    // assignedPosition is 1-based in the page's order, so 2 assigns the second kind the page
    // visits.
    if (assignedPosition)
        assignKind(order[assignedPosition - 1]);

    // The scripted answer goes to the confirmation the Delete key raises.
    QuestionScript questions({answer});
    QTest::keyClick(&page, Qt::Key_Delete);
    QCOMPARE(questions.titles(), selectedCount ? QStringList{"Delete Exception"} : QStringList{});
    QCOMPARE(messagesOf(emitted), messages);
    // The first deleted kinds in the page's order are expected gone from storage.
    QList<int> left{1, 2, 3};
    for (int id : order.mid(0, deleted))
        left.removeOne(id);
    QCOMPARE(storedIds(), left);
    QCOMPARE(table->model()->rowCount(), rowsShown);
    QVERIFY(mainWindow.isEnabled());
}

void ExceptionListTest::createAssignmentOpensTheDialog()
{
    storeKind(1, "Holiday", QTime(8, 0), 1, 0);
    ExceptionList page(nullptr, nullptr, nullptr, nullptr);
    auto *pageTable = child<QTableView>(&page, "tblException");
    ModalDialogDriver driver;
    QString title;
    const QAbstractItemModel *shownModel = nullptr;
    QList<bool> hidden;
    // The driver inspects the assignment dialog and rejects it, so no assignment is made.
    driver.answer([&](QWidget *shown) {
        title = shown->windowTitle();
        auto *table = child<QTableView>(shown, "tblException");
        shownModel = table->model();
        for (int column = 0; column < 5; ++column)
            hidden << table->isColumnHidden(column);
        static_cast<QDialog *>(shown)->reject();
    });
    child<QPushButton>(&page, "btAssignmenException")->click();
    QVERIFY(driver.allAnswered());
    QCOMPARE(title, QString("Assignment Exception"));
    QCOMPARE(shownModel, pageTable->model()); // the page's own model
    QCOMPARE(hidden, (QList<bool>{true, false, false, true, false}));
}

void ExceptionListTest::deleteRefusedWhereAnotherProgramChangedTheKind_data()
{
    QTest::addColumn<bool>("replace"); // else its paid coefficient is changed
    QTest::addColumn<QString>("kept");
    // Another program deletes Holiday and stores Bereavement under ID 1 while the page still shows
    // Holiday, so the delete is refused and Bereavement kept.
    QTest::newRow("deleted, and another took the ID") << true << "Bereavement 1.0";
    // Only the paid coefficient changes; the delete is refused all the same, and SQLite writes the
    // stored 2 as 2.0.
    QTest::newRow("paid coefficient changed") << false << "Holiday 2.0";
}

void ExceptionListTest::deleteRefusedWhereAnotherProgramChangedTheKind()
{
    QFETCH(bool, replace);
    QFETCH(QString, kept);

    storeKind(1, "Holiday", QTime(8, 0), 1, 0);
    ExceptionList page(nullptr, nullptr, nullptr, nullptr);
    QSignalSpy emitted(&page, &ExceptionList::errorMessage);
    auto *table = child<QTableView>(&page, "tblException");
    // The other connection writes after the page loaded, so the page's row no longer matches what
    // is stored.
    OtherProgram other(m_db->path());
    if (replace)
        takeTheId(other, 1);
    else
        other.exec("update Exceptions set PaidCoefficient = 2 where ID = 1");

    selectRows(table, {"1"});
    QuestionScript questions({true});
    QTest::keyClick(&page, Qt::Key_Delete);

    QCOMPARE(storedText("select Name || ' ' || PaidCoefficient from Exceptions where ID = 1"), kept);
    QCOMPARE(messagesOf(emitted).last(), rowChanged);
    // The reloaded table shows the stored name, the first word of kept.
    QCOMPARE(table->model()->index(0, 1).data().toString(), kept.section(' ', 0, 0));
}

// While the editor is open another program changes the work coefficient; the
// user changes the paid coefficient only.
void ExceptionListTest::editWritesWhatTheUserChanged()
{
    storeKind(1, "Holiday", QTime(8, 0), 1, 0);
    assignKind(1);
    ExceptionList page(nullptr, nullptr, nullptr, nullptr);
    auto *table = child<QTableView>(&page, "tblException");
    selectRows(table, {"1"});
    ModalDialogDriver driver;
    driver.answer([&](QWidget *dialog) {
        OtherProgram other(m_db->path());
        // The outside change lands while the editor is open, after it read the kind.
        other.exec("update Exceptions set WorkCoefficient = 0.5 where ID = 1");
        child<QDoubleSpinBox>(dialog, "dsbPaidCoefficient")->setValue(1.5);
        child<QPushButton>(dialog, "btOk")->click();
    });
    child<QPushButton>(&page, "btEditException")->click();
    QVERIFY(driver.allAnswered());

    // 1.5 is the user's paid coefficient and 0.5 the other program's work coefficient, so the edit
    // writes only the field the user changed.
    QCOMPARE(storedText("select Name || ' ' || PaidCoefficient || ' ' || WorkCoefficient from Exceptions"),
             QString("Holiday 1.5 0.5"));
    // The assignment's copy of the name stays Holiday, as the name was not edited.
    QCOMPARE(storedText("select ExceptionName from EmployeeException"), QString("Holiday"));
}

// The kind was deleted and another took its ID meanwhile: the rename is
// refused, and neither the new kind nor its assignment takes the name.
void ExceptionListTest::editRefusedWhereAnotherKindTookTheId()
{
    storeKind(1, "Holiday", QTime(8, 0), 1, 0);
    storeEmployee("E1");
    ExceptionList page(nullptr, nullptr, nullptr, nullptr);
    QSignalSpy emitted(&page, &ExceptionList::errorMessage);
    auto *table = child<QTableView>(&page, "tblException");
    selectRows(table, {"1"});
    ModalDialogDriver driver;
    driver.answer([&](QWidget *dialog) {
        OtherProgram other(m_db->path());
        takeTheId(other, 1);
        other.exec("insert into EmployeeException(EmployeeID, ExceptionID, FromDate, ToDate, DayOfWeek, "
                   "ExceptionName) values('E1', 1, '2025-06-02 00:00:00', '2025-06-02 23:59:59', 1, 'Bereavement')");
        child<QLineEdit>(dialog, "txtName")->setText("Vacation");
        child<QPushButton>(dialog, "btOk")->setEnabled(true);
        child<QPushButton>(dialog, "btOk")->click();
    });
    child<QPushButton>(&page, "btEditException")->click();
    QVERIFY(driver.allAnswered());

    // Both the kind and the other program's assignment keep Bereavement, and after refusing the
    // page shows the stored name.
    QCOMPARE(storedText("select Name from Exceptions where ID = 1"), QString("Bereavement"));
    QCOMPARE(storedText("select ExceptionName from EmployeeException"), QString("Bereavement"));
    QCOMPARE(messagesOf(emitted).last(), rowChanged);
    QCOMPARE(table->model()->index(0, 1).data().toString(), QString("Bereavement"));
}

QTEST_MAIN(ExceptionListTest)
#include "tst_exceptionlist.moc"
