#pragma once

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QKeySequence>
#include <QLineEdit>
#include <QStringList>
#include <QString>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include "windowkeys.h"

// Clicks a cell of a table through its viewport, as a user would.
inline void clickCell(QTableView *view, int row, int column)
{
    const QModelIndex index = view->model()->index(row, column);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Clicks the check box at the left of a cell.
inline void clickCheckBox(QTableView *view, int row, int column)
{
    const QRect cell = view->visualRect(view->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
}

// The table takes the focus as Tab gives it; Ctrl+Home and Down move to the
// row's box and Space toggles it, each key sent through the window to the
// focused control. The table's window must be shown and active.
inline void pressSpaceOnRow(QTableView *table, int row)
{
    table->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), table);
    QWindow *window = table->window()->windowHandle();
    QVERIFY(window);
    QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
    for (int step = 0; table->currentIndex().row() < row && step < table->model()->rowCount(); ++step)
        QTest::keyClick(window, Qt::Key_Down);
    QCOMPARE(table->currentIndex(), table->model()->index(row, 0));
    QTest::keyClick(window, Qt::Key_Space);
}

// The first row whose label contains text.
inline int rowLabelled(const QTableView *table, const QString &text)
{
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (table->model()->index(row, 1).data().toString().contains(text))
            return row;
    }
    qFatal("no row %s", qPrintable(text));
}

// The labels of the rows whose box is ticked, top to bottom.
inline QStringList tickedLabels(const QTableView *table)
{
    QStringList labels;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (table->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
            labels << table->model()->index(row, 1).data().toString();
    }
    return labels;
}

// Whether every row's two cells are painted as its box is.
inline bool rowsPaintedByBox(const QTableView *table, const QColor &checked, const QColor &unchecked)
{
    const QAbstractItemModel *model = table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const bool isChecked = model->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        for (int column : {0, 1}) {
            if (model->index(row, column).data(Qt::BackgroundRole).value<QBrush>().color()
                != (isChecked ? checked : unchecked))
                return false;
        }
    }
    return true;
}

// What a person does to a check table (column 0 the box, column 1 the
// label) and its filter, one step a string:
//   "space X", "label X", "box X"  Space on the box of the first row whose
//                                  label contains X (pressSpaceOnRow), a
//                                  click on its label, a click on its box;
//   "type X"                       a click into the filter, X typed over it;
//   "focus"                        the table takes the focus as Tab gives it;
//   "key K"                        the key K ("Down", "Space") on the focused
//                                  control.
// Keys go through the window, clicks through the viewport; the table's
// window must be shown and active.
inline void doCheckTableStep(QTableView *table, QLineEdit *filter, const QString &step)
{
    const QString verb = step.section(QLatin1Char(' '), 0, 0);
    const QString what = step.section(QLatin1Char(' '), 1);
    QWindow *window = table->window()->windowHandle();
    QVERIFY(window);
    if (verb == QLatin1String("space") || verb == QLatin1String("label") || verb == QLatin1String("box")) {
        const int row = rowLabelled(table, what);
        QVERIFY2(!table->isRowHidden(row), qPrintable(step + " on a row the filter hides"));
        if (verb == QLatin1String("space"))
            pressSpaceOnRow(table, row);
        else if (verb == QLatin1String("label"))
            clickCell(table, row, 1);
        else
            clickCheckBox(table, row, 0);
    } else if (verb == QLatin1String("type")) {
        QTest::mouseClick(filter, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), filter);
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        typeKeys(window, what);
        QCOMPARE(filter->text(), what);
    } else if (verb == QLatin1String("focus")) {
        table->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), table);
    } else if (verb == QLatin1String("key")) {
        const QKeySequence key(what);
        QVERIFY2(key.count() == 1 && key[0].key() != Qt::Key_unknown, qPrintable(step));
        QTest::keyClick(window, key[0].key(), key[0].keyboardModifiers());
    } else {
        QFAIL(qPrintable("no check-table step " + step));
    }
}

inline void doCheckTableSteps(QTableView *table, QLineEdit *filter, const QStringList &steps)
{
    for (const QString &step : steps) {
        doCheckTableStep(table, filter, step);
        if (QTest::currentTestFailed())
            return;
    }
}

// The steps that toggle the rows labelled labels, in order, each the way by
// says: "space", "label" or "box".
inline QStringList toggleSteps(const QString &by, const QStringList &labels)
{
    QStringList steps;
    for (const QString &label : labels)
        steps << by + QLatin1Char(' ') + label;
    return steps;
}

// A way the keys meet two rows of a check table: its row name, its steps
// (as doCheckTableSteps takes them) and whether it ends with both rows
// ticked, or with the first alone.
struct KeyWay
{
    QString name;
    QStringList steps;
    bool bothTicked;
};

// The ways for the rows labelled first and second: toSecond are the keys
// that move from first's row to second's, typed a filter text that shows
// second and hides first.
inline QList<KeyWay> keyWays(const QString &first, const QString &second, const QStringList &toSecond,
                             const QString &typed)
{
    QStringList moves;
    for (const QString &key : toSecond)
        moves << "key " + key;
    const QString moved = first + "'s name clicked, " + toSecond.join(", ");
    const QStringList nameClicked{"label " + first};
    const QString boxCurrent = first + "'s box current, " + first + " filtered out";
    const QStringList boxCurrentSteps{"label " + first, "key Left", "type " + typed};
    return {
        // Space or Select on a name toggles its box, as a click on the name does.
        {moved + ", Space", nameClicked + moves + QStringList{"key Space"}, true},
        {moved + ", Select", nameClicked + moves + QStringList{"key Select"}, true},
        {first + "'s name, then " + second + "'s name clicked", nameClicked + QStringList{"label " + second}, true},
        // Space acts on no row the filter hides, and on the box clicked last.
        {first + "'s name clicked, " + first + " filtered out, Space",
         nameClicked + QStringList{"type " + typed, "focus", "key Space"}, false},
        {boxCurrent + ", Space", boxCurrentSteps + QStringList{"focus", "key Space"}, false},
        {boxCurrent + ", " + second + "'s box clicked", boxCurrentSteps + QStringList{"box " + second}, true},
        {boxCurrent + ", " + second + "'s box clicked, Space",
         boxCurrentSteps + QStringList{"box " + second, "key Space"}, false},
    };
}
