/*
 * Tests the key and click handling that installCheckTableKeys adds to a table of checkable boxes
 * beside name labels. CheckTableWindow builds such a table under a filter line, whose text hides
 * the rows whose label lacks it, and hands every clicked index to toggleClickedLabel. keyOnLabel
 * runs each data row's steps through doCheckTableSteps and compares tickedLabels with the expected
 * names. clickedBoxBecomesCurrent clicks a box in a forty-row table of fixed height and checks the
 * tick, the current cell and that nothing scrolled.
 */
#include <QTest>

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include "checktableinput.h"
#include "ui/common/checktable.h"
#include "ui/common/checktablekeys.h"
#include "widgetlookup.h"

namespace {

// A check table as the program's windows make it, with its filter above.
class CheckTableWindow : public QWidget
{
public:
    CheckTableWindow()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(filter);
        layout->addWidget(table);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        table->setModel(makeModel());
        installCheckTableKeys(table);
        QObject::connect(table, &QTableView::clicked, table,
                         [this](const QModelIndex &index) { toggleClickedLabel(table->model(), index); });
        // Matches column 1, the label, case-sensitively; empty text shows every row, and typing
        // "Cy" hides Ann and Bo.
        QObject::connect(filter, &QLineEdit::textChanged, table, [this](const QString &text) {
            for (int row = 0; row < table->model()->rowCount(); ++row)
                table->setRowHidden(row, !table->model()->index(row, 1).data().toString().contains(text));
        });
        resize(300, 300);
    }

    // Column 0 is a checkable box with no text, column 1 the name, neither editable; the model is
    // parented to the window, so a model set later leaves the old one alive until the window goes.
    QStandardItemModel *makeModel(const QStringList &names = {"Ann", "Bo", "Cy"})
    {
        auto *model = new QStandardItemModel(0, 2, this);
        for (const QString &name : names) {
            auto *box = new QStandardItem;
            box->setCheckable(true);
            box->setEditable(false);
            auto *label = new QStandardItem(name);
            label->setEditable(false);
            model->appendRow({box, label});
        }
        return model;
    }

    // Null if the table's model is not a QStandardItemModel; every model set here is one.
    QStandardItemModel *model() const { return qobject_cast<QStandardItemModel *>(table->model()); }

    QLineEdit *filter = new QLineEdit(this);
    QTableView *table = new QTableView(this);
};

} // namespace

class CheckTableKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void keyOnLabel_data();
    void keyOnLabel();
    void clickedBoxBecomesCurrent_data();
    void clickedBoxBecomesCurrent();
};

void CheckTableKeysTest::keyOnLabel_data()
{
    QTest::addColumn<QString>("box");         // how Bo's box is made: "plain", "disabled", "not checkable"
    QTest::addColumn<bool>("modelPutInLater"); // after the keys were installed
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("ticked");

    // Every expected list but the filter row's holds Ann, from the click on its label; Bo appears
    // only where the key may tick Bo's box.
    const QStringList space{"label Ann", "key Down", "key Space"};
    QTest::newRow("Space") << "plain" << false << space << QStringList{"Ann", "Bo"};
    QTest::newRow("Select") << "plain" << false << QStringList{"label Ann", "key Down", "key Select"}
                            << QStringList{"Ann", "Bo"};
    QTest::newRow("Space twice") << "plain" << false << (space + QStringList{"key Space"}) << QStringList{"Ann"};
    QTest::newRow("model put in later") << "plain" << true << space << QStringList{"Ann", "Bo"};
    QTest::newRow("box disabled") << "disabled" << false << space << QStringList{"Ann"};
    QTest::newRow("box not checkable") << "not checkable" << false << space << QStringList{"Ann"};
    // Typing "Cy" hides Bo's row after its label was clicked, so the later Space must leave Bo
    // ticked alone.
    QTest::newRow("row filtered out") << "plain" << false
                                      << QStringList{"label Bo", "type Cy", "focus", "key Space"}
                                      << QStringList{"Bo"};
}

// Space or Select on a label shown toggles its box as a click on it does,
// only where the user may tick that box.
void CheckTableKeysTest::keyOnLabel()
{
    QFETCH(QString, box);
    QFETCH(bool, modelPutInLater);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, ticked);

    CheckTableWindow window;
    // Set after the constructor installed the keys, so the keys must still act on the new model.
    if (modelPutInLater)
        window.table->setModel(window.makeModel());
    // Bo's box, row 1 column 0, changed before the window is shown.
    QStandardItem *bo = window.model()->item(1, 0);
    if (box == "disabled")
        bo->setEnabled(false);
    else if (box == "not checkable")
        bo->setCheckable(false);
    QVERIFY(showActive(&window));
    doCheckTableSteps(window.table, window.filter, steps);
    // Stops on a failed step so that failure is the one reported.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(tickedLabels(window.table), ticked);
}

void CheckTableKeysTest::clickedBoxBecomesCurrent_data()
{
    QTest::addColumn<bool>("lastShownInPart");
    QTest::newRow("row shown whole") << false;
    QTest::newRow("last row, shown in part") << true;
}

// A click on a box ticks it and makes it the current cell, so Space then
// acts on it; the view does not scroll between press and release, which
// would move a row shown in part from under the pointer.
void CheckTableKeysTest::clickedBoxBecomesCurrent()
{
    QFETCH(bool, lastShownInPart);

    CheckTableWindow window;
    QStringList names;
    for (int number = 1; number <= 40; ++number)
        names << QString("Row %1").arg(number);
    window.table->setModel(window.makeModel(names));
    const int rowHeight = 20;
    window.table->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Everything of the table outside its viewport; adding it to a fixed height gives an exact
    // viewport height.
    const int frames = window.table->height() - window.table->viewport()->height();
    // Five rows whole and 12 pixels of the sixth.
    window.table->setFixedHeight(frames + 5 * rowHeight + 12);
    QVERIFY(showActive(&window));
    QWidget *viewport = window.table->viewport();
    QCOMPARE(viewport->height(), 5 * rowHeight + 12);

    // With 20-pixel rows and a 112-pixel viewport, row 5 spans 100 to 119, so only its top 12
    // pixels show; row 2 spans 40 to 59, shown whole.
    const int row = lastShownInPart ? 5 : 2;
    const QRect cell = window.table->visualRect(window.model()->index(row, 0));
    QCOMPARE(cell.bottom() >= viewport->height(), lastShownInPart);
    // Aims at the middle of the shown part: for row 5, (100 + 111) / 2 = 105, inside the visible
    // pixels.
    const int shownBottom = qMin(cell.bottom(), viewport->height() - 1);
    const QPoint onBox(cell.left() + 10, (cell.top() + shownBottom) / 2);
    const int scrolled = window.table->verticalScrollBar()->value();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, onBox);

    // An unchanged scroll value shows the view did not move between press and release.
    QCOMPARE(window.table->verticalScrollBar()->value(), scrolled);
    QCOMPARE(window.table->currentIndex(), window.model()->index(row, 0));
    QCOMPARE(tickedLabels(window.table), QStringList{names[row]});
    // Sent to the window so it reaches the focused table; since the clicked box is now current,
    // Space must untick it.
    QTest::keyClick(window.windowHandle(), Qt::Key_Space);
    QCOMPARE(tickedLabels(window.table), QStringList{});
}

QTEST_MAIN(CheckTableKeysTest)
#include "tst_checktablekeys.moc"
