#include "ui/schedule/shiftlist.h"

#include <exception>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPixmap>
#include <QStandardItemModel>

#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "services/shiftmanager.h"
#include "ui/common/messagebox.h"
#include "ui/common/qstandarditemcustom.h"
#include "ui/common/scopeguards.h"
#include "ui/common/tableviewswap.h"
#include "ui/schedule/modifyshift.h"
#include "ui/schedule/shiftassignment.h"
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
    updateShiftList();
}

ShiftList::~ShiftList()
{
    delete m_ui;
}

void ShiftList::updateShiftList()
{
    {
        SplashGuard splash(this, QPixmap());
        OverrideCursorGuard cursor(Qt::WaitCursor);
        try {
            shifts.clear();
            ShiftManager::getShifts(&shifts);
            fillModel();
        } catch (const std::exception &e) {
            emit errorMessage(QString::fromUtf8(e.what()), true);
        }
    }
    const bool any = !shifts.empty();
    m_ui->btEditShift->setEnabled(any);
    m_ui->btDeleteShift->setEnabled(any);
    m_ui->btAssignmentShift->setEnabled(any);
}

void ShiftList::fillModel()
{
    auto *fresh = new QStandardItemModel(int(shifts.size()), columnCount, this);
    const QString headers[] = {tr("ID"), tr("Name"), tr("Before"), tr("From"),
                               tr("To"), tr("After"), tr("Break"), tr("Round")};
    for (int column = 0; column < columnCount; ++column)
        fresh->setHorizontalHeaderItem(column, new QStandardItemCustom(headers[column]));
    for (int row = 0; row < int(shifts.size()); ++row) {
        const Shift &shift = shifts[row];
        fresh->setItem(row, 0, new QStandardItemCustom(QString::number(shift.ID)));
        fresh->setItem(row, 1, new QStandardItemCustom(QString::fromUtf8(shift.Name.c_str())));
        fresh->setItem(row, 2, new QStandardItemCustom(tmTimeOfDay(shift.Min)));
        fresh->setItem(row, 3, new QStandardItemCustom(tmTimeOfDay(shift.Start)));
        fresh->setItem(row, 4, new QStandardItemCustom(tmTimeOfDay(shift.End)));
        fresh->setItem(row, 5, new QStandardItemCustom(tmTimeOfDay(shift.Max)));
        fresh->setItem(row, 6, new QStandardItemCustom(QString::number(shift.BreakDeduction)));
        fresh->setItem(row, 7, new QStandardItemCustom(QString::number(shift.RoundTo)));
    }

    replaceTableModel(m_ui->tblShift, model, fresh);
    for (int row = 0; row < model->rowCount(); ++row)
        m_ui->tblShift->setRowHeight(row, 25);
    m_ui->tblShift->horizontalHeader()->setStretchLastSection(true);
    m_ui->tblShift->setSortingEnabled(true);
    replaceTableItemDelegate(m_ui->tblShift, this);
    m_ui->tblShift->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_ui->tblShift->setColumnHidden(0, true);
    adjustColumnWidths();
}

void ShiftList::adjustColumnWidths()
{
    QFont font = m_ui->lblShiftManagement->font();
    font.setPointSize(width() > 1200 && height() > 750 ? 40 : 20);
    m_ui->lblShiftManagement->setFont(font);

    const int extra = width() >= 800 ? (width() - 490) / 7 : 0;
    const int baseWidths[] = {40, 90, 75, 75, 75, 75, 55};
    for (int column = 0; column < 7; ++column)
        m_ui->tblShift->setColumnWidth(column, extra + baseWidths[column]);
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
    if (cells > columnCount) {
        emit errorMessage(ErrorHelper::getErrorMessage(VKR_SHIFT_EDIT_MANY_SELECTED), true);
        return;
    }
    if (cells < columnCount) {
        emit errorMessage(ErrorHelper::getErrorMessage(VKR_SHIFT_EDIT_NONE_SELECTED), true);
        return;
    }
    const int row = m_ui->tblShift->selectionModel()->selectedIndexes().first().row();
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
        if (dialog.exec() == QDialog::Accepted) {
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
    if (selectedCellCount() >= columnCount) {
        for (const QModelIndex &cell : selection->selectedIndexes()) {
            if (cell.column() == 0)
                ids.push_back(cell.data().toInt());
        }
    }
    if (!showQuestionBox(this, tr("Delete Shift"), tr("Do you really want to delete shift(s)?"), false,
                         QMessageBox::No))
        return;

    try {
        emit errorMessage(tr("Waiting for deleting........."), false);
        int deleted = 0;
        int refused = 0;
        for (const int id : ids) {
            if (ShiftManager::isShiftAssigned(id)) {
                ++refused;
                continue;
            }
            ShiftManager::deleteShift(id);
            ++deleted;
        }
        QString message;
        if (deleted > 0)
            message = tr("Deleting %1 shift(s) succeeded. ").arg(deleted);
        if (refused > 0)
            message += ErrorHelper::getErrorMessage(VKR_SHIFT_DELETE_ASSIGNED).arg(refused);
        emit errorMessage(message, deleted == 0);
        updateShiftList();
        adjustColumnWidths();
    } catch (const std::exception &e) {
        emit errorMessage(QString::fromUtf8(e.what()), true);
    }
}

void ShiftList::on_btAssignmentShift_clicked()
{
    TrayMenuGuard tray(trayIcon, trayMenu);
    ShiftAssignment dialog(this, mainWindow, model);
    connect(&dialog, &ShiftAssignment::successMessage, this, &ShiftList::slotProcessSuccessMessage);
    dialog.exec();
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
