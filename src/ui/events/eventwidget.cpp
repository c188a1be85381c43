/*
 * Builds the events page and runs its read path. A tree click or selection change calls reload,
 * which takes the employee from the tree, counts pages, reads the employee and shows the last
 * page. Page-bar clicks, period changes and page-size changes reach the same showPage and
 * loadEventPage steps. readEventPage fills m_rows from eventDB, fillEventTable turns them into a
 * fresh model, and applyButtonStates sets the actions. m_rows, m_currentEmployeeId, the period
 * bounds and m_pageSize are shared with the actions, and the page bar holds the page count and
 * current page.
 */
#include "ui/events/eventwidget.h"

#include <algorithm>

#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QStandardItemModel>

#include "core/attendanceevent.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "services/ieventdb.h"
#include "services/shiftsetting.h"
#include "ui/common/qstandarditemcustom.h"
#include "ui/common/qtableitemdelegate.h"
#include "ui/common/scopeguards.h"
#include "ui/common/tablefont.h"
#include "ui/events/eventpagebar.h"
#include "ui/events/eventperiod.h"
#include "ui/events/mylabel.h"

#include "ui_eventwidget.h"

namespace {

// Each spin-box change restarts the single-shot timer, so the page size applies only this long
// after the last change.
constexpr int pageSizeDelayMs = 1000;
constexpr int rowHeight = 25;
// Column 1 is the date column, and column 7 is the hidden cell holding the row's data.
constexpr int typeColumn = 0;
constexpr int timeColumn = 2;
constexpr int roundedDateColumn = 3;
constexpr int roundedTimeColumn = 4;
constexpr int shiftColumn = 5;
constexpr int exceptionColumn = 6;
constexpr int idColumn = 7;

// Deletes an employee's first event, an OUT without its IN, where it is
// still stored as read; false when another program changed it meanwhile.
bool removeOrphanOut(const AttendanceEvent &out)
{
    // Only VKR_DB_ROW_CHANGED becomes false. Any other failure is rethrown to loadEventPage's
    // handler.
    try {
        eventDB->deleteShownEvent(out);
    } catch (const RetExcept &failure) {
        if (failure.getCode() != VKR_DB_ROW_CHANGED)
            throw;
        return false;
    }
    return true;
}

const char onlineIcon[] = ":/timetracking/Resources/icon/online-user-icon.png";
const char offlineIcon[] = ":/timetracking/Resources/icon/offline-user-icon.png";

// An item whose UserRole data isn't an Employee gives an empty ID. followTreeEmployee then makes
// no employee current, and the page shows nothing.
QString employeeIdOf(const QModelIndex &index)
{
    const QVariant data = index.data(Qt::UserRole);
    if (data.metaType() != QMetaType::fromType<Employee>())
        return QString();
    return QString::fromStdString(data.value<Employee>().EmployeeID);
}

} // namespace

EventWidget::EventWidget(QWidget *parent, QStandardItemModel *employeeTreeModel, QWidget *mainWindow,
                         QSystemTrayIcon *trayIcon, QMenu *trayMenu, std::map<std::string, int> *statusMap)
    : QWidget(parent)
    , m_ui(new Ui::Event)
    , m_employeeTreeModel(employeeTreeModel)
    , m_mainWindow(mainWindow)
    , m_trayIcon(trayIcon)
    , m_trayMenu(trayMenu)
    , m_statusMap(statusMap)
{
    // setupUi must come first, because replacePagePlaceholders reads the form's labels.
    m_ui->setupUi(this);
    replacePagePlaceholders();

    m_ui->splitter->setSizes({220, 503});
    // A wider page widens the events, not the tree.
    m_ui->splitter->setStretchFactor(0, 0);
    m_ui->splitter->setStretchFactor(1, 1);
    resize(810, 475);
    m_ui->btAdd->setEnabled(false);
    m_ui->btEdit->setEnabled(false);
    m_ui->btCheckOut->setEnabled(false);
    m_ui->btDelete->setEnabled(false);
    m_ui->tvwEmployee->setModel(m_employeeTreeModel);
    m_ui->tvwEmployee->setColumnWidth(0, 150);
    m_ui->tblEvent->setItemDelegate(new QTableItemDelegate(m_ui->tblEvent));
    useTableFamily(m_ui->tblEvent);
    m_ui->tblEvent->horizontalHeader()->setSectionsClickable(true);
    m_ui->tblEvent->horizontalHeader()->setSortIndicatorShown(true);
    m_ui->tblEvent->verticalHeader()->setDefaultSectionSize(rowHeight);
    // This is set before connectControls, so it starts no page-size timer.
    m_ui->spinBox->setValue(m_pageSize);
    // computePeriod reads the combo's current index, so the bounds are ready before the first
    // reload.
    computePeriod();
    m_pageSizeTimer.setSingleShot(true);
    m_pageSizeTimer.setInterval(pageSizeDelayMs);

    connectControls();
}

EventWidget::~EventWidget()
{
    delete m_ui;
}

void EventWidget::replacePagePlaceholders()
{
    QLabel *placeholders[] = {m_ui->lblFir, m_ui->lblSec, m_ui->lblThi, m_ui->lblFou, m_ui->lblFiv};
    // The third placeholder's font and style sheet are read before it is deleted, and EventPageBar
    // keeps them.
    const QFont slotFont = m_ui->lblThi->font();
    const QString slot3StyleSheet = m_ui->lblThi->styleSheet();
    for (int i = 0; i < 5; ++i) {
        QLabel *placeholder = placeholders[i];
        auto *label = new myLabel(this);
        // The new label copies the placeholder's look before replaceWidget swaps it into the
        // layout. Only then is the placeholder deleted.
        label->setObjectName(placeholder->objectName());
        label->setGeometry(placeholder->geometry());
        label->setFrameShape(placeholder->frameShape());
        label->setStyleSheet(placeholder->styleSheet());
        label->setFont(placeholder->font());
        label->setMinimumSize(placeholder->minimumSize());
        label->setMaximumSize(placeholder->maximumSize());
        label->setMargin(placeholder->margin());
        label->setAlignment(Qt::AlignCenter);
        label->setText(QString::number(i + 1));
        m_ui->horizontalLayoutPaging->replaceWidget(placeholder, label);
        delete placeholder;
        // Each label stays hidden until updateVisibility finds enough pages.
        label->hide();
        m_pageLabels[size_t(i)] = label;
    }
    // The first slot starts bold, as the page bar does for page 1.
    QFont bold = m_pageLabels[0]->font();
    bold.setBold(true);
    m_pageLabels[0]->setFont(bold);
    // The form's pointers are cleared because the labels they named are deleted.
    m_ui->lblFir = m_ui->lblSec = m_ui->lblThi = m_ui->lblFou = m_ui->lblFiv = nullptr;
    m_pageBar = std::make_unique<EventPageBar>(m_pageLabels, slotFont, slot3StyleSheet);
}

void EventWidget::connectControls()
{
    connect(m_ui->tvwEmployee, &QTreeView::clicked, this, &EventWidget::slotUpdateEventByEmployee);
    connect(m_ui->cbViewType, &QComboBox::currentIndexChanged, this, &EventWidget::slotUpdateEventsByViewType);
    // qOverload picks the QModelIndex overload for the double-click signal.
    connect(m_ui->tblEvent, &QTableView::doubleClicked, this,
            qOverload<QModelIndex>(&EventWidget::slotOpenEditEventDialog));
    connect(m_ui->tblEvent->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &EventWidget::slotSortEventByIndex);
    connect(m_ui->spinBox, &QSpinBox::valueChanged, this, &EventWidget::slotLimitValueChanged);
    connect(&m_pageSizeTimer, &QTimer::timeout, this, &EventWidget::slotUpdateEventsByLimit);
    for (myLabel *label : m_pageLabels)
        connect(label, &myLabel::clicked, this, &EventWidget::slotUpdateEventPage);
    connect(m_ui->btAdd, &QPushButton::clicked, this, &EventWidget::slotOpenAddEventDialog);
    connect(m_ui->btEdit, &QPushButton::clicked, this, qOverload<>(&EventWidget::slotOpenEditEventDialog));
    connect(m_ui->btCheckOut, &QPushButton::clicked, this, &EventWidget::slotCheckOutEmployee);
    connect(m_ui->btDelete, &QPushButton::clicked, this, &EventWidget::slotOpenDeleteEventDialog);
    // This runs again on each model change, because the view gets a new selection model with each
    // model.
    followTreeSelection();
}

// The events follow the employee chosen in the tree however it was chosen:
// a click, the arrow keys, or a selection the window sets. A click on the
// chosen employee reloads it too (clicked).
void EventWidget::followTreeSelection()
{
    // Qt::UniqueConnection stops repeated calls on the same selection model from connecting twice.
    if (QItemSelectionModel *selection = m_ui->tvwEmployee->selectionModel())
        connect(selection, &QItemSelectionModel::selectionChanged, this, &EventWidget::treeSelectionChanged,
                Qt::UniqueConnection);
}

void EventWidget::treeSelectionChanged()
{
    // The flag is set while chooseShownEmployee moves the selection, so that move doesn't reload
    // the events.
    if (!m_choosingShownEmployee)
        reload();
}

int EventWidget::pageCount() const
{
    return m_pageBar->pageCount();
}

int EventWidget::currentPage() const
{
    return m_pageBar->currentPage();
}

void EventWidget::setEmployeeModel(QStandardItemModel *model)
{
    // The old selection goes with the old model and tells the page nothing.
    if (QItemSelectionModel *old = m_ui->tvwEmployee->selectionModel(); old && model != m_employeeTreeModel)
        old->disconnect(this);
    m_employeeTreeModel = model;
    m_ui->tvwEmployee->setModel(model);
    followTreeSelection();
    if (model == nullptr)
        return;
    model->setHorizontalHeaderItem(
        0, new QStandardItem(QIcon(QStringLiteral(":/timetracking/Resources/icon/Employee.png")), tr("Employees")));
    chooseShownEmployee();
}

// A tree the window rebuilt under the page still shows the employee whose
// events the page shows as chosen; the events stay as they are.
void EventWidget::chooseShownEmployee()
{
    QStandardItem *item = m_currentEmployeeId.isEmpty() ? nullptr : treeItemOf(m_currentEmployeeId);
    if (item == nullptr)
        return;
    // The rollback restores the flag when the scope ends, after setCurrentIndex has emitted
    // selectionChanged.
    const QScopedValueRollback choosing(m_choosingShownEmployee, true);
    m_ui->tvwEmployee->setCurrentIndex(item->index());
}

void EventWidget::resetEventView()
{
    // The view drops the model before it is deleted.
    m_ui->tblEvent->setModel(nullptr);
    delete m_eventModel;
    m_eventModel = nullptr;
    // The rows are cleared so the actions find no event to act on.
    m_rows.clear();
    m_ui->btAdd->setEnabled(false);
    m_ui->btEdit->setEnabled(false);
    m_ui->btCheckOut->setEnabled(false);
    m_ui->btDelete->setEnabled(false);
    m_pageBar->hideAll();
}

void EventWidget::clearCurrentEmployee()
{
    m_currentEmployeeId.clear();
}

void EventWidget::refreshEventsOfEmployee(QString employeeId)
{
    // Only the shown employee reloads. An empty ID never matches, because of the first check.
    if (!m_currentEmployeeId.isEmpty() && m_currentEmployeeId == employeeId)
        reload();
}

void EventWidget::slotAcceptedSystemTimeChange(bool accepted)
{
    m_acceptedSystemChange = accepted;
}

void EventWidget::slotShowSuccessMessage(QString text)
{
    emit errorMessage(text, false);
}

void EventWidget::slotUpdateEventByEmployee(QModelIndex)
{
    reload();
}

void EventWidget::reportFailure(const std::exception &failure)
{
    emit errorMessage(tr(failure.what()), true);
}

void EventWidget::computePeriod()
{
    // eventPageNow lets a test fix the moment the period is built around.
    const EventPeriod period = eventPeriod(m_ui->cbViewType->currentIndex(), eventPageNow());
    m_periodStart = period.start;
    m_periodEnd = period.end;
}

void EventWidget::updatePageCount()
{
    followTreeEmployee();
    countPages();
}

void EventWidget::followTreeEmployee()
{
    const QItemSelectionModel *selection = m_ui->tvwEmployee->selectionModel();
    const QModelIndexList selected = selection != nullptr ? selection->selectedIndexes() : QModelIndexList();
    // With nothing selected, the previous employee stays current.
    if (!selected.isEmpty())
        m_currentEmployeeId = employeeIdOf(selected.first());
}

void EventWidget::countPages()
{
    // With no employee the page count is 0, and readEventPage reads nothing.
    if (m_currentEmployeeId.isEmpty()) {
        m_pageBar->setPageCount(0);
        return;
    }
    try {
        int count = 0;
        eventDB->countEvents(currentEmployeeId(), &count, &m_periodStart, &m_periodEnd);
        // The count is rounded up to whole pages. For example, 13 events at 6 per page gives 2 + 1
        // = 3 pages, 12 gives 2, and 0 gives 0.
        m_pageBar->setPageCount(count / m_pageSize + (count % m_pageSize != 0 ? 1 : 0));
    } catch (const std::exception &failure) {
        reportFailure(failure); // the page count stays as it was
    }
}

void EventWidget::reload()
{
    followTreeEmployee();
    showCurrentEmployee();
}

void EventWidget::showCurrentEmployee()
{
    // Pages are counted first, because showLastPage uses the new count.
    countPages();
    try {
        if (m_currentEmployeeId.isEmpty()) {
            m_currentEmployee = Employee();
        } else {
            Employee employee;
            employeeDB->getEmployee(currentEmployeeId(), &employee);
            m_currentEmployee = std::move(employee);
        }
    } catch (const std::exception &failure) {
        reportFailure(failure);
        // On failure the buttons and table stay as they were.
        return;
    }
    // An IsActive of 0 marks the employee inactive. Buttons are enabled only for a chosen, active
    // employee, and applyButtonStates narrows them after the read.
    m_inactive = m_currentEmployee.IsActive == 0;
    const bool usable = !m_currentEmployeeId.isEmpty() && !m_inactive;
    for (QPushButton *button : {m_ui->btAdd, m_ui->btEdit, m_ui->btCheckOut, m_ui->btDelete})
        button->setEnabled(usable);
    showLastPage();
}

void EventWidget::showLastPage()
{
    // The page count, as text, names the last page. With 0 pages it names page 0, which
    // readEventPage reads as index 0.
    slotUpdateEventPage(QString::number(m_pageBar->pageCount()));
}

void EventWidget::slotUpdateEventPage(QString text)
{
    // showPage sets the current page before readEventPage uses it.
    m_pageBar->showPage(text);
    loadEventPage();
}

void EventWidget::loadEventPage()
{
    {
        SplashGuard splash(this, QPixmap());
        OverrideCursorGuard cursor(Qt::WaitCursor);
        try {
            readEventPage();
        } catch (const std::exception &failure) {
            // No row may stay that could act on another event than it shows.
            m_rows.clear();
            // Filling from the empty rows leaves an empty table and resets the buttons.
            fillEventTable();
            reportFailure(failure);
            return;
        }
        fillEventTable();
    }
}

void EventWidget::readEventPage()
{
    // The rows are cleared first, so every early return leaves no stale rows.
    m_rows.clear();
    if (m_currentEmployeeId.isEmpty())
        return;
    const std::string employeeId = currentEmployeeId();
    std::vector<AttendanceEvent> events;
    // With no pages the current page is 0; the read still starts at the first event.
    const int pageIndex = std::max(0, m_pageBar->currentPage() - 1);
    // The page index and size pick this page's events within the period bounds.
    eventDB->getEvents(employeeId, &events, pageIndex, m_pageSize, &m_periodStart, &m_periodEnd);
    if (events.empty())
        return;

    // An employee's first event is never left as an OUT.
    if (events.front().EventType == VKR_EVENT_OUT) {
        AttendanceEvent previous;
        // Only the page's first event is checked. It is the employee's first event only when no
        // earlier one exists, which shows as an empty Hash.
        eventDB->getPreviousEvent(employeeId, &previous, events.front().EventTime);
        // Only as read: an OUT another program changed meanwhile stays
        // listed until the next read.
        if (previous.Hash.empty() && removeOrphanOut(events.front()))
            events.erase(events.begin());
    }

    std::vector<MatchedEvent> rows;
    // With shifts, matchEventsToShifts builds the rows. Without them, each row carries only its
    // event, and its rounded and shift fields stay default.
    if (isUsingShift()) {
        eventDB->matchEventsToShifts(&events, employeeId, &rows, &m_periodStart, &m_periodEnd);
    } else {
        rows.resize(events.size());
        for (size_t i = 0; i < events.size(); ++i)
            rows[i].setEvent(events[i]);
    }
    // Exception days are added to the rows in both cases.
    eventDB->getExceptionDays(employeeId, &rows, &m_periodStart, &m_periodEnd);
    // m_rows is replaced only after every read has succeeded.
    m_rows = std::move(rows);
}

void EventWidget::fillEventTable()
{
    const bool withShift = isUsingShift();
    // Each fill builds a new model parented to this widget.
    auto *model = new QStandardItemModel(int(m_rows.size()), ColumnCount, this);
    const QStringList headers = {tr("Type"),         tr("Date"),  tr("Time"),      tr("Rounded Date"),
                                 tr("Rounded Time"), tr("Shift"), tr("Exception"), tr("Id")};
    for (int column = 0; column < ColumnCount; ++column)
        model->setHorizontalHeaderItem(column, new QStandardItemCustom(headers.at(column)));

    for (size_t i = 0; i < m_rows.size(); ++i) {
        const MatchedEvent &row = m_rows[i];
        const int r = int(i);
        const bool in = row.EventType == VKR_EVENT_IN;
        const QDateTime time = tmToQDateTime(row.EventTime);
        model->setItem(r, typeColumn,
                       new QStandardItemCustom(QIcon(QLatin1String(in ? onlineIcon : offlineIcon)),
                                               in ? tr("In") : tr("Out")));
        model->setItem(r, 1, new QStandardItemCustom(time, QStandardItemCustom::DateText));
        model->setItem(r, timeColumn, new QStandardItemCustom(time, QStandardItemCustom::TimeText));
        // The rounded and shift cells are filled only when shifts are used. Otherwise their
        // columns are hidden below.
        if (withShift) {
            const QDateTime rounded = tmToQDateTime(row.RoundedTime);
            model->setItem(r, roundedDateColumn, new QStandardItemCustom(rounded, QStandardItemCustom::DateText));
            model->setItem(r, roundedTimeColumn, new QStandardItemCustom(rounded, QStandardItemCustom::TimeText));
            model->setItem(r, shiftColumn, new QStandardItemCustom(QString::fromStdString(row.ShiftName)));
        }
        model->setItem(r, exceptionColumn, new QStandardItemCustom(QString::fromStdString(row.ExceptionName)));
        // The hidden cell keeps the row's data, its place in m_rows and its event ID, so a row
        // still finds its event after a sort.
        auto *id = new QStandardItemCustom(row);
        id->setData(r, PositionRole);
        id->setData(row.ID, EventIdRole);
        model->setItem(r, idColumn, id);
    }

    QTableView *table = m_ui->tblEvent;
    table->setModel(model);
    // The old model is deleted only after the view has switched, so the view never holds a deleted
    // model.
    delete m_eventModel;
    m_eventModel = model;
    for (int r = 0; r < model->rowCount(); ++r)
        table->setRowHeight(r, rowHeight);
    m_pageBar->updateVisibility();

    QHeaderView *header = table->horizontalHeader();
    header->setSortIndicatorShown(true);
    // The indicator shows time ascending, matching the order the rows were read in.
    header->setSortIndicator(timeColumn, Qt::AscendingOrder);
    header->setStretchLastSection(true);
    header->setSectionResizeMode(QHeaderView::Fixed);
    table->setColumnHidden(idColumn, true);
    for (int column : {roundedDateColumn, roundedTimeColumn, shiftColumn})
        table->setColumnHidden(column, !withShift);
    resizeColumns();
    applyButtonStates();
}

void EventWidget::resizeColumns()
{
    const int w = width();
    const int h = height();
    QFont titleFont = m_ui->lblAttendanceEventManagement->font();
    // The title is 20 points when width is under 1201 or height under 751, and 40 points
    // otherwise.
    titleFont.setPointSize(w < 1201 || h < 751 ? 20 : 40);
    m_ui->lblAttendanceEventManagement->setFont(titleFont);

    const bool withShift = isUsingShift();
    // At width 1150, extra is 600 / 12 = 50. Below 800 it is 0.
    const int extra = w >= 800 ? (w - 550) / 12 : 0;
    // Without shifts the first three columns take 50 more each. At width 1150 that makes 150, 165
    // and 175.
    const int pad = withShift ? 0 : 50;
    QTableView *table = m_ui->tblEvent;
    table->setColumnWidth(typeColumn, extra + pad + 50);
    table->setColumnWidth(1, extra + pad + 65);
    table->setColumnWidth(timeColumn, extra + pad + 75);
    for (int column : {roundedDateColumn, roundedTimeColumn, shiftColumn})
        table->setColumnWidth(column, extra + 90);
}

void EventWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeColumns();
}

void EventWidget::applyButtonStates()
{
    const bool active = !m_currentEmployeeId.isEmpty() && !m_inactive;
    bool checkedIn = false;
    if (active) {
        try {
            // If isCheckedIn throws, the failure is reported and Check Out stays off.
            checkedIn = m_currentEmployee.isCheckedIn();
        } catch (const std::exception &failure) {
            reportFailure(failure);
        }
    }
    m_ui->btAdd->setEnabled(active);
    // Edit and Delete also need at least one row.
    m_ui->btEdit->setEnabled(active && !m_rows.empty());
    m_ui->btDelete->setEnabled(active && !m_rows.empty());
    m_ui->btCheckOut->setEnabled(active && checkedIn);
    for (QPushButton *button : {m_ui->btAdd, m_ui->btEdit, m_ui->btCheckOut, m_ui->btDelete})
        button->setAutoDefault(button->isEnabled());
}

void EventWidget::slotUpdateEventsByViewType(int)
{
    // A new period needs new bounds and a new count before the last page is shown.
    computePeriod();
    updatePageCount();
    showLastPage();
}

void EventWidget::slotLimitValueChanged(int)
{
    // The timer restarts on every change, so only the last value in a run is checked.
    m_pageSizeTimer.start();
}

void EventWidget::slotUpdateEventsByLimit()
{
    const int value = m_ui->spinBox->text().toInt();
    QString problem;
    // The size must be even and within 4 to 300. For example, 7 is refused as odd and 2 as out of
    // range. Resetting the spin box to a different value emits valueChanged again and restarts the
    // timer.
    if (value < 4 || value > 300)
        problem = tr("Please select limit of page value in range [4, 300]!");
    else if (value % 2 != 0)
        problem = tr("Limit of page should be even!");
    if (!problem.isEmpty()) {
        emit errorMessage(problem, true);
        m_ui->spinBox->setValue(m_pageSize);
        m_ui->spinBox->setFocus();
        return;
    }
    // m_pageSize changes only after the value has passed both checks.
    m_pageSize = m_ui->spinBox->value();
    updatePageCount();
    showLastPage();
}

void EventWidget::slotSortEventByIndex(int logicalIndex)
{
    QHeaderView *header = m_ui->tblEvent->horizontalHeader();
    // A click on the type column hides the indicator and leaves the rows unsorted.
    if (logicalIndex == typeColumn) {
        header->setSortIndicatorShown(false);
        return;
    }
    header->setSortIndicatorShown(true);
    // The model is null after resetEventView, and then the click only moves the indicator.
    if (m_eventModel != nullptr)
        m_eventModel->sort(logicalIndex, header->sortIndicatorOrder());
}

std::string EventWidget::currentEmployeeId() const
{
    return m_currentEmployeeId.toStdString();
}
