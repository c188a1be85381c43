/*
 * Lists departments in a table and runs Add, Edit and Delete against departmentDB, reporting every
 * outcome through errorMessage. fillDepartmentTable reloads the department vector, and fillModel
 * builds a fresh model from it, keeping each row's department ID under Qt::UserRole beside the
 * name. Edit and Delete work from the view's selection: edit needs exactly one whole row, while
 * delete reads ID and name from each selected Name cell and deletes the departments one by one
 * inside a DeleteRun. After a change the table is reloaded, and Edit and Delete are enabled only
 * while at least one department is loaded.
 */
#include "ui/people/departmentlist.h"

#include <exception>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPixmap>
#include <QStandardItemModel>

#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/deleterun.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/datainterfaces.h"
#include "services/idepartmentdb.h"
#include "services/iemployeedb.h"
#include "ui/common/messagebox.h"
#include "ui/common/qstandarditemcustom.h"
#include "ui/common/scopeguards.h"
#include "ui/common/tableviewswap.h"
#include "ui/people/modifydepartment.h"

#include "ui_departmentlist.h"

namespace {

const int nameColumnWidth = 150;
const int descriptionColumnWidth = 240;

// The length is passed, so the whole std::string converts even if it holds a zero byte.
QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

DepartmentList::DepartmentList(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon,
                               QMenu *trayMenu)
    : QWidget(parent)
    , m_ui(new Ui::DepartmentList)
    , mainWindow(mainWindow)
    , trayIcon(trayIcon)
    , trayMenu(trayMenu)
{
    m_ui->setupUi(this);
    // A plain widget paints its style sheet's background only when asked.
    setAttribute(Qt::WA_StyledBackground, true);
    // The first fill lists by name; later fills keep the user's sort.
    m_ui->tblDepartmentList->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    fillDepartmentTable();
    connect(m_ui->btAddDep, &QPushButton::clicked, this, &DepartmentList::slotOpenAddDepartmentDialog);
    connect(m_ui->btEditDep, &QPushButton::clicked, this,
            qOverload<>(&DepartmentList::slotOpenEditDepartmentDialog));
    connect(m_ui->btDeleteDep, &QPushButton::clicked, this, &DepartmentList::slotDeleteDepartment);
    connect(m_ui->tblDepartmentList, &QTableView::doubleClicked, this,
            qOverload<const QModelIndex &>(&DepartmentList::slotOpenEditDepartmentDialog));
}

DepartmentList::~DepartmentList()
{
    delete m_ui;
}

void DepartmentList::updateDepartmentList()
{
    fillDepartmentTable();
}

void DepartmentList::deleteSelectedDepartments()
{
    slotDeleteDepartment();
}

// The splash and cursor guards sit in their own block, so they end before the buttons are set; a
// failed read still leaves departments cleared or partly filled, and the buttons follow whatever
// it holds.
void DepartmentList::fillDepartmentTable()
{
    {
        SplashGuard splash(this, QPixmap());
        OverrideCursorGuard cursor(Qt::WaitCursor);
        try {
            departments.clear();
            departmentDB->getAllDepartments(&departments);
            fillModel();
        } catch (const std::exception &e) {
            emit errorMessage(QString::fromUtf8(e.what()), true);
        }
    }
    const bool any = !departments.empty();
    m_ui->btEditDep->setEnabled(any);
    m_ui->btDeleteDep->setEnabled(any);
}

void DepartmentList::fillModel()
{
    // The new model is built complete with one row per department and columnCount (2) columns
    // before the view gets it.
    auto *fresh = new QStandardItemModel(int(departments.size()), columnCount, this);
    fresh->setHorizontalHeaderItem(0, new QStandardItemCustom(tr("Name")));
    fresh->setHorizontalHeaderItem(1, new QStandardItemCustom(tr("Description")));
    for (int row = 0; row < int(departments.size()); ++row) {
        auto *name = new QStandardItemCustom(fromUtf8(departments[row].DeptName));
        // The row names the department it showed by its ID as well: another
        // program may delete it and store a new one under its name.
        name->setData(departments[row].ID, Qt::UserRole);
        fresh->setItem(row, 0, name);
        fresh->setItem(row, 1, new QStandardItemCustom(fromUtf8(departments[row].Description)));
    }

    replaceTableModel(m_ui->tblDepartmentList, model, fresh);
    for (int row = 0; row < model->rowCount(); ++row)
        m_ui->tblDepartmentList->setRowHeight(row, 25);
    m_ui->tblDepartmentList->setColumnWidth(0, nameColumnWidth);
    m_ui->tblDepartmentList->setColumnWidth(1, descriptionColumnWidth);
    m_ui->tblDepartmentList->horizontalHeader()->setStretchLastSection(true);
    // Turning sorting on sorts the new rows by the header's current choice.
    m_ui->tblDepartmentList->setSortingEnabled(true);
    replaceTableItemDelegate(m_ui->tblDepartmentList, this);
    m_ui->tblDepartmentList->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    adjustLayout();
}

void DepartmentList::adjustLayout()
{
    QFont font = m_ui->lblDepartmentManagement->font();
    // The title grows to 40 points only when the page is both wider than 1200 and taller than 750.
    font.setPointSize(width() > 1200 && height() > 750 ? 40 : 20);
    m_ui->lblDepartmentManagement->setFont(font);

    // Below 800 wide both columns keep their base widths; the Description column, the last one,
    // stretches to fill the rest.
    if (width() < 800) {
        m_ui->tblDepartmentList->setColumnWidth(0, nameColumnWidth);
        m_ui->tblDepartmentList->setColumnWidth(1, descriptionColumnWidth);
        return;
    }
    // Half the width beyond 490 goes to the Name column: at width 1000 it is (1000 - 490) / 2 +
    // 150 = 405.
    m_ui->tblDepartmentList->setColumnWidth(0, (width() - 490) / 2 + nameColumnWidth);
}

void DepartmentList::slotOpenAddDepartmentDialog()
{
    TrayMenuGuard tray(trayIcon, trayMenu);
    try {
        ModifyDepartment dialog(this, tr("Add Department"), true, QString());
        if (dialog.exec() == QDialog::Accepted) {
            // Adds are announced with the name the editor accepted, then the table is reloaded to
            // show the stored row.
            emit errorMessage(tr("Department was added successfully."), false);
            emit addedDepartment(dialog.departmentName());
            fillDepartmentTable();
        }
    } catch (const std::exception &e) {
        emit errorMessage(QString::fromUtf8(e.what()), true);
    }
}

void DepartmentList::slotOpenEditDepartmentDialog()
{
    TrayMenuGuard tray(trayIcon, trayMenu);
    try {
        const QItemSelectionModel *selection = m_ui->tblDepartmentList->selectionModel();
        const QModelIndexList cells = selection ? selection->selectedIndexes() : QModelIndexList();
        // selectedIndexes counts cells, and a whole row has columnCount (2) of them: two selected
        // rows give 4 cells and are refused here, while no selection or a single lone cell gives
        // fewer than 2 and is refused below.
        if (cells.size() > columnCount) {
            emit errorMessage(tr("You can only edit one department at a time."), true);
            return;
        }
        if (cells.size() < columnCount) {
            emit errorMessage(tr("Please select one department to edit!"), true);
            return;
        }
        // One whole row: its Name cell names the department.
        const QModelIndex name = cells.first().siblingAtColumn(0);
        ModifyDepartment dialog(this, tr("Edit Department"), false, name.data().toString());
        const int result = dialog.exec();
        // The department changed elsewhere while the editor was open: the table is reloaded to
        // show it as stored, then the row-changed text goes out as an error.
        if (result == ModifyDepartment::RowChanged) {
            fillDepartmentTable();
            emit errorMessage(ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED), true);
        } else if (result == QDialog::Accepted) {
            emit errorMessage(tr("Department was updated successfully."), false);
            fillDepartmentTable();
        }
    } catch (const std::exception &e) {
        emit errorMessage(QString::fromUtf8(e.what()), true);
    }
}

// The double-clicked index is not used; the edit works from the selection the click made.
void DepartmentList::slotOpenEditDepartmentDialog(const QModelIndex &)
{
    slotOpenEditDepartmentDialog();
}

// Fewer selected cells than a whole row give an empty list; only Name cells (column 0) yield
// entries, so each fully selected row contributes once, with the ID fillModel stored under
// Qt::UserRole.
std::vector<Department> DepartmentList::selectedDepartments() const
{
    std::vector<Department> shown;
    const QItemSelectionModel *selection = m_ui->tblDepartmentList->selectionModel();
    if (!selection)
        return shown;
    const QModelIndexList cells = selection->selectedIndexes();
    if (cells.size() < columnCount)
        return shown;
    for (const QModelIndex &cell : cells) {
        if (cell.column() != 0)
            continue;
        Department department;
        department.ID = cell.data(Qt::UserRole).toInt();
        department.DeptName = cell.data().toString().toUtf8().toStdString();
        shown.push_back(department);
    }
    return shown;
}

void DepartmentList::slotDeleteDepartment()
{
    TrayMenuGuard tray(trayIcon, trayMenu);
    // The guards hold the tray menu and the disabled main window until every exit of this method,
    // the early returns included.
    WidgetDisableGuard disabled(mainWindow);
    QList<std::string> deleted;
    DeleteRun run;
    QString failure;
    try {
        const QItemSelectionModel *selection = m_ui->tblDepartmentList->selectionModel();
        if (!selection || selection->selectedIndexes().isEmpty())
            throwRuntimeError(tr("Please select at least one department to delete!"));
        const std::vector<Department> shown = selectedDepartments();
        const QString question =
            shown.size() <= 1
                ? tr("All employees of this department will be moved to \"Others\". Do you really want to "
                     "delete department?")
                : tr("All employees of these departments will be moved to \"Others\". Do you really want "
                     "to delete departments?");
        // Answering No, or a selection with no whole row, ends here with no message and no reload.
        if (!showQuestionBox(this, tr("Delete Department"), question, false, QMessageBox::No) || shown.empty())
            return;

        emit errorMessage(tr("Waiting for deleting........."), false);
        SplashGuard splash(this, QPixmap());
        OverrideCursorGuard cursor(Qt::WaitCursor);
        // Each department is deleted in turn; its name is appended only after its delete returns,
        // so deleted never lists one whose delete threw.
        run.run(int(shown.size()), [&](int row) {
            const Department &department = shown[std::size_t(row)];
            deleteMovingEmployeesToOther(department);
            deleted.append(department.DeptName);
        });
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    emit errorMessage(run.message(tr("Deleting %1 department(s) succeeded. ").arg(run.deleted()), failure),
                      run.isError(failure));
    // Departments already gone must not stay in the table or at the
    // stations, whatever stopped the run; one another program changed is
    // shown as stored, also when a later one failed.
    if (failure.isEmpty() || !deleted.isEmpty() || run.refused() > 0)
        fillDepartmentTable();
    // Only departments that were really removed are announced.
    if (!deleted.isEmpty())
        emit deletedDepartment(deleted);
}

// The department goes, its employees, as they are now, get no department,
// their events follow and its bulletins go, in one write: nothing else of
// the employees' rows is written.
std::vector<Employee> DepartmentList::deleteMovingEmployeesToOther(const Department &department)
{
    // The moved employees are collected by the data layer and handed back to the caller.
    std::vector<Employee> moved;
    // The events' copies make the write long for a large department.
    emit processing(true);
    // processing(false) is sent before each rethrow so a busy state is not left behind by the
    // data-layer failures caught here.
    try {
        departmentDB->deleteDepartmentMovingEmployees(department, &moved);
    } catch (const RetExcept &failure) {
        emit processing(false);
        // A row-changed failure keeps its code so the run can tell it apart; any other data-layer
        // failure becomes one generic text.
        if (failure.getCode() == VKR_DB_ROW_CHANGED)
            throw;
        throwRuntimeError(tr("Failed to delete the department."));
    }
    emit processing(false);
    return moved;
}

// Forwards a text as a non-error message.
void DepartmentList::slotShowSuccessMessage(const QString &text)
{
    emit errorMessage(text, false);
}

// Releasing Delete on the page deletes the selected departments, as the window's Delete key does.
void DepartmentList::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete)
        slotDeleteDepartment();
}

void DepartmentList::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first so width() and height() already hold the new size for
    // adjustLayout.
    QWidget::resizeEvent(event);
    adjustLayout();
}
