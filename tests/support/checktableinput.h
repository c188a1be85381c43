#pragma once

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QStringList>
#include <QString>
#include <QTableView>
#include <QTest>
#include <QWindow>

// How a person changes a row's box in a check table (column 0 the box,
// column 1 the label): Space on the row, a click on the label, a click on
// the box.
enum class ToggleBy { Space, Label, Box };

inline ToggleBy toggleByName(const QString &name)
{
    if (name == QLatin1String("space"))
        return ToggleBy::Space;
    if (name == QLatin1String("label"))
        return ToggleBy::Label;
    if (name == QLatin1String("box"))
        return ToggleBy::Box;
    qFatal("no way to toggle called %s", qPrintable(name));
}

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

inline void toggleRow(QTableView *table, int row, ToggleBy by)
{
    switch (by) {
    case ToggleBy::Space: pressSpaceOnRow(table, row); break;
    case ToggleBy::Label: clickCell(table, row, 1); break;
    case ToggleBy::Box: clickCheckBox(table, row, 0); break;
    }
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
