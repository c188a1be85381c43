#include "ui/common/checktablekeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTableView>

#include "ui/common/checktable.h"

namespace {

class CheckTableKeys : public QObject
{
public:
    explicit CheckTableKeys(QTableView *view)
        : QObject(view)
        , m_view(view)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::KeyPress)
            return keyPressed(static_cast<QKeyEvent *>(event));
        return false;
    }

private:
    // True when the key was taken here; anything else goes on to Qt.
    bool keyPressed(QKeyEvent *key)
    {
        if (key->key() != Qt::Key_Space && key->key() != Qt::Key_Select)
            return false;
        const QModelIndex current = m_view->currentIndex();
        if (!current.isValid() || m_view->isRowHidden(current.row()))
            return false;
        // The key stands for a click on the label.
        if (!toggleClickedLabel(m_view->model(), current))
            return false;
        key->accept();
        return true;
    }

    QTableView *m_view;
};

} // namespace

void installCheckTableKeys(QTableView *view)
{
    view->installEventFilter(new CheckTableKeys(view));
}
