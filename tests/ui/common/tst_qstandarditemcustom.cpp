/*
 * Checks how QStandardItemCustom sorts by its sortKind, what each of its constructors sets, and
 * the row colours painted by QTableItemDelegate. The data rows hand over factories rather than
 * items, because a QStandardItemModel takes ownership of the rows appended to it, so each sort
 * needs fresh items. sortedTexts puts the items into a model, sorts column 0 and reads back the
 * display texts, so the order comes from the items' own operator<. The display language is a
 * global setting guarded by settingsMutex, and cleanup resets it to "system" after each test.
 */
#include <ctime>
#include <functional>

#include <QMutexLocker>
#include <QTest>

#include <QStandardItemModel>
#include <QTableView>

#include "core/settings.h"
#include "services/matchedevent.h"
#include "ui/common/qstandarditemcustom.h"
#include "ui/common/qtableitemdelegate.h"

namespace {

using ItemList = std::function<QList<QStandardItemCustom *>()>;
using MakeItem = std::function<QStandardItemCustom *()>;

// sortKind is set after construction and overrides the kind the text constructor gives, which is
// 3.
QList<QStandardItemCustom *> textItems(const QStringList &texts, int kind)
{
    QList<QStandardItemCustom *> items;
    for (const QString &text : texts) {
        auto *item = new QStandardItemCustom(text);
        item->sortKind = kind;
        items << item;
    }
    return items;
}

// tm_year counts from 1900 and tm_mon from 0, so localTm(2024, 2, 29, 23) gives tm_year 124 and
// tm_mon 1. A tm_isdst of -1 marks daylight saving as unknown.
struct tm localTm(int year, int month, int day, int hour = 0)
{
    struct tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_isdst = -1;
    return t;
}

// The bool constructor gives kind 5. The check state is set separately, and PartiallyChecked
// passes true as the bool.
QStandardItemCustom *checkItem(const QString &name, Qt::CheckState state)
{
    const bool checked = state != Qt::Unchecked;
    auto *item = new QStandardItemCustom(checked);
    item->setCheckable(true);
    item->setCheckState(state);
    item->setText(name); // only to tell the rows apart; kind 5 ignores it
    return item;
}

// The model deletes the items when it goes out of scope, so the list must not be used after this
// call.
QStringList sortedTexts(const QList<QStandardItemCustom *> &items, Qt::SortOrder order)
{
    QStandardItemModel model;
    for (QStandardItemCustom *item : items)
        model.appendRow(item);
    model.sort(0, order);
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.item(row)->text();
    return texts;
}

// Writes the global language only while holding the settings mutex.
void setLanguage(const QString &name)
{
    QMutexLocker lock(&settingsMutex());
    language = name;
}

} // namespace

// The metatype declarations let std::function values travel through QTest data columns.
Q_DECLARE_METATYPE(ItemList)
Q_DECLARE_METATYPE(MakeItem)

class QStandardItemCustomTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function, so a language set by one row never leaks into the next test.
    void cleanup() { setLanguage(QStringLiteral("system")); }
    void sortsByKind_data();
    void sortsByKind();
    void equalAndUnknownKindsAreNeverLess();
    void constructors_data();
    void constructors();
    void delegatePaintsAlternatingRows();
};

void QStandardItemCustomTest::sortsByKind_data()
{
    QTest::addColumn<ItemList>("items");
    QTest::addColumn<QStringList>("ascending");

    // "x" reads as 0, so it lands between -3 and 9, and "10" sorts after "9", unlike in a text
    // sort.
    QTest::newRow("integers, a non-number reads as 0")
        << ItemList([] { return textItems({"10", "9", "x", "-3"}, QStandardItemCustom::SortInteger); })
        << QStringList{"-3", "x", "9", "10"};
    // Comparing by code unit puts uppercase before lowercase, and U+00E9 after all ASCII letters.
    QTest::newRow("text by code units, case-sensitive")
        << ItemList([] { return textItems({"a", "B", "\u00e9", "A", "b"}, QStandardItemCustom::SortText); })
        << QStringList{"A", "B", "a", "b", "\u00e9"};
    // The "MM/dd/yyyy" texts would sort 02/29/2024 before 12/31/2023.
    QTest::newRow("dates by date, not by text")
        << ItemList([] {
               // 23:00 on 29 February still sorts before 1 March, and 31 December 2023 before
               // both.
               return QList<QStandardItemCustom *>{new QStandardItemCustom(localTm(2024, 2, 29, 23)),
                                                   new QStandardItemCustom(localTm(2023, 12, 31)),
                                                   new QStandardItemCustom(localTm(2024, 3, 1))};
           })
        << QStringList{"12/31/2023", "02/29/2024", "03/01/2024"};
    QTest::newRow("times by time, not by text")
        << ItemList([] {
               return QList<QStandardItemCustom *>{new QStandardItemCustom(QTime(13, 0)),
                                                   new QStandardItemCustom(QTime(9, 0)),
                                                   new QStandardItemCustom(QTime(0, 30))};
           })
        << QStringList{"12:30:00 AM", "09:00:00 AM", "01:00:00 PM"};
    // The values give early (1 May 23:00), then middle (2 May 07:59), then late (2 May 08:00),
    // whatever text each item shows.
    QTest::newRow("date-times by value, also when shown as Unknown")
        << ItemList([] {
               auto *late = new QStandardItemCustom(QDateTime(QDate(2024, 5, 2), QTime(8, 0)), 5);
               late->setText("late");
               auto *early = new QStandardItemCustom(QDateTime(QDate(2024, 5, 1), QTime(23, 0)), 5);
               early->setText("early");
               auto *middle = new QStandardItemCustom(QDateTime(QDate(2024, 5, 2), QTime(7, 59)), 1);
               return QList<QStandardItemCustom *>{late, early, middle};
           })
        << QStringList{"early", "07:59:00 AM", "late"};
    // The order follows the check state, Unchecked then PartiallyChecked then Checked, not the
    // bool, which is true for both "partly" and "on".
    QTest::newRow("check states")
        << ItemList([] {
               return QList<QStandardItemCustom *>{checkItem("on", Qt::Checked),
                                                   checkItem("off", Qt::Unchecked),
                                                   checkItem("partly", Qt::PartiallyChecked)};
           })
        << QStringList{"off", "partly", "on"};
}

void QStandardItemCustomTest::sortsByKind()
{
    QFETCH(ItemList, items);
    QFETCH(QStringList, ascending);

    // items() is called again for each sort, because the first model deleted the earlier items.
    QCOMPARE(sortedTexts(items(), Qt::AscendingOrder), ascending);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    // The descending order is the exact reverse, which holds only because no two items in a row
    // tie.
    QCOMPARE(sortedTexts(items(), Qt::DescendingOrder), descending);
}

void QStandardItemCustomTest::equalAndUnknownKindsAreNeverLess()
{
    // "1" and "01" hold the same integer, so neither is less than the other.
    QStandardItemCustom a(QStringLiteral("1"));
    QStandardItemCustom b(QStringLiteral("01"));
    a.sortKind = b.sortKind = QStandardItemCustom::SortInteger;
    QVERIFY(!(a < b));
    QVERIFY(!(b < a));

    QStandardItemCustom low(QStringLiteral("a"));
    QStandardItemCustom high(QStringLiteral("b"));
    // The text constructor's default kind compares the strings.
    QVERIFY(low < high);
    // Kind 6 is outside the known kinds, so neither item counts as less than the other.
    low.sortKind = high.sortKind = 6;
    QVERIFY(!(low < high));
    QVERIFY(!(high < low));
}

void QStandardItemCustomTest::constructors_data()
{
    using Make = MakeItem;
    QTest::addColumn<QString>("language");
    QTest::addColumn<MakeItem>("make");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");

    const QDateTime afternoon(QDate(2024, 7, 9), QTime(14, 5, 6));
    // Text items get kind 3, and MatchedEvent items get kind 4 with empty text.
    QTest::newRow("text") << "system" << Make([] { return new QStandardItemCustom(QStringLiteral("Ann")); })
                          << 3 << "Ann";
    QTest::newRow("icon and text")
        << "system" << Make([] { return new QStandardItemCustom(QIcon(), QStringLiteral("Bob")); }) << 3 << "Bob";
    QTest::newRow("bool") << "system" << Make([] {
        const bool value = true;
        return new QStandardItemCustom(value);
    }) << 5 << "";
    QTest::newRow("matched event") << "system" << Make([] {
        const MatchedEvent event;
        return new QStandardItemCustom(event);
    }) << 4 << "";
    QTest::newRow("struct tm") << "system"
                               << Make([] { return new QStandardItemCustom(localTm(2024, 7, 9, 22)); }) << 1
                               << "07/09/2024";
    // "system", "default" and an unknown name all fall back to the C locale's AM/PM.
    QTest::newRow("time, system language is the C locale")
        << "system" << Make([] { return new QStandardItemCustom(QTime(14, 5, 6)); }) << 2 << "02:05:06 PM";
    QTest::newRow("time, default language is the C locale")
        << "default" << Make([] { return new QStandardItemCustom(QTime(9, 5, 6)); }) << 2 << "09:05:06 AM";
    QTest::newRow("time, unknown name is the C locale")
        << "xx_YY" << Make([] { return new QStandardItemCustom(QTime(14, 5, 6)); }) << 2 << "02:05:06 PM";
    QTest::newRow("time, Vietnamese words")
        << "vi" << Make([] { return new QStandardItemCustom(QTime(14, 5, 6)); }) << 2 << "02:05:06 CH";
    // The int argument picks what is shown: 0 the date, 1 the time, 2 both, and any other value
    // "Unknown". sortKind is 0 in every case.
    QTest::newRow("date-time as date")
        << "vi" << Make([afternoon] { return new QStandardItemCustom(afternoon, 0); }) << 0 << "07/09/2024";
    QTest::newRow("date-time as time")
        << "vi" << Make([afternoon] { return new QStandardItemCustom(afternoon, 1); }) << 0 << "02:05:06 CH";
    QTest::newRow("date-time as both")
        << "system" << Make([afternoon] { return new QStandardItemCustom(afternoon, 2); }) << 0
        << "07/09/2024 02:05:06 PM";
    QTest::newRow("date-time, other format")
        << "system" << Make([afternoon] { return new QStandardItemCustom(afternoon, 3); }) << 0 << "Unknown";
}

void QStandardItemCustomTest::constructors()
{
    QFETCH(QString, language);
    QFETCH(MakeItem, make);
    QFETCH(int, kind);
    QFETCH(QString, text);

    setLanguage(language);
    // The item never enters a model, so the unique_ptr is what frees it.
    const std::unique_ptr<QStandardItemCustom> item(make());
    QCOMPARE(item->sortKind, kind);
    QCOMPARE(item->text(), text);
    // Only the display text is model data; the compared values are members.
    QVERIFY(!item->data(Qt::CheckStateRole).isValid());
    // Exactly one value member is valid for kinds 0, 1 and 2, and none for the other kinds.
    QCOMPARE(item->dateTimeValue.isValid(), kind == 0);
    QCOMPARE(item->dateValue.isValid(), kind == 1);
    QCOMPARE(item->timeValue.isValid(), kind == 2);
}

void QStandardItemCustomTest::delegatePaintsAlternatingRows()
{
    QStandardItemModel model;
    for (const char *name : {"first", "second", "third"})
        model.appendRow(new QStandardItemCustom(QString::fromLatin1(name)));
    QTableView view;
    view.setItemDelegate(new QTableItemDelegate(&view));
    view.setModel(&model);
    view.resize(300, 200);
    // Grabbing the viewport paints it without the window ever being shown.
    const QImage image = view.viewport()->grab().toImage();

    // The rows alternate between two colours, starting and ending with the first.
    const QList<QColor> expected{QColor(227, 233, 241), QColor(219, 219, 216), QColor(227, 233, 241)};
    for (int row = 0; row < model.rowCount(); ++row) {
        // The cell's right end, away from the text.
        const QRect cell = view.visualRect(model.index(row, 0));
        // Three pixels in from the cell's right edge, on its middle line.
        const QPoint spot(cell.right() - 3, cell.center().y());
        QCOMPARE(QColor(image.pixel(spot)), expected.at(row));
    }
}

QTEST_MAIN(QStandardItemCustomTest)
#include "tst_qstandarditemcustom.moc"
