#pragma once

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include "screenshot.h"

// Helpers of the tests that take pictures under a real X server.

// A child's rectangle in the coordinates of an outer widget.
inline QRect geometryIn(const QWidget *outer, const QWidget *widget)
{
    return QRect(widget->mapTo(outer, QPoint(0, 0)), widget->size());
}

// The visible controls and labels of window that note overlaps, by object
// name (or class); containers and the children of a control do not count.
inline QStringList coveredWidgets(QWidget *window, const QWidget *note)
{
    QStringList covered;
    const QRect place = geometryIn(window, note);
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget == note || !widget->isVisibleTo(window) || widget->isWindow())
            continue;
        const bool control = widget->inherits("QAbstractButton") || widget->inherits("QAbstractSpinBox")
                             || widget->inherits("QLineEdit") || widget->inherits("QComboBox")
                             || widget->inherits("QLabel") || widget->inherits("QAbstractScrollArea");
        const QWidget *parent = widget->parentWidget();
        const bool insideControl = parent
                                   && (parent->inherits("QAbstractSpinBox") || parent->inherits("QComboBox")
                                       || parent->inherits("QAbstractScrollArea"));
        if (control && !insideControl && geometryIn(window, widget).intersects(place))
            covered << (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName());
    }
    return covered;
}

// Whether note lies right beside field, at most gap pixels from it.
inline bool besideField(const QWidget *window, const QWidget *note, const QWidget *field, int gap = 8)
{
    return geometryIn(window, note).adjusted(-gap, -gap, gap, gap).intersects(geometryIn(window, field));
}

// Saves the picture and checks that a readable file was written.
inline void shoot(QWidget *widget, const QString &name)
{
    const QString path = saveScreenshot(widget, name);
    QVERIFY2(!path.isEmpty(), "no screenshot written");
    QVERIFY(!QImage(path).isNull());
}

// The horizontal headers under widget whose text is wider than their column,
// as "view: text in N px". The program's style sheet draws a header's text
// centred and clipped at both ends, never elided, so the text must fit. The
// text is drawn in the font of the header's viewport, bold in the sections
// highlighted for a selection.
inline QStringList hiddenHeaderTexts(QWidget *widget)
{
    QStringList cut;
    for (QHeaderView *header : widget->findChildren<QHeaderView *>()) {
        if (header->orientation() != Qt::Horizontal || !header->isVisible() || !header->model())
            continue;
        QFont font = header->viewport()->font();
        const auto *view = qobject_cast<const QAbstractItemView *>(header->parentWidget());
        if (header->highlightSections() && view && view->selectionModel() && view->selectionModel()->hasSelection())
            font.setBold(true);
        const QFontMetrics metrics(font);
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
                continue;
            const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
            // The section's two border pixels take from the text's room.
            if (metrics.horizontalAdvance(text) + 2 <= header->sectionSize(section))
                continue;
            cut << QStringLiteral("%1: \"%2\" in %3 px")
                       .arg(header->parentWidget()->objectName(), text)
                       .arg(header->sectionSize(section));
        }
    }
    return cut;
}

// The cells of the view's first rows, but for its last (stretching) column,
// whose text and icon are wider than their column, as "text in N px".
inline QStringList cutCellTexts(QTableView *view, int rows = 10)
{
    QStringList cut;
    const QAbstractItemModel *model = view->model();
    const QHeaderView *header = view->horizontalHeader();
    if (!model)
        return cut;
    const QFontMetrics metrics(view->font());
    int lastShown = header->count() - 1;
    while (lastShown > 0 && header->isSectionHidden(lastShown))
        --lastShown;
    for (int row = 0; row < std::min(rows, model->rowCount()); ++row) {
        for (int column = 0; column < lastShown; ++column) {
            if (header->isSectionHidden(column))
                continue;
            const QModelIndex cell = model->index(row, column);
            const QString text = cell.data().toString();
            // The delegate's text margins, and the icon with its spacing.
            int needed = metrics.horizontalAdvance(text) + 8;
            if (!cell.data(Qt::DecorationRole).isNull())
                needed += view->iconSize().isValid() ? view->iconSize().width() + 4 : 20;
            if (needed > header->sectionSize(column))
                cut << QStringLiteral("\"%1\" in %2 px").arg(text).arg(header->sectionSize(column));
        }
    }
    return cut;
}

// The view's columns when together they are wider than its viewport, as
// "N px of columns in M px": the last ones then show cut, or only behind a
// horizontal scroll bar.
inline QStringList columnsPastView(const QTableView *view)
{
    const int columns = view->horizontalHeader()->length();
    const int room = view->viewport()->width();
    if (columns <= room)
        return {};
    return {QStringLiteral("%1: %2 px of columns in %3 px").arg(view->objectName()).arg(columns).arg(room)};
}

// Whole rows the table's viewport shows, of the height of its first row.
inline int rowsShown(const QTableView *table)
{
    const bool filled = table->model() && table->model()->rowCount() > 0;
    return table->viewport()->height()
           / (filled ? table->rowHeight(0) : table->verticalHeader()->defaultSectionSize());
}

// The visible buttons under widget whose text would not show whole in bold,
// as the program's style draws the default (and a focused) button, as
// "text in N px of M": the text with a padding of 5 px and a 1 px border on
// each side.
inline QStringList cutBoldButtonTexts(QWidget *widget)
{
    QStringList cut;
    for (QAbstractButton *button : widget->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || !button->inherits("QPushButton"))
            continue;
        QFont bold = button->font();
        bold.setBold(true);
        const int needed = QFontMetrics(bold).horizontalAdvance(button->text().remove('&')) + 12;
        if (needed > button->width())
            cut << QStringLiteral("%1 in %2 px of %3").arg(button->text()).arg(button->width()).arg(needed);
    }
    return cut;
}
