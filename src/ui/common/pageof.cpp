/*
 * Walks from the widget up to its window. At each level whose parent is a stacked widget, it makes
 * that page current, going through the owning QTabWidget when there is one so its tab bar follows.
 */
#include "ui/common/pageof.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

void showPageOf(QWidget *widget)
{
    for (QWidget *page = widget; page && !page->isWindow(); page = page->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        if (!stack)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(page);
        else
            stack->setCurrentWidget(page);
    }
}
