/*
 * Runs the bulletin board page: the bulletins vector holds what was last read from bulletinDB, and
 * each load builds a fresh table model from it. Rows are tied back to the vector by the hidden Id
 * column, not by position, because the user can sort the table. Adding and editing go through
 * ModifyBulletinBoard, deleting through DeleteRun, and the Active check box writes back from
 * slotActiveBulletin; after a stored change or a VKR_DB_ROW_CHANGED refusal the page reloads
 * through refill. Changes touching bulletins for everybody go out through the ForAll signals, and
 * every message leaves through errorMessage with an error flag.
 */
#include "ui/people/bulletinboard.h"

#include <exception>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPixmap>
#include <QStandardItemModel>

#include "core/deleterun.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/datainterfaces.h"
#include "services/ibulletindb.h"
#include "ui/common/messagebox.h"
#include "ui/common/qstandarditemcustom.h"
#include "ui/common/scopeguards.h"
#include "ui/common/tableviewswap.h"
#include "ui/people/modifybulletinboard.h"

#include "ui_bulletinboard.h"

namespace {

// Indexes into the header order set in fillModel: the Active check box sits in column 4 and the
// hidden Id text in column 5.
const int activeColumn = 4;
const int idColumn = 5;

// Any target other than AllTarget and DeptTarget is shown as Selection.
QString audienceText(int target)
{
    if (target == AllTarget)
        return BulletinBoard::tr("All");
    if (target == DeptTarget)
        return BulletinBoard::tr("Department");
    return BulletinBoard::tr("Selection");
}

} // namespace

BulletinBoard::BulletinBoard(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon, QMenu *trayMenu)
    : QWidget(parent)
    , m_ui(new Ui::BulletinBoard)
    , mainWindow(mainWindow)
    , trayIcon(trayIcon)
    , trayMenu(trayMenu)
{
    m_ui->setupUi(this);
    // A plain widget paints its style sheet's background only when asked.
    setAttribute(Qt::WA_StyledBackground, true);
    // No sort column yet: the rows keep the order they were read in.
    m_ui->tblBulletinBoard->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_ui->tblBulletinBoard->setSortingEnabled(true);
    // The list is read inside the constructor, so the table and the Edit and Delete buttons
    // reflect the first load before any button is connected.
    updateBulletinList();
    connect(m_ui->btAddBul, &QPushButton::clicked, this, &BulletinBoard::slotOpenAddBulletinDialog);
    connect(m_ui->btEditBul, &QPushButton::clicked, this, qOverload<>(&BulletinBoard::slotOpenEditBulletinDialog));
    connect(m_ui->btDeleteBul, &QPushButton::clicked, this, &BulletinBoard::slotDeleteBulletin);
    connect(m_ui->tblBulletinBoard, &QTableView::doubleClicked, this,
            qOverload<const QModelIndex &>(&BulletinBoard::slotOpenEditBulletinDialog));
}

BulletinBoard::~BulletinBoard()
{
    delete m_ui;
}

// The splash and wait cursor live only in the inner block, so they are gone before the buttons
// change; Edit and Delete are enabled only when the read left at least one bulletin.
void BulletinBoard::updateBulletinList()
{
    {
        SplashGuard splash(this, QPixmap());
        OverrideCursorGuard cursor(Qt::WaitCursor);
        try {
            bulletins.clear();
            bulletinDB->getAllBulletins(&bulletins);
            fillModel();
        } catch (const std::exception &e) {
            emit errorMessage(tr(e.what()), true);
        }
    }
    const bool any = !bulletins.empty();
    m_ui->btEditBul->setEnabled(any);
    m_ui->btDeleteBul->setEnabled(any);
}

// Reloads, then lays the columns out again even when the load failed and fillModel never ran.
void BulletinBoard::refill()
{
    updateBulletinList();
    adjustLayout();
}

void BulletinBoard::deleteSelectedBulletins()
{
    slotDeleteBulletin();
}

void BulletinBoard::fillModel()
{
    // Each fill builds a new model sized to the vector, parented to the page.
    auto *fresh = new QStandardItemModel(int(bulletins.size()), columnCount, this);
    const QStringList headers = {tr("Title"), tr("To Employee"), tr("Start Date"), tr("End Date"), tr("Active"),
                                 tr("Id")};
    for (int column = 0; column < columnCount; ++column)
        fresh->setHorizontalHeaderItem(column, new QStandardItemCustom(headers[column]));
    for (int row = 0; row < int(bulletins.size()); ++row) {
        const Bulletin &bulletin = bulletins[std::size_t(row)];
        fresh->setItem(row, 0, new QStandardItemCustom(QString::fromUtf8(bulletin.Title.c_str())));
        fresh->setItem(row, 1, new QStandardItemCustom(audienceText(bulletin.Target)));
        fresh->setItem(row, 2, new QStandardItemCustom(bulletin.StartDate));
        fresh->setItem(row, 3, new QStandardItemCustom(bulletin.EndDate));
        auto *active = new QStandardItemCustom(bulletin.IsActive != 0);
        active->setCheckable(true);
        active->setCheckState(bulletin.IsActive != 0 ? Qt::Checked : Qt::Unchecked);
        fresh->setItem(row, activeColumn, active);
        // The ID is kept as text; edits and toggles find their bulletin by comparing it with
        // QString::number of each ID.
        fresh->setItem(row, idColumn, new QStandardItemCustom(QString::number(bulletin.ID)));
    }
    // Connected only after every item is in place, so setting up the check boxes does not reach
    // slotActiveBulletin.
    connect(fresh, &QStandardItemModel::itemChanged, this, &BulletinBoard::slotActiveBulletin);

    QTableView *view = m_ui->tblBulletinBoard;
    // A column the user sorted by last time would re-sort the fresh rows.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    replaceTableModel(view, model, fresh);
    for (int row = 0; row < model->rowCount(); ++row)
        view->setRowHeight(row, 25);
    view->horizontalHeader()->setStretchLastSection(true);
    view->hideColumn(idColumn);
    replaceTableItemDelegate(view, this);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    adjustLayout();
}

// Example: a 1000-pixel-wide page gives extra = (1000 − 490) / 7 = 72 after integer division, so
// the first four sections become 222, 192, 182 and 182; below 800 pixels they keep their base
// widths. The title font is 40 points only when the page is wider than 1200 and taller than 750.
void BulletinBoard::adjustLayout()
{
    QFont font = m_ui->lblBulletinBoardManagement->font();
    font.setPointSize(width() > 1200 && height() > 750 ? 40 : 20);
    m_ui->lblBulletinBoardManagement->setFont(font);

    const int extra = width() >= 800 ? (width() - 490) / 7 : 0;
    const int widths[] = {150, 120, 110, 110};
    for (int section = 0; section < 4; ++section)
        m_ui->tblBulletinBoard->horizontalHeader()->resizeSection(section, widths[section] + extra);
}

// The dialog fills a default Bulletin through the pointer. Any exception here is shown only as
// Unknown error, unlike editing, which shows the exception's own text.
void BulletinBoard::slotOpenAddBulletinDialog()
{
    TrayMenuGuard tray(trayIcon, trayMenu);
    try {
        Bulletin fresh;
        ModifyBulletinBoard dialog(this, tr("Add Bulletin Board"), true, &fresh);
        connect(&dialog, &ModifyBulletinBoard::successMessage, this, &BulletinBoard::slotProcessSuccessMessage);
        const int result = dialog.exec();
        // The chosen department is gone or renamed: nothing was stored.
        if (result == ModifyBulletinBoard::RowChanged) {
            showRowChanged();
            return;
        }
        if (result != QDialog::Accepted)
            return;
        refill();
        // Read after refill while the dialog is still in scope; only a bulletin for everybody is
        // announced.
        const Bulletin *stored = dialog.getBulletin();
        if (stored->Target == AllTarget)
            emit addBulletinForAll(stored->ID);
    } catch (const std::exception &) {
        emit errorMessage(tr("Unknown error."), true);
    }
}

void BulletinBoard::slotOpenEditBulletinDialog()
{
    try {
        editSelectedBulletin();
    } catch (const std::exception &e) {
        emit errorMessage(tr(e.what()), true);
    }
}

void BulletinBoard::slotOpenEditBulletinDialog(const QModelIndex &)
{
    // A double-click opens the editor only when something is selected.
    const QItemSelectionModel *selection = m_ui->tblBulletinBoard->selectionModel();
    if (selection && selection->hasSelection())
        slotOpenEditBulletinDialog();
}

void BulletinBoard::editSelectedBulletin()
{
    TrayMenuGuard tray(trayIcon, trayMenu);
    const QItemSelectionModel *selection = m_ui->tblBulletinBoard->selectionModel();
    // Whole rows are selected, the hidden Id cell included.
    const QModelIndexList cells = selection ? selection->selectedIndexes() : QModelIndexList();
    // One selected row gives exactly columnCount cells, two rows twice as many, and a lone cell
    // fewer.
    if (cells.size() > columnCount) {
        emit errorMessage(tr("You can only edit one bulletin board at a time."), true);
        return;
    }
    if (cells.size() < columnCount) {
        emit errorMessage(tr("Please select one bulletin board to edit!"), true);
        return;
    }
    // Rows are matched by ID: the user may have sorted the table.
    const QString idText = cells.first().siblingAtColumn(idColumn).data().toString();
    Bulletin chosen;
    for (const Bulletin &bulletin : bulletins) {
        if (QString::number(bulletin.ID) == idText) {
            chosen = bulletin;
            break;
        }
    }
    // Taken before the dialog, which may change chosen's Target through the pointer.
    const bool wasForAll = chosen.Target == AllTarget;
    ModifyBulletinBoard dialog(this, tr("Edit Bulletin Board"), false, &chosen);
    connect(&dialog, &ModifyBulletinBoard::successMessage, this, &BulletinBoard::slotProcessSuccessMessage);
    const int result = dialog.exec();
    if (result == ModifyBulletinBoard::RowChanged) {
        showRowChanged();
        return;
    }
    if (result != QDialog::Accepted)
        return;
    refill();
    const Bulletin *stored = dialog.getBulletin();
    // Stations hold only bulletins for everybody: one that was for everybody
    // goes out as an edit whatever its new audience, so they can follow.
    if (wasForAll)
        emit editBulletinForAll(stored->ID);
    else if (stored->Target == AllTarget)
        emit addBulletinForAll(stored->ID);
}

// Another program changed, deleted or replaced a bulletin the page showed:
// nothing was written, and the page shows the bulletins as stored.
void BulletinBoard::showRowChanged()
{
    refill();
    emit errorMessage(tr(RetExcept(VKR_DB_ROW_CHANGED).what()), true);
}

// The pointer points into bulletins and stays valid only until the vector is next cleared or
// refilled.
const Bulletin *BulletinBoard::shownBulletin(int id) const
{
    for (const Bulletin &bulletin : bulletins) {
        if (bulletin.ID == id)
            return &bulletin;
    }
    return nullptr;
}

// Empty unless at least one full row's worth of cells is selected; then one ID per selected Id
// cell, so two selected rows give two IDs.
QList<int> BulletinBoard::selectedBulletinIds() const
{
    QList<int> ids;
    const QItemSelectionModel *selection = m_ui->tblBulletinBoard->selectionModel();
    const QModelIndexList cells = selection ? selection->selectedIndexes() : QModelIndexList();
    if (cells.size() < columnCount)
        return ids;
    for (const QModelIndex &cell : cells) {
        if (cell.column() == idColumn)
            ids.append(cell.data().toInt());
    }
    return ids;
}

void BulletinBoard::slotDeleteBulletin()
{
    const QItemSelectionModel *selection = m_ui->tblBulletinBoard->selectionModel();
    if (!selection || selection->selectedIndexes().isEmpty()) {
        emit errorMessage(tr("Please select one bulletin board to delete!"), true);
        return;
    }
    TrayMenuGuard tray(trayIcon, trayMenu);
    WidgetDisableGuard disabled(mainWindow);
    const QList<int> ids = selectedBulletinIds();
    const QString question = ids.size() < 2 ? tr("Do you really want to delete bulletin board?")
                                             : tr("Do you really want to delete bulletin boards?");
    if (!showQuestionBox(this, tr("Delete Bulletin Board"), question, false, QMessageBox::No))
        return;

    QList<int> deleted;
    DeleteRun run;
    QString failure;
    try {
        emit errorMessage(tr("Waiting for deleting........."), false);
        // The page's copies: the page is not filled again before the loop ends.
        std::vector<Bulletin> shown;
        for (const int id : ids) {
            if (const Bulletin *bulletin = shownBulletin(id))
                shown.push_back(*bulletin);
        }
        // An ID joins deleted only after its delete call returns, so deleted holds exactly the
        // bulletins removed by this run.
        run.run(int(shown.size()), [&](int row) {
            bulletinDB->deleteShownBulletin(shown[std::size_t(row)]);
            deleted.append(shown[std::size_t(row)].ID);
        });
    } catch (const std::exception &e) {
        failure = tr(e.what());
    }
    // No message when no whole row was selected and nothing failed; otherwise run.message combines
    // the success count with any failure text and run.isError decides the flag.
    if (!ids.isEmpty() || !failure.isEmpty())
        emit errorMessage(run.message(tr("Deleting %1 bulletin board(s) succeeded. ").arg(run.deleted()), failure),
                          run.isError(failure));
    // Bulletins already gone must not stay listed as if stored, and one
    // another program changed is shown as stored, also when a later one
    // failed.
    if (failure.isEmpty() || !deleted.isEmpty() || run.refused() > 0)
        refill();
    // Stations hear of what was deleted, and of nothing when nothing was.
    if (!deleted.isEmpty())
        emit deleteBulletinForAll(deleted);
}

// Runs for every item change in the model. Only a bulletin whose stored IsActive differs from its
// row's check box is written, so a repeated signal or a change elsewhere in the row writes
// nothing; the local copy changes only after the store call returns.
void BulletinBoard::slotActiveBulletin(QStandardItem *item)
{
    try {
        const int row = item->row();
        const bool wanted = model->item(row, activeColumn)->checkState() == Qt::Checked;
        const QString idText = model->item(row, idColumn)->data(Qt::EditRole).toString();
        for (Bulletin &bulletin : bulletins) {
            if (QString::number(bulletin.ID) != idText || (bulletin.IsActive != 0) == wanted)
                continue;
            bulletinDB->setShownBulletinActive(bulletin, wanted ? 1 : 0);
            bulletin.IsActive = wanted ? 1 : 0;
            // Stations are told of the new state only for bulletins meant for everybody.
            if (bulletin.Target == AllTarget)
                emit editBulletinForAll(bulletin.ID);
        }
    } catch (const RetExcept &e) {
        // Not at once: the model that emitted this change is still at work.
        if (e.getCode() == VKR_DB_ROW_CHANGED)
            QMetaObject::invokeMethod(this, &BulletinBoard::showRowChanged, Qt::QueuedConnection);
        else
            emit errorMessage(tr(e.what()), true);
    } catch (const std::exception &e) {
        emit errorMessage(tr(e.what()), true);
    }
}

void BulletinBoard::slotProcessSuccessMessage(const QString &text)
{
    emit errorMessage(text, false);
}

void BulletinBoard::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete)
        slotDeleteBulletin();
}

void BulletinBoard::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, then the title font and column widths follow the new size.
    QWidget::resizeEvent(event);
    adjustLayout();
}
