/*
 * Tests what the bulletins page and its editor do when another program writes to the same database
 * file between what the page read and what it writes. Each test gets a fresh database in init; the
 * other program, OtherProgram on the same path, writes after the page is shown, or inside the
 * ModalDialogDriver callback while the editor is open. Results are checked in three places: the
 * stored rows, the titles the table shows, and the messages caught from errorMessage and read with
 * statusTexts. Spies on deleteBulletinForAll and editBulletinForAll check which changes would be
 * announced. Several cases run under three time zones through ScopedTimeZone, so stored dates are
 * compared as local dates.
 */
#include <QTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSignalSpy>

#include "bulletinfixture.h"
#include "core/metatypes.h"
#include "messageboxrecorder.h"
#include "modaldialogdriver.h"
#include "otherprogram.h"
#include "scopedtimezone.h"
#include "services/applicationmode.h"
#include "testdatabase.h"
#include "ui/people/bulletinboard.h"

// The bulletins page and its editor while another program on the same file
// writes between what the page read and what it writes.

namespace {

// The text expected each time a write is refused because the stored row differs from what the page
// read.
const QString rowChanged = "This item was changed by another program meanwhile. Nothing was changed; the page now "
                           "shows it as it is stored. [error]";

QTableView *table(QWidget *page) { return child<QTableView>(page, "tblBulletinBoard"); }

// Titles from column 0 in the table's own row order.
QStringList titles(QWidget *page)
{
    QStringList out;
    const QAbstractItemModel *model = table(page)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, 0).data().toString();
    return out;
}

// ClearAndSelect leaves this row as the only one selected.
void selectRow(QWidget *page, int row)
{
    table(page)->selectionModel()->select(table(page)->model()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString titleOf(int id)
{
    return QString::fromStdString(storedBulletin(id).Title);
}

// The other program deletes the bulletin and posts its own, which takes the
// freed ID.
void takeTheId(OtherProgram &other, int id)
{
    // The new row takes the deleted one's ID explicitly, so an ID check alone cannot tell it from
    // the bulletin the page read.
    const std::string key = std::to_string(id);
    other.exec("delete from Bulletins where ID = " + key);
    other.exec("insert into Bulletins(ID, Title, Content, CreatedDate, IsImportant, IsActive, Target, DeptID, "
               "StartDate, EndDate) values(" + key + ", 'other', 'other text', datetime('now', '-1 minute'), 0, 1, "
               "0, 0, datetime('now', '-1 day'), datetime('now', '+1 day'))");
}

void editTitle(OtherProgram &other, int id)
{
    // After this, the title the page read no longer matches the stored one.
    other.exec("update Bulletins set Title = 'a, edited' where ID = " + std::to_string(id));
}

} // namespace

class BulletinsMeanwhileTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void deleteRefused_data();
    void deleteRefused();
    void partlyRefusedDeleteShowsTheStoredRows();
    void activeSwitchWritesTheFlagOnly();
    void activeSwitchRefusedWhereAnotherTookTheId();
    void editorKeepsWhatTheUserLeftAlone_data();
    void editorKeepsWhatTheUserLeftAlone();
    void editorRefusedWhereAnotherTookTheId();
    void editorRefusesAFieldBothChanged_data();
    void editorRefusesAFieldBothChanged();
    void editorRefusedWhereChosenDepartmentGone_data();
    void editorRefusedWhereChosenDepartmentGone();

private:
    TestDatabase *m_db = nullptr;
};

void BulletinsMeanwhileTest::initTestCase()
{
    registerMetaTypes();
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
}

void BulletinsMeanwhileTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    openBulletinDatabase(*m_db);
    addBulletinCompany();
}

void BulletinsMeanwhileTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void BulletinsMeanwhileTest::deleteRefused_data()
{
    QTest::addColumn<bool>("replace"); // else the title is edited
    QTest::addColumn<bool>("withAnother"); // "b", as shown, selected too
    QTest::addColumn<QString>("kept");
    QTest::newRow("deleted, and another took the ID") << true << false << "other";
    QTest::newRow("title edited") << false << false << "a, edited";
    QTest::newRow("with another, deleted and the ID taken") << true << true << "other";
    QTest::newRow("with another, title edited") << false << true << "a, edited";
}

// Delete on the row shown deletes neither the bulletin that took its ID nor
// one that was changed since the page read it; another bulletin selected
// with it goes, is announced, and the message tells both.
void BulletinsMeanwhileTest::deleteRefused()
{
    QFETCH(bool, replace);
    QFETCH(bool, withAnother);
    QFETCH(QString, kept);

    const int id = storeBulletin("a", AllTarget);
    // other stays 0 when no second bulletin is stored.
    const int other = withAnother ? storeBulletin("b", AllTarget) : 0;
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    page.show();
    OtherProgram another(m_db->path());
    // The change comes after show(), so the page holds the bulletin as it was before the change.
    replace ? takeTheId(another, id) : editTitle(another, id);

    QSignalSpy messages(&page, &BulletinBoard::errorMessage);
    QSignalSpy deleted(&page, &BulletinBoard::deleteBulletinForAll);
    MessageBoxRecorder boxes;
    // Selects "a" and, in the rows with another, "b" as well.
    table(&page)->selectAll();
    child<QPushButton>(&page, "btDeleteBul")->click();

    QCOMPARE(boxes.requests().size(), 1);
    // Only the bulletin that was changed meanwhile is left; "b", when there, is gone.
    QCOMPARE(bulletinCount(), 1);
    QCOMPARE(titleOf(id), kept);
    QCOMPARE(titles(&page), QStringList{kept});
    // With another, the message counts one success and one refusal; alone, it is the plain refusal
    // text.
    QCOMPARE(statusTexts(messages).last(),
             withAnother ? QString("Deleting 1 bulletin board(s) succeeded. 1 were not deleted because another "
                                   "program changed them meanwhile; the page now shows them as they are stored. "
                                   "[error]")
                         : rowChanged);
    // deleteBulletinForAll is emitted only when "b" went, and then with b's ID alone.
    QCOMPARE(deleted.count(), withAnother ? 1 : 0);
    if (withAnother)
        QCOMPARE(deleted.first().first().value<QList<int>>(), QList<int>{other});
}

// Another program edited "a"'s title, and "b"'s delete fails in the
// database: nothing is deleted, the message tells both, and the page is
// read again, so it shows the title as stored.
void BulletinsMeanwhileTest::partlyRefusedDeleteShowsTheStoredRows()
{
    const int a = storeBulletin("a", AllTarget);
    const int b = storeBulletin("b", AllTarget);
    // The database will refuse b's delete, while a's title changes after the page read it.
    refuseDeleteOf(b);
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    QVERIFY(showActive(&page));
    OtherProgram another(m_db->path());
    editTitle(another, a);

    QSignalSpy messages(&page, &BulletinBoard::errorMessage);
    QSignalSpy deleted(&page, &BulletinBoard::deleteBulletinForAll);
    MessageBoxRecorder boxes;
    QTableView *view = table(&page);
    const QStringList before = titles(&page);
    // Row indices come from the titles, so the test does not depend on the table's order; a plain
    // click selects "a" and a Ctrl click adds "b".
    clickCell(view, int(before.indexOf("a")), 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->visualRect(view->model()->index(int(before.indexOf("b")), 0)).center());
    QTest::mouseClick(child<QPushButton>(&page, "btDeleteBul"), Qt::LeftButton);

    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(statusTexts(messages).last(),
             QString("1 were not deleted because another program changed them meanwhile; the page now shows them "
                     "as they are stored. The rest were not deleted: Failed to operate database. [error]"));
    // Nothing was deleted, so nothing is announced.
    QCOMPARE(deleted.count(), 0);
    QCOMPARE(bulletinCount(), 2);
    QStringList shown = titles(&page);
    // Sorted because the order of the rows read again is not checked.
    shown.sort();
    QCOMPARE(shown, QStringList({"a, edited", "b"}));
}

// The Active box writes IsActive alone: a title another program wrote stays.
void BulletinsMeanwhileTest::activeSwitchWritesTheFlagOnly()
{
    const int id = storeBulletin("a", EmpTarget, 0, {"E1"});
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    page.show();
    OtherProgram other(m_db->path());
    editTitle(other, id);
    // Besides the title, the other program adds employee E3 to the audience.
    other.exec("insert into EmployeeBulletin(EmployeeID, BulletinID) values('E3', " + std::to_string(id) + ")");

    QSignalSpy messages(&page, &BulletinBoard::errorMessage);
    clickCheckBox(table(&page), 0, 4);

    QCOMPARE(storedBulletin(id).IsActive, 0);
    QCOMPARE(titleOf(id), QString("a, edited"));
    // The audience rows stay as the other program left them: writing the flag leaves E1 and E3 in
    // place.
    QCOMPARE(storedTargets(id), QString("E1,E3"));
    // A successful switch sends no message at all.
    QVERIFY(messages.isEmpty());
}

void BulletinsMeanwhileTest::activeSwitchRefusedWhereAnotherTookTheId()
{
    const int id = storeBulletin("a", AllTarget);
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    page.show();
    OtherProgram other(m_db->path());
    takeTheId(other, id);

    QSignalSpy messages(&page, &BulletinBoard::errorMessage);
    QSignalSpy edited(&page, &BulletinBoard::editBulletinForAll);
    clickCheckBox(table(&page), 0, 4);
    // Waits until the page has read the table again and shows the bulletin that took the ID.
    QTRY_COMPARE(titles(&page), QStringList{"other"});

    // The refused switch leaves the new bulletin active.
    QCOMPARE(storedBulletin(id).IsActive, 1);
    QCOMPARE(titleOf(id), QString("other"));
    QCOMPARE(statusTexts(messages), QStringList{rowChanged});
    QCOMPARE(edited.count(), 0);
    // The check box is drawn as the stored flag again, not as the user's click left it.
    QCOMPARE(table(&page)->model()->index(0, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

void BulletinsMeanwhileTest::editorKeepsWhatTheUserLeftAlone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<bool>("chosenEmployees"); // else for everybody
    for (const char *zone : {"UTC", "Asia/Tokyo", "America/Los_Angeles"}) {
        const QByteArray name(zone);
        QTest::newRow(name + ": for everybody, content changed elsewhere") << name << false;
        QTest::newRow(name + ": chosen employees, one added elsewhere") << name << true;
    }
}

// While the editor is open another program changes the content and the
// chosen employees; the user changes only the end date.
void BulletinsMeanwhileTest::editorKeepsWhatTheUserLeftAlone()
{
    QFETCH(QByteArray, zone);
    QFETCH(bool, chosenEmployees);

    ScopedTimeZone tz(zone.constData());
    const int id = chosenEmployees ? storeBulletin("a", EmpTarget, 0, {"E1"}) : storeBulletin("a", AllTarget);
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    page.show();
    QSignalSpy edited(&page, &BulletinBoard::editBulletinForAll);
    const QDate newEnd = QDate::currentDate().addDays(5);
    ModalDialogDriver driver;
    // The callback runs while the editor is open: the other program changes the content and adds
    // E3, and the user then changes only the end date.
    driver.answer([&](QWidget *dialog) {
        OtherProgram other(m_db->path());
        other.exec("update Bulletins set Content = 'new text' where ID = " + std::to_string(id));
        other.exec("insert into EmployeeBulletin(EmployeeID, BulletinID) values('E3', " + std::to_string(id) + ")");
        child<QDateEdit>(dialog, "detEnd")->setDate(newEnd);
        child<QPushButton>(dialog, "btOk")->click();
    });
    selectRow(&page, 0);
    child<QPushButton>(&page, "btEditBul")->click();
    QVERIFY(driver.allAnswered());

    const Bulletin stored = storedBulletin(id);
    QCOMPARE(QString::fromStdString(stored.Content), QString("new text"));
    // The end date the user set is stored; the content written meanwhile is kept, not overwritten
    // with what the editor showed.
    QCOMPARE(tmToQDateTime(stored.EndDate).date(), newEnd);
    // The start the user left alone reads as it did in the editor.
    QCOMPARE(tmToQDateTime(stored.StartDate), QDateTime(QDate::currentDate(), QTime(0, 0)));
    QCOMPARE(titleOf(id), QString("a"));
    if (chosenEmployees)
        QCOMPARE(storedTargets(id), QString("E1,E3"));
    // Only a bulletin for everybody is announced through editBulletinForAll; one for chosen
    // employees is not.
    QCOMPARE(edited.count(), chosenEmployees ? 0 : 1);
}

// Another program deleted the bulletin and posted its own under the ID: the
// edit is refused and the new bulletin stays as posted.
void BulletinsMeanwhileTest::editorRefusedWhereAnotherTookTheId()
{
    const int id = storeBulletin("a", AllTarget);
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    page.show();
    QSignalSpy messages(&page, &BulletinBoard::errorMessage);
    QSignalSpy edited(&page, &BulletinBoard::editBulletinForAll);
    ModalDialogDriver driver;
    driver.answer([&](QWidget *dialog) {
        OtherProgram other(m_db->path());
        takeTheId(other, id);
        // The user changes the title to "a 2", which must not be stored over the bulletin that
        // took the ID.
        child<QLineEdit>(dialog, "txtTitle")->setText("a 2");
        child<QPushButton>(dialog, "btOk")->setEnabled(true);
        child<QPushButton>(dialog, "btOk")->click();
    });
    selectRow(&page, 0);
    child<QPushButton>(&page, "btEditBul")->click();
    QVERIFY(driver.allAnswered());

    const Bulletin stored = storedBulletin(id);
    QCOMPARE(titleOf(id), QString("other"));
    QCOMPARE(QString::fromStdString(stored.Content), QString("other text"));
    QCOMPARE(titles(&page), QStringList{"other"});
    QCOMPARE(statusTexts(messages).last(), rowChanged);
    QCOMPARE(edited.count(), 0);
}

void BulletinsMeanwhileTest::editorRefusesAFieldBothChanged_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("meanwhile"); // %1 is the bulletin's ID
    QTest::addColumn<QString>("user");      // the fields the user changes
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("stored");    // title/content/end day from today/important/targets

    // Changes both title and content; the rows differ in which fields the user also changes.
    const QString titleAndContent = "update Bulletins set Title = 'Canteen open', Content = 'from noon' where ID = %1";
    QTest::newRow("title and content on both sides")
        << QByteArray("UTC") << titleAndContent << "title content" << true << "Canteen open/from noon/1/0/E1";
    QTest::newRow("the title on both sides") << QByteArray("UTC") << titleAndContent << "title" << true
                                             << "Canteen open/from noon/1/0/E1";
    // The other side changes only the content and the user only the title, so both are kept:
    // "Canteen shut/from noon".
    QTest::newRow("each side its own field")
        << QByteArray("UTC") << "update Bulletins set Content = 'from noon' where ID = %1" << "title" << false
        << "Canteen shut/from noon/1/0/E1";
    QTest::newRow("the priority on both sides")
        << QByteArray("UTC") << "update Bulletins set IsImportant = 1 where ID = %1" << "important" << true
        << "Canteen closed/all day/1/1/E1";
    // The other side adds E3 while the user switches the audience to everybody: refused, so the
    // audience stays E1 and E3.
    QTest::newRow("the chosen employees on both sides")
        << QByteArray("UTC") << "insert into EmployeeBulletin(EmployeeID, BulletinID) values('E3', %1)"
        << "audience" << true << "Canteen closed/all day/1/0/E1,E3";
    for (const char *zone : {"UTC", "Asia/Tokyo", "America/Los_Angeles"}) {
        const QByteArray name(zone);
        // The stored end is one day from today; the other side moves it to 3 while the user picks
        // 5, so the edit is refused and 3 stays.
        QTest::newRow(name + ": the end date on both sides")
            << name << "update Bulletins set EndDate = datetime(EndDate, '+2 days') where ID = %1" << "end" << true
            << "Canteen closed/all day/3/0/E1";
    }
}

// The editor is open on "Canteen closed"; another program writes fields of
// it; the user changes fields and presses OK. A field both changed is
// refused with nothing written and the page shows the stored bulletin; a
// field only one side changed merges.
void BulletinsMeanwhileTest::editorRefusesAFieldBothChanged()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, meanwhile);
    QFETCH(QString, user);
    QFETCH(bool, refused);
    QFETCH(QString, stored);

    ScopedTimeZone tz(zone.constData());
    const int id = storeBulletin("Canteen closed", EmpTarget, 0, {"E1"});
    // Sets the content the editor will show before the page reads it, so every row starts from
    // "Canteen closed/all day".
    execSql("update Bulletins set Content = 'all day' where ID = " + std::to_string(id));
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    page.show();
    QSignalSpy messages(&page, &BulletinBoard::errorMessage);
    ModalDialogDriver driver;
    driver.answer([&](QWidget *dialog) {
        OtherProgram other(m_db->path());
        // %1 in the statement is filled in with the bulletin's ID.
        other.exec(meanwhile.arg(id).toStdString());
        if (user.contains("title"))
            child<QLineEdit>(dialog, "txtTitle")->setText("Canteen shut");
        if (user.contains("content"))
            child<QPlainTextEdit>(dialog, "txtContent")->setPlainText("until Monday");
        if (user.contains("important"))
            child<QCheckBox>(dialog, "chkHighPriority")->setChecked(true);
        if (user.contains("end"))
            child<QDateEdit>(dialog, "detEnd")->setDate(QDate::currentDate().addDays(5));
        // The audience is changed by clicking radAll, which leaves the employee selection.
        if (user.contains("audience"))
            child<QRadioButton>(dialog, "radAll")->click();
        child<QPushButton>(dialog, "btOk")->setEnabled(true);
        child<QPushButton>(dialog, "btOk")->click();
    });
    selectRow(&page, 0);
    child<QPushButton>(&page, "btEditBul")->click();
    QVERIFY(driver.allAnswered());

    const Bulletin row = storedBulletin(id);
    QCOMPARE(QStringList({QString::fromStdString(row.Title), QString::fromStdString(row.Content),
                          QString::number(QDate::currentDate().daysTo(tmToQDateTime(row.EndDate).date())),
                          QString::number(row.IsImportant), storedTargets(id)})
                 .join('/'),
             stored);
    // In every row the audience stays for chosen employees, including the one where the user chose
    // everybody.
    QCOMPARE(row.Target, int(EmpTarget));
    // The page shows the bulletin as stored, whether refused or merged.
    QCOMPARE(titles(&page), QStringList{QString::fromStdString(row.Title)});
    if (refused)
        QCOMPARE(statusTexts(messages).last(), rowChanged);
    else
        QCOMPARE(statusTexts(messages).last(), QString("Bulletin board was updated successfully."));
}

void BulletinsMeanwhileTest::editorRefusedWhereChosenDepartmentGone_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("meanwhile");
    // Stock has the highest ID: the next new department takes it.
    const QString replaced = "delete from Departments where ID = 2; insert into Departments(DeptName) values('Legal')";
    const QString renamed = "update Departments set DeptName = 'Stockroom' where ID = 2";
    QTest::newRow("add, deleted and ID taken") << true << replaced;
    QTest::newRow("add, renamed") << true << renamed;
    QTest::newRow("edit, deleted and ID taken") << false << replaced;
    QTest::newRow("edit, renamed") << false << renamed;
}

// The user aims the bulletin at Stock while another program deletes Stock
// (its ID going to a new department) or renames it: nothing is stored and
// the page says so.
void BulletinsMeanwhileTest::editorRefusedWhereChosenDepartmentGone()
{
    QFETCH(bool, adding);
    QFETCH(QString, meanwhile);
    const int id = storeBulletin("a", AllTarget);
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    page.show();
    QSignalSpy messages(&page, &BulletinBoard::errorMessage);
    QString chosen;
    ModalDialogDriver driver;
    driver.answer([&](QWidget *dialog) {
        if (adding) {
            // A new bulletin needs a title and content typed in before OK.
            QTest::keyClicks(child<QLineEdit>(dialog, "txtTitle"), "b");
            QTest::keyClicks(child<QPlainTextEdit>(dialog, "txtContent"), "b text");
        }
        child<QRadioButton>(dialog, "radDep")->click();
        QComboBox *department = child<QComboBox>(dialog, "cbDepartment");
        department->setFocus();
        // Typing "St" in the focused combo box picks Stock by keyboard search; its text is kept
        // and checked to be "Stock" after the dialog closes.
        QTest::keyClicks(department, "St");
        chosen = department->currentText();
        // The department changes after the user chose it and before OK, so the ID in the editor
        // now names another department or Stock under a new name.
        OtherProgram other(m_db->path());
        // The other program runs each statement on its own, so the text is split on "; ".
        for (const QString &statement : meanwhile.split("; "))
            other.exec(statement.toStdString());
        child<QPushButton>(dialog, "btOk")->setEnabled(true);
        child<QPushButton>(dialog, "btOk")->click();
    });
    if (!adding)
        selectRow(&page, 0);
    child<QPushButton>(&page, adding ? "btAddBul" : "btEditBul")->click();
    QVERIFY(driver.allAnswered());

    QCOMPARE(chosen, QString("Stock"));
    // No bulletin was added, and the existing one still has its audience of everybody.
    QCOMPARE(intOf("select count(*) from Bulletins"), 1);
    QCOMPARE(storedBulletin(id).Target, int(AllTarget));
    QCOMPARE(statusTexts(messages).last(), rowChanged);
}

QTEST_MAIN(BulletinsMeanwhileTest)
#include "tst_bulletinsmeanwhile.moc"
