/*
 * Checks the dialog that lists bulletins in a table and shows the chosen one's title and content
 * below it. The helpers build bulletins from short "title:date" specs, numbering their IDs from 1
 * in spec order, and read the shown titles back from column 0 of the table's model. Each test
 * builds its own dialog. The tests cover sort order, layout and formatting, selection after a
 * header re-sort, text shown literally, an empty list and the column-width rule on resize.
 */
#include <QTest>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>

#include "core/bulletin.h"
#include "core/metatypes.h"
#include "core/timehelpers.h"
#include "ui/people/employeebulletins.h"
#include "widgetlookup.h"

namespace {

QTableView *table(QWidget *dialog) { return child<QTableView>(dialog, "tblBulletinBoard"); }
QString shownTitle(QWidget *dialog) { return child<QLabel>(dialog, "lblTitle")->text(); }
QString shownContent(QWidget *dialog) { return child<QTextEdit>(dialog, "txtContent")->toPlainText(); }

// "T:2026-03-01": a bulletin of that title and start; a leading "!" marks it important.
Bulletin bulletinOf(const QString &spec, int id)
{
    // Each spec needs a colon, because parts[1] is read as the ISO start date.
    const QStringList parts = spec.split(':');
    Bulletin bulletin;
    bulletin.ID = id;
    // IsImportant is 0 or 1, so it doubles as the offset that drops the "!": "!c" gives mid(1)
    // "c", while "a" gives mid(0) "a".
    bulletin.IsImportant = parts[0].startsWith('!') ? 1 : 0;
    bulletin.Title = parts[0].mid(bulletin.IsImportant).toStdString();
    bulletin.Content = bulletin.Title + " text";
    const QDate start = QDate::fromString(parts[1], Qt::ISODate);
    bulletin.StartDate = qDateTimeToTm(QDateTime(start, QTime(0, 0)));
    // Each bulletin runs from midnight on its start to 23:59:59 thirty days on. For 2026-02-01
    // that ends on 2026-03-03, as the opening test expects.
    bulletin.EndDate = qDateTimeToTm(QDateTime(start.addDays(30), QTime(23, 59, 59)));
    return bulletin;
}

std::vector<Bulletin> bulletinsOf(const QStringList &specs)
{
    std::vector<Bulletin> out;
    for (const QString &spec : specs)
        out.push_back(bulletinOf(spec, int(out.size()) + 1));
    return out;
}

QStringList titles(QWidget *dialog)
{
    QStringList out;
    const QAbstractItemModel *model = table(dialog)->model();
    // Rows are read in the order the table's model gives them, so the list shows the displayed
    // order.
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, 0).data().toString();
    return out;
}

} // namespace

class EmployeeBulletinsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void order_data();
    void order();
    void opening();
    void clickAfterResortShowsThatRow();
    void markupShownAsText();
    void emptyList();
    void columnRule_data();
    void columnRule();
};

void EmployeeBulletinsTest::initTestCase()
{
    registerMetaTypes();
}

void EmployeeBulletinsTest::order_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("shown");

    // The important c comes first; then b on 03-05 before a on 03-01, so the later start leads
    // within a group.
    QTest::newRow("important first, then the later start")
        << QStringList({"a:2026-03-01", "b:2026-03-05", "!c:2026-02-01"}) << QStringList({"c", "b", "a"});
    // Both important ones lead, the later start first: c (05-01), then a (01-01), then b.
    QTest::newRow("important ones by start too")
        << QStringList({"!a:2026-01-01", "b:2026-09-01", "!c:2026-05-01"}) << QStringList({"c", "a", "b"});
    // Ties are never swapped with each other, but swaps with others move them.
    QTest::newRow("ties keep their order") << QStringList({"a:2026-03-01", "b:2026-03-01"})
                                           << QStringList({"a", "b"});
    // a and b share a start, yet they end up reversed once c, which starts later, goes ahead of
    // them.
    QTest::newRow("ties reordered by a swap")
        << QStringList({"a:2026-03-01", "b:2026-03-01", "c:2026-04-01"}) << QStringList({"c", "b", "a"});
}

void EmployeeBulletinsTest::order()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, shown);
    EmployeeBulletins dialog(nullptr, bulletinsOf(given));
    QCOMPARE(titles(&dialog), shown);
}

void EmployeeBulletinsTest::opening()
{
    EmployeeBulletins dialog(nullptr, bulletinsOf({"a:2026-03-01", "b:2026-03-05", "!c:2026-02-01"}));
    QCOMPARE(dialog.windowTitle(), QString("Employee Bulletins"));
    QCOMPARE(dialog.size(), QSize(617, 456));
    QVERIFY(child<QPushButton>(&dialog, "btOk")->isDefault());
    QVERIFY(table(&dialog)->isColumnHidden(3));
    QVERIFY(!table(&dialog)->verticalHeader()->isVisible());
    QCOMPARE(table(&dialog)->rowHeight(0), 20);
    const QAbstractItemModel *model = table(&dialog)->model();
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("Start Date"));
    // Row 0 is the important c: its start and end show as MM/dd/yyyy, and its hidden column 3
    // holds ID 3.
    QCOMPARE(model->index(0, 1).data().toString(), QString("02/01/2026"));
    QCOMPARE(model->index(0, 2).data().toString(), QString("03/03/2026"));
    QCOMPARE(model->index(0, 3).data().toString(), QString("3"));

    // The second and fourth ... rows are light grey; the others keep the table's own.
    for (int col = 0; col < 4; ++col) {
        // Only odd rows carry a background brush; rows 0 and 2 return no BackgroundRole value at
        // all.
        QCOMPARE(model->index(1, col).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(235, 235, 235));
        QVERIFY(!model->index(0, col).data(Qt::BackgroundRole).isValid());
        QVERIFY(!model->index(2, col).data(Qt::BackgroundRole).isValid());
    }

    // The first row is chosen and shown at once.
    QVERIFY(table(&dialog)->selectionModel()->isRowSelected(0, QModelIndex()));
    // The title and content are filled without a click, because row 0 is selected when the dialog
    // opens.
    QCOMPARE(shownTitle(&dialog), QString("c"));
    QCOMPARE(shownContent(&dialog), QString("c text"));
    QVERIFY(child<QTextEdit>(&dialog, "txtContent")->isReadOnly());
}

void EmployeeBulletinsTest::clickAfterResortShowsThatRow()
{
    // As text the dates sort by month first: 01/20/2027 before 02/01/2026.
    EmployeeBulletins dialog(nullptr, bulletinsOf({"old:2026-02-01", "new:2027-01-20", "mid:2026-06-01"}));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // All three are unimportant, so the later start leads: 2027-01-20, 2026-06-01, then
    // 2026-02-01.
    QCOMPARE(titles(&dialog), QStringList({"new", "mid", "old"}));
    QHeaderView *header = table(&dialog)->horizontalHeader();
    // This clicks 10 px inside header section 1, the start-date column, halfway down, to sort by
    // it.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    QStringList starts;
    for (int row = 0; row < 3; ++row)
        starts << table(&dialog)->model()->index(row, 1).data().toString();
    // Either text order passes, since the direction of the first header click is not fixed here.
    QVERIFY2(starts == QStringList({"01/20/2027", "02/01/2026", "06/01/2026"})
                 || starts == QStringList({"06/01/2026", "02/01/2026", "01/20/2027"}),
             qPrintable(starts.join(' ')));

    // After the re-sort, clicking each row must show the bulletin now displayed in that row, not
    // the one first placed there.
    for (int row = 0; row < 3; ++row) {
        const QRect cell = table(&dialog)->visualRect(table(&dialog)->model()->index(row, 0));
        QTest::mouseClick(table(&dialog)->viewport(), Qt::LeftButton, {}, cell.center());
        const QString title = table(&dialog)->model()->index(row, 0).data().toString();
        QCOMPARE(shownTitle(&dialog), title);
        QCOMPARE(shownContent(&dialog), title + " text");
    }
}

void EmployeeBulletinsTest::markupShownAsText()
{
    Bulletin bulletin = bulletinOf("x:2026-03-01", 7);
    bulletin.Title = "<b>Bold</b> & <i>co</i>";
    bulletin.Content = "<h1>Head</h1>\nline two &amp; <a href='x'>link</a>";
    EmployeeBulletins dialog(nullptr, {bulletin});
    QLabel *title = child<QLabel>(&dialog, "lblTitle");
    // A PlainText label shows the tags as literal characters.
    QCOMPARE(title->textFormat(), Qt::PlainText);
    QCOMPARE(title->text(), QString("<b>Bold</b> & <i>co</i>"));
    // The content matches the raw string, tags and entity included, so it was put in as plain
    // text, not parsed as HTML.
    QCOMPARE(shownContent(&dialog), QString("<h1>Head</h1>\nline two &amp; <a href='x'>link</a>"));
}

void EmployeeBulletinsTest::emptyList()
{
    EmployeeBulletins dialog(nullptr, {});
    QCOMPARE(table(&dialog)->model()->rowCount(), 0);
    QVERIFY(shownTitle(&dialog).isEmpty());
    QVERIFY(shownContent(&dialog).isEmpty());
    // The slot must exist and accept an invalid index without filling the title.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "slotShowBulletinContent", Q_ARG(QModelIndex, QModelIndex())));
    QVERIFY(shownTitle(&dialog).isEmpty());
}

void EmployeeBulletinsTest::columnRule_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("extra");
    // 799 gets no extra width, 800 jumps to 60, and 1000 gets 126. Each of the three visible
    // columns gets the same extra.
    QTest::newRow("narrow") << 799 << 0;
    QTest::newRow("at 800") << 800 << 60;
    QTest::newRow("wide") << 1000 << 126;
}

void EmployeeBulletinsTest::columnRule()
{
    QFETCH(int, width);
    QFETCH(int, extra);
    EmployeeBulletins dialog(nullptr, bulletinsOf({"a:2026-03-01"}));
    dialog.resize(width, 456);
    dialog.show();
    // QTRY waits for the widths, which settle only after show and resize are handled. The base
    // widths are 300, 150 and 150.
    QTRY_COMPARE(table(&dialog)->columnWidth(0), 300 + extra);
    QCOMPARE(table(&dialog)->columnWidth(1), 150 + extra);
    QCOMPARE(table(&dialog)->columnWidth(2), 150 + extra);
}

QTEST_MAIN(EmployeeBulletinsTest)
#include "tst_employeebulletins.moc"
