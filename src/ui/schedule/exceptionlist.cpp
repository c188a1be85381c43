/*
 * Lists every absence kind in a table and opens the add, edit, delete and assignment flows over
 * it. updateExceptionList reloads the exceptions vector from ExceptionManager and rebuilds the
 * table through fillModel, and each flow that stores something ends by calling it and
 * adjustColumnWidths, so the table shows what is stored. A selection is judged by counting
 * selected cells against columnCount, so exactly one whole row means one kind. All texts,
 * successes included, leave through errorMessage. A VKR_DB_ROW_CHANGED result goes to
 * showRowChanged, which reloads the table before it reports.
 */
#include "ui/schedule/exceptionlist.h"

#include <exception>

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPixmap>
#include <QStandardItemModel>

#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/exceptionmanager.h"
#include "ui/common/messagebox.h"
#include "ui/common/scopeguards.h"
#include "ui/common/tableviewswap.h"
#include "ui/schedule/exceptionassignment.h"
#include "ui/schedule/exceptiontable.h"
#include "ui/schedule/modifyexception.h"
#include "ui/schedule/recordtable.h"

#include "ui_exceptionlist.h"

ExceptionList::ExceptionList(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon, QMenu *trayMenu)
    : QWidget(parent)
    , m_ui(new Ui::ExceptionList)
    , mainWindow(mainWindow)
    , trayIcon(trayIcon)
    , trayMenu(trayMenu)
{
    m_ui->setupUi(this);
    // A plain widget paints its style sheet's background only when asked.
    setAttribute(Qt::WA_StyledBackground, true);
    // The list is loaded at once, so the buttons start enabled or disabled to match what is
    // stored.
    updateExceptionList();
}

ExceptionList::~ExceptionList()
{
    delete m_ui;
}

void ExceptionList::updateExceptionList()
{
    {
        // Both guards live only until the inner block closes, so they end before the buttons are
        // updated below.
        SplashGuard splash(this, QPixmap());
        OverrideCursorGuard cursor(Qt::WaitCursor);
        try {
            // The old kinds and rows are dropped before loading; when loading throws, fillModel is
            // skipped and the cleared model stays.
            exceptions.clear();
            if (model)
                model->clear();
            ExceptionManager::getExceptions(&exceptions);
            fillModel();
        } catch (const std::exception &e) {
            // The exception's text is passed through tr as a translation key.
            emit errorMessage(tr(e.what()), true);
        }
    }
    // Edit, Delete and Assignment need at least one kind; Add is never disabled here.
    const bool any = !exceptions.empty();
    m_ui->btEditException->setEnabled(any);
    m_ui->btDeleteException->setEnabled(any);
    m_ui->btAssignmenException->setEnabled(any);
}

void ExceptionList::fillModel()
{
    // Kept equal to the number of headers below, because the selection checks compare cell counts
    // with it.
    columnCount = 5;
    auto *fresh = newExceptionTableModel(exceptions,
                                         {tr("ID"), tr("Name"), tr("Paid Hours"), tr("Paid Coefficient"),
                                          tr("Work Coefficient")},
                                         this);
    replaceTableModel(m_ui->tblException, model, fresh);
    applyRecordTableSettings(m_ui->tblException, this);
}

void ExceptionList::adjustColumnWidths()
{
    QFont font = m_ui->lblExceptionManagement->font();
    // The larger title needs both sizes: 1300 by 800 gives 40 points, while 1300 by 700 gives 20.
    font.setPointSize(width() > 1200 && height() > 750 ? 40 : 20);
    m_ui->lblExceptionManagement->setFont(font);

    setRecordColumnWidths(m_ui->tblException, width(), {120, 120, 120, 120});
}

int ExceptionList::selectedCellCount() const
{
    const QItemSelectionModel *selection = m_ui->tblException->selectionModel();
    // Without a selection model the count is 0, which callers treat as nothing selected.
    return selection ? int(selection->selectedIndexes().size()) : 0;
}

std::vector<int> ExceptionList::selectedExceptionIds() const
{
    std::vector<int> ids;
    // Less than one whole row gives no IDs; for example, one clicked cell is 1 < 5 and yields an
    // empty vector.
    if (selectedCellCount() < columnCount)
        return ids;
    for (const QModelIndex &cell : m_ui->tblException->selectionModel()->selectedIndexes()) {
        // One ID is taken for each selected cell in column 0, where the model keeps the ID text.
        if (cell.column() == 0)
            ids.push_back(cell.data().toInt());
    }
    return ids;
}

void ExceptionList::on_btAddException_clicked()
{
    TrayMenuGuard tray(trayIcon, trayMenu);
    try {
        // Add mode starts from a default-constructed kind.
        ModifyException dialog(this, ModifyException::tr("Add Exception"), true, Exception());
        connect(&dialog, &ModifyException::successMessage, this, &ExceptionList::slotProcessSuccessMessage);
        // Only an accepted dialog reloads; Cancel leaves the table as it was.
        if (dialog.exec() == QDialog::Accepted) {
            updateExceptionList();
            adjustColumnWidths();
        }
    } catch (const std::exception &) {
        // A failure while building or running the dialog is reported only as a generic error.
        emit errorMessage(tr("Unknown error."), true);
    }
}

void ExceptionList::on_btEditException_clicked()
{
    editSelectedException();
}

void ExceptionList::on_tblException_doubleClicked(const QModelIndex &)
{
    editSelectedException();
}

void ExceptionList::editSelectedException()
{
    TrayMenuGuard tray(trayIcon, trayMenu);
    const int cells = selectedCellCount();
    // One whole row is exactly columnCount cells. For example, two rows are 10 > 5, which is too
    // many, and a single cell is 1 < 5, which is none.
    if (cells > columnCount) {
        emit errorMessage(ErrorHelper::getErrorMessage(VKR_EXCEPTION_EDIT_MANY_SELECTED), true);
        return;
    }
    if (cells < columnCount) {
        emit errorMessage(ErrorHelper::getErrorMessage(VKR_EXCEPTION_EDIT_NONE_SELECTED), true);
        return;
    }
    // The first selected cell's text is matched against each kind's ID written as a number.
    const QString id = m_ui->tblException->selectionModel()->selectedIndexes().first().data().toString();
    Exception selected;
    // When no kind matches, the dialog gets a default-constructed kind.
    for (const Exception &kind : exceptions) {
        if (QString::number(kind.ID) == id) {
            selected = kind;
            break;
        }
    }
    try {
        ModifyException dialog(this, tr("Edit Exception"), false, selected);
        connect(&dialog, &ModifyException::successMessage, this, &ExceptionList::slotProcessSuccessMessage);
        const int result = dialog.exec();
        // RowChanged (2) is checked before Accepted (1) because the dialog ends with one or the
        // other.
        if (result == ModifyException::RowChanged) {
            showRowChanged();
        } else if (result == QDialog::Accepted) {
            updateExceptionList();
            adjustColumnWidths();
        }
    } catch (const std::exception &) {
        // The edit flow has always ended silently on a failure.
    }
}

void ExceptionList::on_btDeleteException_clicked()
{
    deleteSelectedExceptions();
}

void ExceptionList::deleteSelectedExceptions()
{
    // Only an empty selection is refused here; a partly selected row passes and yields no ID
    // below.
    if (selectedCellCount() == 0) {
        emit errorMessage(ErrorHelper::getErrorMessage(VKR_EXCEPTION_DELETE_NONE_SELECTED), true);
        return;
    }
    TrayMenuGuard tray(trayIcon, trayMenu);
    // The main window stays disabled until this method returns, through the question box as well.
    WidgetDisableGuard disabled(mainWindow);

    const std::vector<int> ids = selectedExceptionIds();
    // No is the question's default, so pressing Enter cancels.
    if (!showQuestionBox(this, tr("Delete Exception"), tr("Do you really want to delete exception(s)?"), false,
                         QMessageBox::No))
        return;

    try {
        emit errorMessage(tr("Waiting for deleting........."), false);
        // Stops at the first kind still in use; the kinds before it stay deleted.
        for (const Exception &kind : shownExceptions(ids))
            ExceptionManager::deleteShownException(kind);
        // The count is of the selected IDs, and the message is skipped when there were none.
        if (!ids.empty())
            emit errorMessage(tr("Deleting %1 exception(s) succeeded. ").arg(ids.size()), false);
        // The reload also shows a partial deletion, because kinds deleted before a failure stay
        // deleted.
        updateExceptionList();
        adjustColumnWidths();
    } catch (const RetExcept &e) {
        // Only a row-changed failure reloads the table; any other failure leaves it as shown.
        if (e.getCode() == VKR_DB_ROW_CHANGED)
            showRowChanged();
        else
            emit errorMessage(tr(e.what()), true);
    } catch (const std::exception &e) {
        emit errorMessage(tr(e.what()), true);
    }
}

// The output follows the order of ids; an ID with no copy on the page is dropped.
std::vector<Exception> ExceptionList::shownExceptions(const std::vector<int> &ids) const
{
    std::vector<Exception> shown;
    for (const int id : ids) {
        for (const Exception &kind : exceptions) {
            if (kind.ID == id)
                shown.push_back(kind);
        }
    }
    return shown;
}

// Another program changed, deleted or replaced a kind the page showed:
// nothing was written, and the page shows the kinds as stored.
void ExceptionList::showRowChanged()
{
    // The reload comes first, so the message appears over the kinds as stored.
    updateExceptionList();
    adjustColumnWidths();
    emit errorMessage(tr(RetExcept(VKR_DB_ROW_CHANGED).what()), true);
}

void ExceptionList::on_btAssignmenException_clicked()
{
    TrayMenuGuard tray(trayIcon, trayMenu);
    // The dialog gets this page's table model and shows the kinds from it.
    ExceptionAssignment dialog(this, mainWindow, model);
    connect(&dialog, &ExceptionAssignment::successMessage, this, &ExceptionList::slotProcessSuccessMessage);
    dialog.exec();
    // The dialog found the list changed by another program.
    if (dialog.listReadAgain())
        updateExceptionList();
}

void ExceptionList::slotProcessSuccessMessage(const QString &message)
{
    // Successes travel on the same signal with isError false.
    emit errorMessage(message, false);
}

void ExceptionList::keyReleaseEvent(QKeyEvent *event)
{
    // The Delete key takes the same path as the Delete button, question included.
    if (event->key() == Qt::Key_Delete)
        deleteSelectedExceptions();
}

void ExceptionList::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, so the widths are computed from the new size.
    QWidget::resizeEvent(event);
    adjustColumnWidths();
}
