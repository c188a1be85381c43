#include <QTest>

#include <QLineEdit>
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
        QObject::connect(filter, &QLineEdit::textChanged, table, [this](const QString &text) {
            for (int row = 0; row < table->model()->rowCount(); ++row)
                table->setRowHidden(row, !table->model()->index(row, 1).data().toString().contains(text));
        });
        resize(300, 300);
    }

    QStandardItemModel *makeModel()
    {
        auto *model = new QStandardItemModel(0, 2, this);
        for (const char *name : {"Ann", "Bo", "Cy"}) {
            auto *box = new QStandardItem;
            box->setCheckable(true);
            box->setEditable(false);
            auto *label = new QStandardItem(QString::fromLatin1(name));
            label->setEditable(false);
            model->appendRow({box, label});
        }
        return model;
    }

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
};

void CheckTableKeysTest::keyOnLabel_data()
{
    QTest::addColumn<QString>("box");         // how Bo's box is made: "plain", "disabled", "not checkable"
    QTest::addColumn<bool>("modelPutInLater"); // after the keys were installed
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("ticked");

    const QStringList space{"label Ann", "key Down", "key Space"};
    QTest::newRow("Space") << "plain" << false << space << QStringList{"Ann", "Bo"};
    QTest::newRow("Select") << "plain" << false << QStringList{"label Ann", "key Down", "key Select"}
                            << QStringList{"Ann", "Bo"};
    QTest::newRow("Space twice") << "plain" << false << (space + QStringList{"key Space"}) << QStringList{"Ann"};
    QTest::newRow("model put in later") << "plain" << true << space << QStringList{"Ann", "Bo"};
    QTest::newRow("box disabled") << "disabled" << false << space << QStringList{"Ann"};
    QTest::newRow("box not checkable") << "not checkable" << false << space << QStringList{"Ann"};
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
    if (modelPutInLater)
        window.table->setModel(window.makeModel());
    QStandardItem *bo = window.model()->item(1, 0);
    if (box == "disabled")
        bo->setEnabled(false);
    else if (box == "not checkable")
        bo->setCheckable(false);
    QVERIFY(showActive(&window));
    doCheckTableSteps(window.table, window.filter, steps);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(tickedLabels(window.table), ticked);
}

QTEST_MAIN(CheckTableKeysTest)
#include "tst_checktablekeys.moc"
