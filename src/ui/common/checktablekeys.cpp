#include "ui/common/checktablekeys.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>

#include "ui/common/checktable.h"

namespace {

class CheckTableKeys : public QObject
{
public:
    explicit CheckTableKeys(QTableView *view)
        : QObject(view)
        , m_view(view)
        , m_viewport(view->viewport())
    {
        m_view->installEventFilter(this);
        m_viewport->installEventFilter(this);
    }

protected:
    // Only the two events are looked at: others reach us also while the view
    // is being destroyed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched == m_view)
            return keyPressed(static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::MouseButtonPress && watched == m_viewport)
            pressed(static_cast<QMouseEvent *>(event));
        return false;
    }

private:
    // True when the key was taken here; anything else goes on to Qt.
    bool keyPressed(QKeyEvent *key)
    {
        if (key->key() != Qt::Key_Space && key->key() != Qt::Key_Select)
            return false;
        const QModelIndex current = m_view->currentIndex();
        if (!current.isValid())
            return false;
        // A row the filter hides keeps its box until the user sees it again.
        if (m_view->isRowHidden(current.row())) {
            key->accept();
            return true;
        }
        // The key stands for a click on the label.
        if (!toggleClickedLabel(m_view->model(), current))
            return false;
        key->accept();
        return true;
    }

    // Qt leaves the current cell where it was when the delegate takes a press
    // on a check box; the cell pressed becomes current here, before Qt sees
    // the press, as Qt makes any other cell current.
    void pressed(const QMouseEvent *press)
    {
        if (press->button() != Qt::LeftButton || !m_view->selectionModel())
            return;
        const QModelIndex index = m_view->indexAt(press->position().toPoint());
        if (!index.isValid() || !index.flags().testFlag(Qt::ItemIsEnabled))
            return;
        // As Qt does for a press: no scrolling, so a row shown in part does
        // not move from under the pointer before the release.
        const bool autoScroll = m_view->hasAutoScroll();
        m_view->setAutoScroll(false);
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        m_view->setAutoScroll(autoScroll);
    }

    QTableView *m_view;
    QWidget *m_viewport;
};

} // namespace

void installCheckTableKeys(QTableView *view)
{
    new CheckTableKeys(view); // a child of view
}
