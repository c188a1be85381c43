/*
 * Runs the reports page. It loads the active employees into a checkable table and fills the
 * department list. It keeps the period fields and the enabled controls in step with the radio
 * buttons. On Show it turns the choices into a department ID, an employee list, a whole-day period
 * and a report kind, and hands them to a modal preview dialog. The table's model is rebuilt on
 * each updateEmployeeList, and every box change regathers the selection vector that openReport
 * copies when Select is checked. "Now" comes from a replaceable clock, so the period arithmetic
 * can be driven by tests.
 */
#include "ui/reports/reportconfiguration.h"

#include <exception>
#include <memory>
#include <utility>

#include <QCalendarWidget>
#include <QHeaderView>
#include <QMutexLocker>
#include <QResizeEvent>
#include <QStandardItemModel>

#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/settings.h"
#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "ui/common/checktable.h"
#include "ui/common/checktablekeys.h"
#include "ui/common/scopeguards.h"
#include "ui/common/typedtimeinput.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/tdpreviewdialog.h"

#include "ui_reportconfiguration.h"

namespace {

// A function-local static, so the clock exists on first use from anywhere; while it holds an empty
// function, reportClockNow falls back to the system clock.
std::function<QDateTime()> &clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}

const QString pageStyle =
    QStringLiteral("#ReportConfiguration{border-image:url(:/timetracking/Resources/icon/bg_set_pass.png);}");
const QColor checkedBackground(227, 227, 225, 255);
// Alpha 0 makes unchecked rows fully transparent, so the table's own background shows through;
// checked rows get the grey above.
const QColor uncheckedBackground(255, 255, 255, 0);

// Gives "First Last (ID)". This is both the table text and the text the filter matches, so typing
// part of an ID also finds the employee.
QString employeeRowText(const Employee &employee)
{
    return QString::fromStdString(employee.FirstName) + QLatin1Char(' ') + QString::fromStdString(employee.LastName)
        + QStringLiteral(" (") + QString::fromStdString(employee.EmployeeID) + QLatin1Char(')');
}

// Reads the shared language setting under the settings mutex and returns a copy, so the lock is
// released on return.
QString languageSetting()
{
    QMutexLocker lock(&settingsMutex());
    return language;
}

} // namespace

QDateTime reportClockNow()
{
    const auto &clock = clockFunction();
    return clock ? clock() : QDateTime::currentDateTime();
}

void setReportClock(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

ReportConfiguration::ReportConfiguration(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon,
                                         QMenu *trayMenu)
    : QWidget(parent)
    , m_ui(new Ui::ReportConfiguration)
    , mainWindow(mainWindow)
    , trayIcon(trayIcon)
    , trayMenu(trayMenu)
{
    // setupUi must come first, because every later step reaches the widgets through m_ui.
    m_ui->setupUi(this);
    // A plain QWidget subclass paints its style sheet background only so.
    setAttribute(Qt::WA_StyledBackground, true);
    acceptTypedDates(m_ui->detFrom);
    acceptTypedDates(m_ui->detTo);
    updateEmployeeList();
    // The connections are made after this call, so the setChecked calls inside it fire none of the
    // date slots here; resetConfiguration sets the dates itself for that reason.
    resetConfiguration();

    connect(m_ui->btShowReports, &QPushButton::clicked, this, &ReportConfiguration::slotShowReport);
    connect(m_ui->radDep, &QRadioButton::toggled, this, &ReportConfiguration::slotSetEnabledDepartmentList);
    connect(m_ui->radSelect, &QRadioButton::toggled, this, &ReportConfiguration::slotProcessToggledSelectRadio);
    connect(m_ui->radCustom, &QRadioButton::toggled, this, &ReportConfiguration::slotSetEnabledGroupCustomReport);
    connect(m_ui->tblEmp, &QTableView::clicked, this, &ReportConfiguration::slotUpdateSelectedEmployeeReport);
    installCheckTableKeys(m_ui->tblEmp);
    connect(m_ui->txtFilter, &QLineEdit::textChanged, this, &ReportConfiguration::slotFilterSelectedEmployee);
    connect(m_ui->radToDay, &QRadioButton::toggled, this, &ReportConfiguration::slotSetStartEndShowReportToDay);
    connect(m_ui->radThisWeek, &QRadioButton::toggled, this,
            &ReportConfiguration::slotSetStartEndShowReportThisWeek);
    connect(m_ui->radThisMonth, &QRadioButton::toggled, this,
            &ReportConfiguration::slotSetStartEndShowReportThisMonth);
    connect(m_ui->detFrom->calendarWidget(), &QCalendarWidget::currentPageChanged, this,
            &ReportConfiguration::slotProcessStartDateReportChanged);
    connect(m_ui->detTo->calendarWidget(), &QCalendarWidget::currentPageChanged, this,
            &ReportConfiguration::slotProcessEndDateReportChanged);
    // Each toggle of a report radio fires twice (one button off, one on). That is harmless,
    // because the slot reads every checked state rather than its argument.
    for (QRadioButton *button :
         {m_ui->radEmployeesStatusReports, m_ui->radEmployeesAttendanceReports, m_ui->radEmployeesWorkingHoursReports,
          m_ui->radShiftWorkingHourReport, m_ui->radEmployeeScheduleReports, m_ui->radDefaultShiftReports,
          m_ui->radAbsenceReport, m_ui->radEarlyOutReport, m_ui->radLateComerReport})
        connect(button, &QRadioButton::toggled, this, &ReportConfiguration::slotSetEnabledConfigurationReport);
}

ReportConfiguration::~ReportConfiguration()
{
    delete m_ui;
}

void ReportConfiguration::updateEmployeeList()
{
    try {
        // The selection is cleared because the new model starts with every box unchecked. If
        // getEmployees throws, employees stays empty while the table keeps its old model;
        // gatherSelection bounds its rows for that case.
        employees.clear();
        selection.clear();
        std::vector<Employee> all;
        employeeDB->getEmployees(-1, &all);
        for (Employee &employee : all) {
            // Employees whose IsActive is 0 are left out of the page.
            if (employee.IsActive != 0)
                employees.push_back(std::move(employee));
        }
        m_ui->radSelect->setEnabled(!employees.empty());
        m_ui->tblEmp->setEnabled(m_ui->radSelect->isChecked());
        m_ui->txtFilter->setEnabled(m_ui->radSelect->isChecked());
        buildEmployeeModel();
    } catch (const std::exception &e) {
        emit errorMessage(tr(e.what()), true);
    }
}

void ReportConfiguration::buildEmployeeModel()
{
    // The model is parented to this page. The old one is deleted only after the view holds the new
    // one, so the view never points at a freed model.
    auto *fresh = new QStandardItemModel(int(employees.size()), 2, this);
    fresh->setHorizontalHeaderLabels({QString(), tr("Employees")});
    for (int row = 0; row < int(employees.size()); ++row) {
        auto *check = new QStandardItem;
        check->setCheckable(true);
        check->setCheckState(Qt::Unchecked);
        check->setEditable(false);
        fresh->setItem(row, 0, check);
        auto *name = new QStandardItem(employeeRowText(employees[std::size_t(row)]));
        name->setEditable(false);
        fresh->setItem(row, 1, name);
    }
    // Each box change in the new model regathers the selection.
    onBoxChanged(fresh, this, [this] { gatherSelection(); });
    QStandardItemModel *old = employeeModel;
    m_ui->tblEmp->setModel(fresh);
    employeeModel = fresh;
    delete old;
    for (int row = 0; row < fresh->rowCount(); ++row)
        m_ui->tblEmp->setRowHeight(row, 25);
    m_ui->tblEmp->setColumnWidth(0, 22);
    m_ui->tblEmp->setColumnWidth(1, 158);
}

void ReportConfiguration::updateDepartmentList()
{
    departments.clear();
    departmentDB->getAllDepartments(&departments);
    m_ui->cbDepartment->clear();
    // "Others" is added after the real departments, at index departments.size(), which openReport
    // maps to department ID 0. With no departments, neither "Others" nor the department radio is
    // offered.
    if (!departments.empty()) {
        for (const Department &department : departments)
            m_ui->cbDepartment->addItem(QString::fromStdString(department.DeptName));
        m_ui->cbDepartment->addItem(tr("Others"));
    }
    m_ui->radDep->setEnabled(!departments.empty());
    m_ui->cbDepartment->setEnabled(!departments.empty());
}

void ReportConfiguration::resetConfiguration()
{
    // Restores the defaults: today as the period, the status kind and all employees. It also hides
    // the shift-based kinds when shifts are not in use.
    setStyleSheet(pageStyle);
    const QLocale locale(languageSetting());
    m_ui->detFrom->calendarWidget()->setLocale(locale);
    m_ui->detTo->calendarWidget()->setLocale(locale);
    const QDate today = reportClockNow().date();
    m_ui->detFrom->setDate(today);
    m_ui->detTo->setDate(today);
    // The status kind is checked before the shift kinds may be hidden, so a hidden button is never
    // the chosen kind.
    m_ui->radEmployeesStatusReports->setChecked(true);
    // Called directly because setChecked emits toggled only on a change, and the enabled states
    // must be set even when status was already checked.
    slotSetEnabledConfigurationReport(true);
    m_ui->radAll->setChecked(true);
    m_ui->radToDay->setChecked(true);
    m_ui->tblEmp->setColumnWidth(0, 20);
    const bool shifts = usingShiftSetting();
    for (QRadioButton *button : {m_ui->radEmployeeScheduleReports, m_ui->radDefaultShiftReports,
                                 m_ui->radShiftWorkingHourReport, m_ui->radAbsenceReport, m_ui->radEarlyOutReport,
                                 m_ui->radLateComerReport})
        button->setVisible(shifts);
}

void ReportConfiguration::slotSetEnabledConfigurationReport(bool)
{
    // Status reports need neither employees nor a period, so the whole splitter is disabled;
    // default shift reports disable only the period group.
    m_ui->splitterConfiguration->setEnabled(!m_ui->radEmployeesStatusReports->isChecked());
    m_ui->cbDepartment->setEnabled(m_ui->radDep->isChecked());
    m_ui->tblEmp->setEnabled(m_ui->radSelect->isChecked());
    m_ui->txtFilter->setEnabled(m_ui->radSelect->isChecked());
    m_ui->groupCustom->setEnabled(m_ui->radCustom->isChecked());
    m_ui->groupPeriod->setEnabled(!m_ui->radDefaultShiftReports->isChecked());
}

void ReportConfiguration::slotSetEnabledDepartmentList(bool enabled)
{
    m_ui->cbDepartment->setEnabled(enabled);
}

void ReportConfiguration::slotProcessToggledSelectRadio(bool enabled)
{
    m_ui->tblEmp->setEnabled(enabled);
    m_ui->txtFilter->setEnabled(enabled);
}

void ReportConfiguration::slotSetEnabledGroupCustomReport(bool enabled)
{
    m_ui->groupCustom->setEnabled(enabled);
}

void ReportConfiguration::slotUpdateSelectedEmployeeReport(const QModelIndex &index)
{
    if (!employeeModel)
        return;
    // A toggled label gathers the choice through the model's change.
    if (!toggleClickedLabel(employeeModel, index))
        gatherSelection();
}

void ReportConfiguration::gatherSelection()
{
    selection.clear();
    // Rows past the end of employees are dropped. These occur when a failed reload emptied the
    // list while the table kept its old rows.
    for (int row : paintCheckedRows(employeeModel, checkedBackground, uncheckedBackground)) {
        if (row < int(employees.size()))
            selection.push_back(employees[std::size_t(row)]);
    }
    m_ui->tblEmp->horizontalHeader()->setStretchLastSection(true);
    emit clearMessage();
}

void ReportConfiguration::slotFilterSelectedEmployee(const QString &filter)
{
    // Hidden rows keep their boxes, so a ticked employee filtered out of view is still reported.
    // An empty filter matches every row and shows them all again.
    if (employees.empty())
        return;
    for (int row = 0; row < int(employees.size()); ++row) {
        const bool shown = employeeRowText(employees[std::size_t(row)]).contains(filter, Qt::CaseInsensitive);
        m_ui->tblEmp->setRowHidden(row, !shown);
    }
}

void ReportConfiguration::slotSetStartEndShowReportToDay(bool)
{
    const QDate today = reportClockNow().date();
    m_ui->detFrom->setDate(today);
    m_ui->detTo->setDate(today);
}

void ReportConfiguration::slotSetStartEndShowReportThisWeek(bool)
{
    QDateTime end = reportClockNow();
    QDateTime start = end;
    currentWeekRange(end, start);
    m_ui->detFrom->setDate(start.date());
    m_ui->detTo->setDate(end.date());
}

void ReportConfiguration::slotSetStartEndShowReportThisMonth(bool)
{
    const QDateTime now = reportClockNow();
    // Steps back to the 1st of the month; for example, on day 17 it subtracts 16 days.
    m_ui->detFrom->setDate(now.addDays(-(now.date().day() - 1)).date());
    m_ui->detTo->setDate(now.date());
}

void ReportConfiguration::currentWeekRange(QDateTime &end, QDateTime &start)
{
    const QDateTime now = end;
    // Steps back to Monday; for example, on a Wednesday (dayOfWeek 3) it subtracts 2 days and
    // keeps the time of now.
    start = now.addDays(-(now.date().dayOfWeek() - 1));
    const QDateTime sunday = start.addDays(6);
    end = sunday < now ? sunday : now;
}

void ReportConfiguration::slotProcessStartDateReportChanged(int year, int month)
{
    // Moving the calendar page keeps the field's day. Day 31 turned to a month with fewer days
    // gives an invalid date, and the field is then left as it was.
    const QDate date(year, month, m_ui->detFrom->date().day());
    if (date.isValid())
        m_ui->detFrom->setDate(date);
}

void ReportConfiguration::slotProcessEndDateReportChanged(int year, int month)
{
    const QDate date(year, month, m_ui->detTo->date().day());
    if (date.isValid())
        m_ui->detTo->setDate(date);
}

void ReportConfiguration::showReport()
{
    slotShowReport();
}

void ReportConfiguration::selectedKindFromButtons()
{
    // The first checked button in this order sets kind. If none is checked, kind keeps its
    // previous value.
    const std::pair<QRadioButton *, int> order[] = {
        {m_ui->radEmployeesStatusReports, REPORT_EMPLOYEE_STATUS},
        {m_ui->radEmployeesAttendanceReports, REPORT_EMPLOYEE_ATTENDANCE},
        {m_ui->radEmployeesWorkingHoursReports, REPORT_EMPLOYEE_WORKING_HOUR},
        {m_ui->radEmployeeScheduleReports, REPORT_EMPLOYEE_SCHEDULE},
        {m_ui->radDefaultShiftReports, REPORT_DEFAULT_SHIFT},
        {m_ui->radAbsenceReport, REPORT_ABSENCE},
        {m_ui->radLateComerReport, REPORT_LATE_COMER},
        {m_ui->radEarlyOutReport, REPORT_EARLY_OUT},
        {m_ui->radShiftWorkingHourReport, REPORT_SHIFT_WORKING_HOUR},
    };
    for (const auto &[button, buttonKind] : order) {
        if (button->isChecked()) {
            kind = buttonKind;
            return;
        }
    }
}

void ReportConfiguration::slotShowReport()
{
    // A refused custom date keeps the report from running on the date the
    // field kept; its field takes the focus back.
    if (m_ui->radCustom->isChecked() && !typedTimesAccepted(m_ui->groupCustom))
        return;
    // Both guards live until this method returns, so the main window and tray menu are held only
    // while openReport runs.
    TrayMenuGuard tray(trayIcon, trayMenu);
    WidgetDisableGuard disabled(mainWindow);
    // kind must be read from the buttons before openReport uses it.
    selectedKindFromButtons();
    // openReport catches and reports every failure itself.
    openReport();
}

void ReportConfiguration::openReport()
{
    try {
        emit errorMessage(tr("Waiting for loading........."), false);
        // -1 unless the department radio is chosen. Example: with 3 departments, "Others" sits at
        // index 3 and gives 0. An index out of range, such as -1, keeps -1.
        int deptId = -1;
        if (m_ui->radDep->isChecked() && !departments.empty()) {
            const int index = m_ui->cbDepartment->currentIndex();
            if (index == int(departments.size()))
                deptId = 0;
            else if (index >= 0 && index < int(departments.size()))
                deptId = departments[std::size_t(index)].ID;
        }
        // Status and default shift reports run without employees, so an empty selection is refused
        // only for the other kinds.
        if (!m_ui->radDep->isChecked() && kind != REPORT_EMPLOYEE_STATUS && kind != REPORT_DEFAULT_SHIFT
            && m_ui->radSelect->isChecked() && selection.empty()) {
            emit errorMessage(tr("No employee was selected. Please select one employee to report!"), true);
            return;
        }
        // Both ends start at the same now; computeReportPeriod moves from back and fixes the
        // times.
        QDateTime from = reportClockNow();
        QDateTime to = reportClockNow();
        if (!computeReportPeriod(from, to))
            return;
        std::vector<Employee> chosen;
        // chosen stays empty unless Select is checked. With deptId -1 and an empty list, the fetch
        // covers every department.
        if (m_ui->radSelect->isChecked())
            chosen = selection;
        // The dialog is parented to this page but also held by unique_ptr, so it is deleted when
        // this scope ends, including on a throw; Qt drops a deleted child from its parent.
        auto *preview = new TDPreviewDialog(deptId, std::move(chosen), qDateTimeToTm(from), qDateTimeToTm(to), kind,
                                            this);
        // The preview is deleted however its run ends.
        const std::unique_ptr<TDPreviewDialog> owned(preview);
        connect(preview, &TDPreviewDialog::changeMessage, this, &ReportConfiguration::clearMessage);
        preview->runPreview();
    } catch (const std::exception &e) {
        emit errorMessage(tr(e.what()), true);
    } catch (...) {
        emit errorMessage(tr("Unknown error."), true);
    }
}

bool ReportConfiguration::computeReportPeriod(QDateTime &from, QDateTime &to)
{
    if (m_ui->radToDay->isChecked()) {
        // The preset periods end at now as passed in; only the custom branch reads the date
        // fields, and there it keeps now's time of day until the end.
        from = to;
    } else if (m_ui->radThisWeek->isChecked()) {
        currentWeekRange(to, from);
    } else if (m_ui->radThisMonth->isChecked()) {
        from = to.addDays(-(to.date().day() - 1));
    } else {
        from.setDate(m_ui->detFrom->date());
        to.setDate(m_ui->detTo->date());
        // Both ends share now's time of day, so this compares only the dates.
        if (from > to) {
            emit errorMessage(ErrorHelper::getErrorMessage(VKR_REPORT_START_NOT_BEFORE_END), true);
            return false;
        }
        const bool shortLimit = m_ui->radAbsenceReport->isChecked() || m_ui->radLateComerReport->isChecked()
            || m_ui->radEarlyOutReport->isChecked();
        // Absence, late comer and early out allow 3 months, the rest a year. addMonths clamps the
        // day: from Jan 31, the limit is Apr 30, so an end of May 1 is refused.
        const QDateTime limit = shortLimit ? from.addMonths(3) : from.addYears(1);
        if (to.date() > limit.date()) {
            emit errorMessage(ErrorHelper::getErrorMessage(shortLimit ? VKR_REPORT_PERIOD_OVER_THREE_MONTHS
                                                                      : VKR_REPORT_PERIOD_OVER_YEAR),
                              true);
            return false;
        }
    }
    // Widens the period to whole days, from 00:00:00 on the first day to 23:59:59 on the last.
    from.setTime(QTime(0, 0, 0, 0));
    to.setTime(QTime(23, 59, 59, 0));
    return true;
}

void ReportConfiguration::resizeEvent(QResizeEvent *event)
{
    QFont font = m_ui->lblReportsManagement->font();
    // 40 pt only when the page is both wider than 1200 and taller than 750; otherwise 20 pt.
    font.setPointSize(width() > 1200 && height() > 750 ? 40 : 20);
    m_ui->lblReportsManagement->setFont(font);
    QWidget::resizeEvent(event);
}
