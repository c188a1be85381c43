/*
 * Disconnects every descendant's signals from the window and removes the window as an event filter
 * on each descendant.
 */
#include "ui/common/formteardown.h"

#include <QWidget>

void detachFormFrom(QWidget *window)
{
    for (QObject *child : window->findChildren<QObject *>()) {
        QObject::disconnect(child, nullptr, window, nullptr);
        child->removeEventFilter(window);
    }
}
