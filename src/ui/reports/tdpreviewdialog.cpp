/*
 * Previews one report kind page by page. The constructor fetches that kind's reports through
 * buildReport and installs a CustomModel on a hidden table view; page drawing, printing and CSV
 * export all read that model, and layoutPages counts lines and pages. runPreview builds the UI,
 * wires the controls, draws page 1 and runs the modal loop. Drawing serves events, so a page
 * change or a re-sort can arrive while one is under way. Flags with a pending value queue these so
 * only one runs at a time, last request last. Printing paints each page into the same scene and
 * then brings back the page shown.
 */
#include "ui/reports/tdpreviewdialog.h"

#include <exception>
#include <utility>

#include <QCursor>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPixmap>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QTableView>

#include "ui/common/filedialogs.h"
#include "core/department.h"
#include "core/settings.h"
#include "services/datainterfaces.h"
#include "ui/common/desktopfile.h"
#include "ui/common/messagebox.h"
#include "ui/common/scopeguards.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/printedfile.h"
#include "ui/reports/reportdesktop.h"
#include "ui/reports/reportexport.h"
#include "ui/reports/reportfile.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/reportprinting.h"
#include "ui/reports/statusreport.h"
#include "ui/reports/statussort.h"
#include "ui/reports/workinghourlegend.h"

#include "ui_tdpreviewdialog.h"

namespace {

// The column width of a table header that was never shown; also the width
// when there is no header to ask.
constexpr int fallbackSectionWidth = 100;
// The status report's sort box opens on its first entry, so its rows start
// in that order too.
constexpr int openingStatusSort = StatusSortById;

} // namespace

// Order matters: the table view must exist before buildReport installs a model on it, and
// layoutPages needs that model. m_ui is not built yet, so nothing here may touch the UI.
TDPreviewDialog::TDPreviewDialog(int departmentId, std::vector<Employee> employees, struct tm from,
                                 struct tm to, int kind, QWidget *parent)
    : QDialog(parent)
    , ReportPages(kind, from, to)
    , departmentId(departmentId)
    , overtimeOn(overtimeSettingOn())
    , employeeIds(std::move(employees))
{
    // The view is never shown: it holds the model and supplies the font for setupFonts.
    tableView = new QTableView(this);
    tableView->hide();
    buildReport();
    model = qobject_cast<CustomModel *>(tableView->model());
    setupFonts(tableView->font());
    layoutPages();
}

// The table view and the models have this dialog as their Qt parent, so only the printer and the
// UI object are freed here.
TDPreviewDialog::~TDPreviewDialog()
{
    delete printer;
    delete m_ui;
}

void TDPreviewDialog::buildReport()
{
    // The splash and wait cursor stay up for the whole fetch. They also go away when an exception
    // is caught below.
    SplashGuard splash(this, QPixmap());
    OverrideCursorGuard cursor(QCursor(Qt::WaitCursor));
    // No report is on a block table yet, so no later fill may be skipped.
    m_blockReport = nullptr;
    try {
        std::vector<Department> departments;
        departmentDB->getAllDepartments(&departments);
        departmentCount = int(departments.size());
        // This is the status report's title; each fetcher for the other kinds sets its own.
        title = tr("Employee Status Report");
        // Only the attendance fetch fills this seed; for other kinds the model gets an empty one.
        AttendanceReport firstAttendance;
        if (reportKind == REPORT_EMPLOYEE_ATTENDANCE)
            fetchAttendanceReports(firstAttendance);
        else if (reportKind == REPORT_EMPLOYEE_WORKING_HOUR)
            fetchWorkingHourReports();
        else if (reportKind == REPORT_EMPLOYEE_SCHEDULE)
            fetchScheduleReports();
        else if (reportKind == REPORT_DEFAULT_SHIFT)
            fetchDefaultShiftReports();
        else if (reportKind == REPORT_ABSENCE)
            fetchAbsenceReports();
        else if (reportKind == REPORT_LATE_COMER || reportKind == REPORT_EARLY_OUT)
            fetchIncorrectEventReports();
        else if (reportKind == REPORT_SHIFT_WORKING_HOUR)
            fetchShiftWorkingHourReports();
        // The working-hour table reads the dialog's list in place.
        auto *built = reportKind == REPORT_EMPLOYEE_WORKING_HOUR
            ? CustomModel::overWorkingHourReports(this, workingHourReports)
            : new CustomModel(this, openingStatusSort, reportKind, &firstAttendance, nullptr);
        // Only one fetch ran, so at most one list is filled; the model starts out showing its
        // first report.
        if (!scheduleReports.empty())
            built->setScheduleReport(scheduleReports.front());
        else if (!defaultShiftReports.empty())
            built->setDefaultShiftReport(defaultShiftReports.front());
        else if (!absenceReports.empty())
            built->setAbsenceReport(absenceReports.front());
        else if (!incorrectEventReports.empty())
            built->setIncorrectEventReport(incorrectEventReports.front());
        else if (!shiftWorkingHourReports.empty())
            built->setShiftWorkingHourReport(shiftWorkingHourReports.front());
        installModel(built);
    } catch (const std::exception &e) {
        // The fetch's message is passed through tr, and the box has no parent.
        showMessageBox(nullptr, tr("Error"), tr(e.what()), QMessageBox::Critical, false);
    }
    // Pages, print and export all read the model: after a failed fetch they
    // get an empty one of the kind.
    if (!tableView->model())
        installModel(CustomModel::createEmpty(this, reportKind));
}

// m_blockReport is reset because the new table shows no report a block fill could skip.
void TDPreviewDialog::installModel(CustomModel *newModel)
{
    m_blockReport = nullptr;
    QAbstractItemModel *old = tableView->model();
    tableView->setModel(newModel);
    model = newModel;
    // Re-installing the same model must not delete it.
    if (old == newModel)
        return;
    // The view and its headers leave their selection models of the old model
    // to a later deletion, which never comes while a long paint or print runs
    // inside one event: every block's would pile up in the event queue, and
    // each pass of the event loop would walk them all.
    for (QItemSelectionModel *selection : tableView->findChildren<QItemSelectionModel *>()) {
        if (selection->model() == old)
            delete selection;
    }
    // A null old model (the first install) makes this a no-op.
    delete old;
}

// A new table with sort -1 and no seed is made only when none is installed or the installed one is
// of another kind.
CustomModel *TDPreviewDialog::installBlockModel()
{
    // One table serves every block in turn: its setter refills it. A table
    // set on the view for each block cost a third of a page's drawing.
    if (!model || model->reportKind() != reportKind)
        installModel(new CustomModel(this, -1, reportKind, nullptr, nullptr));
    return model;
}

int TDPreviewDialog::sectionWidth() const
{
    // A width of zero or less means the header was never laid out; fallbackSectionWidth (100)
    // stands in.
    const int width = tableView->horizontalHeader()->defaultSectionSize();
    return width > 0 ? width : fallbackSectionWidth;
}

int TDPreviewDialog::runPreview()
{
    // The UI object is made once; a second run reuses it.
    if (!m_ui) {
        m_ui = new Ui::TDPreviewDialog;
        m_ui->setupUi(this);
    }
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(title);
    resize(895, 600);

    // An empty report leaves nothing to export, print or sort.
    m_ui->btCsv->setEnabled(!reportEmpty);
    m_ui->btExcel->setEnabled(!reportEmpty);
    m_ui->btPrint->setEnabled(!reportEmpty);
    m_ui->cbSort->setEnabled(!reportEmpty);
    m_ui->btCsv1->hide();
    // Only the status report can be re-sorted.
    if (reportKind != REPORT_EMPLOYEE_STATUS) {
        m_ui->cbSort->hide();
        m_ui->lblSort->hide();
    }

    // The slider and arrow buttons move only the spin box. setupUi connects its valueChanged to
    // on_pageSpinBox_valueChanged by name, and that slot redraws.
    connect(m_ui->horizontalSlider, &QSlider::valueChanged, m_ui->pageSpinBox, &QSpinBox::setValue);
    connect(m_ui->prevToolButton, &QToolButton::clicked, m_ui->pageSpinBox, &QSpinBox::stepDown);
    connect(m_ui->nextToolButton, &QToolButton::clicked, m_ui->pageSpinBox, &QSpinBox::stepUp);
    connect(m_ui->btCsv, &QPushButton::clicked, this, &TDPreviewDialog::exportCsv);
    connect(m_ui->btExcel, &QPushButton::clicked, this, &TDPreviewDialog::exportExcel);
    connect(m_ui->btPrint, &QPushButton::clicked, this, &TDPreviewDialog::processPrintReport);
    connect(m_ui->cbSort, &QComboBox::currentIndexChanged, this, &TDPreviewDialog::processSlotSort);

    m_ui->graphicsView->setScene(&scene);
    m_ui->graphicsView->ensureVisible(QRectF(0, 0, 10, 10), 50, 50);

    // Column widths must be known before the first page is drawn.
    computeColumnWidths(model, sectionWidth());
    updatePageControls();
    on_pageSpinBox_valueChanged(1);
    currentPage = 1;
    emit changeMessage();
    return exec();
}

void TDPreviewDialog::setBoxStyle(int style)
{
    boxStyle = style;
}

void TDPreviewDialog::zoomIn()
{
    m_ui->graphicsView->scale(1.5, 1.5);
}

void TDPreviewDialog::zoomOut()
{
    // 2/3 undoes one 1.5 zoom step exactly.
    m_ui->graphicsView->scale(2.0 / 3.0, 2.0 / 3.0);
}

void TDPreviewDialog::on_zoomInToolButton_clicked()
{
    zoomIn();
}

void TDPreviewDialog::on_zoomOutToolButton_clicked()
{
    zoomOut();
}

void TDPreviewDialog::on_pageSpinBox_valueChanged(int)
{
    slotReloadPage();
}

void TDPreviewDialog::slotReloadPage()
{
    const int page = m_ui->pageSpinBox->value();
    // A page change that arrives while a page is drawing only updates the pending page. Setting up
    // fresh guards here would nest them inside the drawing's own.
    if (m_drawingPage) {
        // Noted only; the drawing under way keeps its own guards.
        showPage(page);
        return;
    }
    SplashGuard splash(this, QPixmap());
    OverrideCursorGuard cursor(QCursor(Qt::WaitCursor));
    showPage(page);
}

// Suppose page 2 is drawing when pages 5 and then 7 are asked for. m_pendingPage ends at 7, so
// once page 2 is done the loop draws only page 7. A page of 0 or less draws nothing.
void TDPreviewDialog::showPage(int page)
{
    m_pendingPage = page;
    if (m_drawingPage)
        return;
    // The rollback clears the flag even if a drawing throws.
    const QScopedValueRollback drawing(m_drawingPage, true);
    while (m_pendingPage > 0) {
        const int next = std::exchange(m_pendingPage, 0);
        paintPage(next);
        currentPage = next;
        addPageFrame();
    }
}

// The status report counts the model's rows. The other kinds add to lines through their counters,
// and an unknown kind counts 0.
int TDPreviewDialog::kindLineCount()
{
    if (reportKind == REPORT_EMPLOYEE_STATUS)
        return model ? model->rowCount() : 0;
    int lines = 0;
    if (reportKind == REPORT_EMPLOYEE_ATTENDANCE)
        countAttendanceLines(&lines);
    else if (reportKind == REPORT_EMPLOYEE_WORKING_HOUR)
        countWorkingHourLines(&lines);
    else if (reportKind == REPORT_EMPLOYEE_SCHEDULE)
        countScheduleLines(&lines);
    else if (reportKind == REPORT_DEFAULT_SHIFT)
        countDefaultShiftLines(&lines);
    else if (reportKind == REPORT_ABSENCE)
        countAbsenceLines(&lines);
    else if (reportKind == REPORT_LATE_COMER || reportKind == REPORT_EARLY_OUT)
        countIncorrectEventLines(&lines);
    else if (reportKind == REPORT_SHIFT_WORKING_HOUR)
        countShiftWorkingHourLines(&lines);
    return lines;
}

void TDPreviewDialog::layoutPages()
{
    startLayout();
    finishLayout(kindLineCount());
}

void TDPreviewDialog::updatePageControls()
{
    // With no pages the controls still read " / 1" with the spin box at 1, while the slider's
    // maximum is 0.
    const int shownCount = pageCount == 0 ? 1 : pageCount;
    m_ui->pageSpinBox->setSuffix(QStringLiteral(" / ") + QString::number(shownCount));
    m_ui->pageSpinBox->setMaximum(shownCount);
    m_ui->horizontalSlider->setMaximum(pageCount);
    if (pageCount == 0)
        m_ui->pageSpinBox->setValue(1);
}

void TDPreviewDialog::paintPage(int page)
{
    clearScene();
    if (reportKind == REPORT_EMPLOYEE_STATUS && model)
        drawStatusPage(*this, *model, page);
    const int firstLine = (page - 1) * linesPerPage;
    const int endLine = page * linesPerPage;
    if (reportKind == REPORT_EMPLOYEE_ATTENDANCE)
        drawAttendancePage(firstLine, page, endLine);
    else if (reportKind == REPORT_EMPLOYEE_WORKING_HOUR)
        drawWorkingHourPage(firstLine, page, endLine);
    else if (reportKind == REPORT_EMPLOYEE_SCHEDULE)
        drawSchedulePage(firstLine, page, endLine);
    else if (reportKind == REPORT_DEFAULT_SHIFT)
        drawDefaultShiftPage(firstLine, page, endLine);
    else if (reportKind == REPORT_ABSENCE)
        drawAbsencePage(firstLine, page, endLine);
    else if (reportKind == REPORT_LATE_COMER || reportKind == REPORT_EARLY_OUT)
        drawIncorrectEventPage(firstLine, page, endLine);
    else if (reportKind == REPORT_SHIFT_WORKING_HOUR)
        drawShiftWorkingHourPage(firstLine, page, endLine);
    // The title, period and footer are drawn over every kind's page after its rows.
    drawTitle();
    drawPeriodLine();
    drawPageFooter(page);
}

// Suppose choices 2 and then 0 arrive while choice 1 is drawing. Only 0 is still pending when it
// ends, so the loop re-sorts once more, to 0.
void TDPreviewDialog::processSlotSort(int choice)
{
    // The page drawing serves events after every row, where another choice
    // can arrive (the wheel over the box): it is taken once that drawing is
    // done, so the model being drawn is never replaced under it.
    m_pendingSort = choice;
    if (m_sorting)
        return;
    const QScopedValueRollback sorting(m_sorting, true);
    while (m_pendingSort >= 0)
        resort(std::exchange(m_pendingSort, -1));
}

void TDPreviewDialog::resort(int choice)
{
    // The new table fetches its rows in the chosen order; no seed is passed.
    installModel(new CustomModel(this, choice, reportKind, nullptr, nullptr));
    // The rows were fetched anew: their pages are counted again, and a page
    // past the new end gives way to the last one.
    layoutPages();
    // updatePageControls reads the UI, which exists only after runPreview.
    if (m_ui) {
        updatePageControls();
        // setMaximum clamps the spin box's value. On page 5 with a new count of 3, the value
        // becomes 3, and so does currentPage.
        currentPage = qMin(currentPage, m_ui->pageSpinBox->value());
    }
    showPage(currentPage);
}

QPrinter *TDPreviewDialog::createPrinter()
{
    auto *created = new QPrinter(QPrinter::HighResolution);
    created->setFullPage(true);
    created->setPageSize(QPageSize(paperForTerritory(QLocale::system().territory())));
    return created;
}

void TDPreviewDialog::processPrintReport()
{
    SplashGuard splash(this, QPixmap());
    OverrideCursorGuard cursor(QCursor(Qt::WaitCursor));
    printReport();
}

void TDPreviewDialog::printReport()
{
    // Each print gets a fresh printer, so no settings carry over from the last one.
    delete printer;
    printer = createPrinter();
    printer->setFromTo(1, pageCount);
    // A native device with no file name makes the dialog open on a printer, not on a file.
    printer->setOutputFormat(QPrinter::NativeFormat);
    printer->setOutputFileName(QString());
    if (!askPrintDialog(printer, this))
        return;
    // An empty file name means a device: pages go out as they are printed.
    if (printer->outputFileName().isEmpty()) {
        printOn(*printer);
        return;
    }
    const QString failure = printIntoWholeFile(*printer, [this](QPrinter &target) {
        const int printed = printOn(target);
        // The file counts as whole only when every page in the printer's page order was printed.
        return printed == int(printerPageOrder(target, pageCount).size());
    });
    if (!failure.isEmpty())
        showMessageBox(this, tr("Error"), failure, QMessageBox::Critical, false);
}

int TDPreviewDialog::printOn(QPrinter &target)
{
    // The page count is taken afresh before printing, so the range matches the current lines.
    layoutPages();
    // Each page is painted into the dialog's own scene and printed from there.
    const int printed = printScenePages(target, scene, pageCount, [this](int page) { paintPage(page); });
    // The scene holds the last page printed: the page the counter names
    // comes back.
    if (currentPage > 0)
        showPage(currentPage);
    else
        clearScene();
    return printed;
}

void TDPreviewDialog::exportCsv()
{
    SplashGuard splash(this, QPixmap());
    OverrideCursorGuard cursor(QCursor(Qt::WaitCursor));
    // The splash and cursor stay up through the file dialog and the writing.
    generateReport(tr("Export CSV"), QStringLiteral(".csv"));
}

void TDPreviewDialog::exportExcel()
{
    SplashGuard splash(this, QPixmap());
    OverrideCursorGuard cursor(QCursor(Qt::WaitCursor));
    generateReport(tr("Export Excel"), QStringLiteral(".xls"));
}

void TDPreviewDialog::generateReport(const QString &dialogTitle, const QString &extension)
{
    // For ".csv" the filter reads "(*.csv)".
    const QString filter = tr("(*") + extension + QLatin1Char(')');
    const QString chosen = chooseSaveFileName(this, dialogTitle, proposedReportFile(extension), filter);
    // An empty name means the save dialog was cancelled.
    if (chosen.isEmpty())
        return;
    const QString path = withReportExtension(chosen, extension);
    const QString refusal = reportFileRefusal(path);
    // A refused path is reported with its reason, and nothing is written.
    if (!refusal.isEmpty()) {
        showMessageBox(this, tr("Error"), reportNotSavedText(path, refusal), QMessageBox::Critical, false);
        return;
    }
    // The save dialog asked only about the name it returned.
    if (path != chosen && QFileInfo::exists(path)
        && !showQuestionBox(this, dialogTitle, tr("%1 already exists.\nDo you want to replace it?").arg(path), false,
                            QMessageBox::No))
        return;
    QString error;
    const ReportCsvWriter writer = [this](QStringList *list, QTextStream &data) { writeKindCsv(list, data); };
    // The kind's CSV table is written by writeKindCsv, called back from writeReportFile.
    if (!writeReportFile(path, reportKind, fromTime, toTime, writer, &error)) {
        showMessageBox(this, tr("Error"), error, QMessageBox::Critical, false);
        return;
    }
    // The file is written; a desktop that cannot open it is told by name.
    // A device took the bytes as they came: there is no file to open.
    if (!isSpecialFile(path))
        openFileOnDesktop(this, dialogTitle, path);
}

void TDPreviewDialog::writeKindCsv(QStringList *list, QTextStream &data)
{
    // A kind not listed here writes no table.
    if (reportKind == REPORT_EMPLOYEE_STATUS)
        generateReportEmployeeStatus(list, data);
    else if (reportKind == REPORT_EMPLOYEE_ATTENDANCE)
        generateReportEmployeeTracking(list, data);
    else if (reportKind == REPORT_EMPLOYEE_WORKING_HOUR)
        generateReportEmployeeWorking(list, data);
    else if (reportKind == REPORT_EMPLOYEE_SCHEDULE)
        generateReportEmployeeSchedule(list, data);
    else if (reportKind == REPORT_DEFAULT_SHIFT)
        generateReportDefaultShift(list, data);
    else if (reportKind == REPORT_ABSENCE)
        generateReportAbsence(list, data);
    else if (reportKind == REPORT_LATE_COMER || reportKind == REPORT_EARLY_OUT)
        generateReportIncorrectEmpEvent(list, data);
    else if (reportKind == REPORT_SHIFT_WORKING_HOUR)
        generateReportShiftWorking(list, data);
}

void TDPreviewDialog::generateReportEmployeeStatus(QStringList *strList, QTextStream &data)
{
    // Without a model there is no status table to write.
    if (model)
        writeStatusCsv(strList, data, *model);
}
