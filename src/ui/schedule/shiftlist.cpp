/*
 * Runs the shifts page: it reads the listed shifts and their digests from ShiftManager and shows
 * them in tblShift through a fresh model each time. From there it opens the add, edit and
 * assignment dialogs or deletes the selected shifts. Changes are shown by calling updateShiftList
 * again, which rebuilds the model and turns the edit, delete and assign buttons on only when some
 * shift was read. Results and errors leave through the errorMessage signal, its bool set for
 * errors. The digest kept per ID goes along with each delete.
 */
#include "ui/schedule/shiftlist.h"

#include <exception>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPixmap>
#include <QStandardItemModel>

#include "core/deleterun.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "services/shiftmanager.h"
#include "ui/common/messagebox.h"
#include "ui/common/scopeguards.h"
#include "ui/common/tablefont.h"
#include "ui/common/tableviewswap.h"
#include "ui/schedule/modifyshift.h"
#include "ui/schedule/recordtable.h"
#include "ui/schedule/shiftassignment.h"
#include "ui/schedule/shifttable.h"
#include "ui/schedule/todaytm.h"

#include "ui_shiftlist.h"

ShiftList::ShiftList(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon, QMenu *trayMenu)
    : QWidget(parent)
    , m_ui(new Ui::shiftlist)
    , mainWindow(mainWindow)
    , trayIcon(trayIcon)
    , trayMenu(trayMenu)
{
    m_ui->setupUi(this);
    // A plain widget paints its style sheet's background only when asked.
    setAttribute(Qt::WA_StyledBackground, true);
    useTableFamily(m_ui->tblShift);
    updateShiftList();
}

ShiftList::~ShiftList()
{
    delete m_ui;
}

void ShiftList::updateShiftList()
{
    {
        // The splash and wait cursor end with this block, before the buttons are set.
        SplashGuard splash(this, QPixmap());
        OverrideCursorGuard cursor(Qt::WaitCursor);
        try {
            // Cleared first so the shifts, the digests and the buttons set from them reflect only
            // this read.
            shifts.clear();
            listedDigests.clear();
            ShiftManager::getListedShifts(&shifts, &listedDigests);
            fillModel();
        } catch (const std::exception &e) {
            emit errorMessage(tr(e.what()), true);
        }
    }
    const bool any = !shifts.empty();
    m_ui->btEditShift->setEnabled(any);
    m_ui->btDeleteShift->setEnabled(any);
    m_ui->btAssignmentShift->setEnabled(any);
}

void ShiftList::fillModel()
{
    const QStringList headers = {tr("ID"),  tr("Name"), tr("Before"), tr("From"),
                                 tr("To"),  tr("After"), tr("Break"), tr("Round")};
    QStandardItemModel *fresh = newShiftTableModel(shifts, headers, this);
    // Row heights and the hidden column are set per model, so the record settings follow each
    // swap.
    replaceTableModel(m_ui->tblShift, model, fresh);
    applyRecordTableSettings(m_ui->tblShift, this);
    adjustColumnWidths();
}

void ShiftList::adjustColumnWidths()
{
    QFont font = m_ui->lblShiftManagement->font();
    // The title grows to 40 points only when the page is both wider than 1200 and taller than 750
    // pixels.
    font.setPointSize(width() > 1200 && height() > 750 ? 40 : 20);
    m_ui->lblShiftManagement->setFont(font);

    // Seven base widths for eight headers: column 7 has no width of its own and, as the stretched
    // last section, takes the rest.
    setRecordColumnWidths(m_ui->tblShift, width(), {40, 90, 75, 75, 75, 75, 55});
}

int ShiftList::selectedCellCount() const
{
    const QItemSelectionModel *selection = m_ui->tblShift->selectionModel();
    return selection ? int(selection->selectedIndexes().size()) : 0;
}

void ShiftList::on_btAddShift_clicked()
{
    TrayMenuGuard tray(trayIcon, trayMenu);
    try {
        ModifyShift dialog(this, tr("Add Shift"), true, Shift());
        connect(&dialog, &ModifyShift::successMessage, this, &ShiftList::slotProcessSuccessMessage);
        // The list is read again only when the dialog was accepted.
        if (dialog.exec() == QDialog::Accepted) {
            updateShiftList();
            adjustColumnWidths();
        }
    } catch (const std::exception &) {
        emit errorMessage(tr("Unknown error."), true);
    }
}

void ShiftList::on_btEditShift_clicked()
{
    editSelectedShift();
}

void ShiftList::on_tblShift_doubleClicked(const QModelIndex &)
{
    editSelectedShift();
}

void ShiftList::editSelectedShift()
{
    TrayMenuGuard tray(trayIcon, trayMenu);
    const int cells = selectedCellCount();
    // Exactly columnCount selected cells is taken as one whole row. More means several rows; fewer
    // means no complete one.
    if (cells > columnCount) {
        emit errorMessage(ErrorHelper::getErrorMessage(VKR_SHIFT_EDIT_MANY_SELECTED), true);
        return;
    }
    if (cells < columnCount) {
        emit errorMessage(ErrorHelper::getErrorMessage(VKR_SHIFT_EDIT_NONE_SELECTED), true);
        return;
    }
    const int row = m_ui->tblShift->selectionModel()->selectedIndexes().first().row();
    // The row's column 0 text is matched against each shift's ID as a string. With no match, the
    // editor opens on a default Shift.
    const QString id = model->index(row, 0).data().toString();
    Shift selected;
    for (const Shift &shift : shifts) {
        if (QString::number(shift.ID) == id) {
            selected = shift;
            break;
        }
    }
    try {
        ModifyShift dialog(this, tr("Edit Shift"), false, selected);
        connect(&dialog, &ModifyShift::successMessage, this, &ShiftList::slotProcessSuccessMessage);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // A rejected editor that found the shift changed by another program still reports it and
        // reloads the list.
        if (!accepted && dialog.changedMeanwhile())
            emit errorMessage(ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED), true);
        if (accepted || dialog.changedMeanwhile()) {
            updateShiftList();
            adjustColumnWidths();
        }
    } catch (const std::exception &) {
        // The editor could not load the shift's rules: it does not open,
        // and the page says nothing, as it always has.
    }
}

void ShiftList::on_btDeleteShift_clicked()
{
    deleteSelectedShifts();
}

void ShiftList::deleteSelectedShifts()
{
    const QItemSelectionModel *selection = m_ui->tblShift->selectionModel();
    if (!selection || selection->selectedIndexes().isEmpty()) {
        emit errorMessage(ErrorHelper::getErrorMessage(VKR_SHIFT_DELETE_NONE_SELECTED), true);
        return;
    }
    TrayMenuGuard tray(trayIcon, trayMenu);
    WidgetDisableGuard disabled(mainWindow);

    std::vector<int> ids;
    // IDs come only from column 0 cells, and only when at least one row's worth of cells is
    // selected; otherwise the list stays empty.
    if (selectedCellCount() >= columnCount) {
        for (const QModelIndex &cell : selection->selectedIndexes()) {
            if (cell.column() == 0)
                ids.push_back(cell.data().toInt());
        }
    }
    if (!showQuestionBox(this, tr("Delete Shift"), tr("Do you really want to delete shift(s)?"), false,
                         QMessageBox::No))
        return;

    DeleteRun run;
    int assigned = 0;
    QString failure;
    try {
        emit errorMessage(tr("Waiting for deleting........."), false);
        run.run(int(ids.size()), [&](int row) {
            const int id = ids[std::size_t(row)];
            // One the list never read is refused as changed.
            const auto listed = listedDigests.find(id);
            const std::string digest = listed != listedDigests.end() ? listed->second : std::string();
            // A false result counts as a shift still assigned and not deleted.
            if (!ShiftManager::deleteListedShift(id, digest))
                ++assigned;
        });
    } catch (const std::exception &e) {
        failure = tr(e.what());
    }
    // run.deleted() also counts the shifts deleteListedShift declined, so they are taken off: 3
    // counted with 1 assigned reports 2 deleted.
    const int deleted = run.deleted() - assigned;
    QString message;
    if (deleted > 0)
        message = tr("Deleting %1 shift(s) succeeded. ").arg(deleted);
    if (assigned > 0)
        message += ErrorHelper::getErrorMessage(VKR_SHIFT_DELETE_ASSIGNED).arg(assigned);
    if (run.refused() > 0) {
        // Alone, the refusal reads as on the other pages.
        if (message.isEmpty() && failure.isEmpty())
            message = ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED);
        else
            message = (message.isEmpty() ? QString() : message.trimmed() + QLatin1Char(' ')) + run.refusedText();
    }
    // A failure text gets a separating space only when an assigned or refused part is already
    // there.
    if (!failure.isEmpty())
        message += (assigned > 0 || run.refused() > 0 ? QStringLiteral(" ") : QString()) + failure;
    // The message is flagged as an error when nothing was deleted or run judges the failure an
    // error.
    emit errorMessage(message, deleted == 0 || run.isError(failure));
    // Shifts deleted before a failure must not stay listed as if stored,
    // and one another program changed is shown as stored.
    if (failure.isEmpty() || deleted > 0 || run.refused() > 0) {
        updateShiftList();
        adjustColumnWidths();
    }
}

void ShiftList::on_btAssignmentShift_clicked()
{
    TrayMenuGuard tray(trayIcon, trayMenu);
    // The page's own model goes to the dialog, so both views show the same rows.
    ShiftAssignment dialog(this, mainWindow, model);
    connect(&dialog, &ShiftAssignment::successMessage, this, &ShiftList::slotProcessSuccessMessage);
    dialog.exec();
    // The dialog found the list changed by another program.
    if (dialog.listReadAgain())
        updateShiftList();
}

void ShiftList::slotProcessSuccessMessage(const QString &message)
{
    emit errorMessage(message, false);
}

void ShiftList::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete)
        deleteSelectedShifts();
}

void ShiftList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    adjustColumnWidths();
}
