#pragma once

#include <ctime>
#include <vector>

#include <QDialog>
#include <QStringList>
#include <QTextStream>

#include "core/employee.h"
#include "services/absencereport.h"
#include "services/attendancereport.h"
#include "services/defaultshiftreport.h"
#include "services/incorrecteventreport.h"
#include "services/schedulereport.h"
#include "services/shiftworkinghourreport.h"
#include "services/workinghourreport.h"
#include "ui/reports/attendancelayout.h"
#include "ui/reports/reportblocklayout.h"
#include "ui/reports/reportpages.h"

class CustomModel;
class QPrinter;
class QTableView;

namespace Ui {
class TDPreviewDialog;
}

// The modal report preview of one report kind: fetches the report when
// built, shows it a page at a time with zoom and page controls, re-sorts the
// status report, prints and exports. Run it with runPreview, then delete it.
class TDPreviewDialog : public QDialog, public ReportPages
{
    Q_OBJECT

public:
    // departmentId: the chosen department (0 "Others"), or -1; employees:
    // the chosen employees (only their IDs are used), or none; from and to:
    // the period, local; kind: the ReportKind.
    TDPreviewDialog(int departmentId, std::vector<Employee> employees, struct tm from, struct tm to, int kind,
                    QWidget *parent);
    ~TDPreviewDialog() override;

    virtual void setBoxStyle(int style);
    // Shows page 1 and runs the modal loop; its result.
    virtual int runPreview();
    virtual void zoomIn();
    virtual void zoomOut();
    // Asks for a printer and prints the pages chosen there. A file chosen
    // there takes the document only once it is whole; else the file stays
    // as it was and a message names it and the reason. The company database
    // (or a file that goes with it) is refused so before anything is
    // printed.
    virtual void printReport();
    // Counts the report's lines and pages.
    virtual void layoutPages();
    virtual void paintPage(int page);
    virtual void updatePageControls();

    // Prints on a printer already set up (range, copies, output), without a
    // dialog, into its output file as it goes; printReport ends here. The
    // page shown before is shown again after. Returns the pages printed.
    int printOn(QPrinter &printer);

    // A new printer in high-resolution, full-page mode, on the paper of the
    // system locale's territory.
    QPrinter *createPrinter();

    int departmentId = -1;
    int currentPage = 0;
    int departmentCount = 0;
    bool overtimeOn = false;
    CustomModel *model = nullptr;
    QTableView *tableView = nullptr;
    QPrinter *printer = nullptr;
    std::vector<Employee> employeeIds;
    std::vector<AttendanceReport> attendanceReports;
    std::vector<ShiftWorkingHourReport> shiftWorkingHourReports;
    std::vector<WorkingHourReport> workingHourReports;
    std::vector<ScheduleReport> scheduleReports;
    std::vector<DefaultShiftReport> defaultShiftReports;
    std::vector<AbsenceReport> absenceReports;
    std::vector<IncorrectEventReport> incorrectEventReports;

    // The attendance report (kind 1): fetch, sort and group into
    // attendanceReports, seed getting the first report; the line count
    // (lowers linesPerPage by the page foot's freed line); one page.
    void fetchAttendanceReports(AttendanceReport &seed);
    void sortAttendanceReports();
    void countAttendanceLines(int *count);
    void drawAttendancePage(int firstLine, int page, int endLine);
    AttendanceLayout attendanceLayout;

    // The working-hour report (kind 2): fetch, then drop the reports
    // without an employee, sort and group; the line count (raises
    // linesPerPage by one); one page; the legend's numbers.
    void fetchWorkingHourReports();
    void sortWorkingHourReports();
    void countWorkingHourLines(int *count);
    void drawWorkingHourPage(int firstLine, int page, int endLine);
    void paidHoursLegendItem(int item, double *value, const WorkingHourReport &report, QString *label) const;
    double sumWorkingHourRows(const WorkingHourReport &report, double *accumulator, int item) const;

    // The schedule report (kind 3): fetch (by employee only the reports
    // with rows), sort and group; the line count; one page.
    void fetchScheduleReports();
    void sortScheduleReports();
    void countScheduleLines(int *count);
    void drawSchedulePage(int firstLine, int page, int endLine);

    // The default-shift report (kind 4): no period; the same pieces.
    void fetchDefaultShiftReports();
    void sortDefaultShiftReports();
    void countDefaultShiftLines(int *count);
    void drawDefaultShiftPage(int firstLine, int page, int endLine);
    // 1 "Monday" ... 7 "Sunday", translated; empty for any other number.
    static QString weekdayName(int dayOfWeek);

    // The absence report (kind 5), with a missing-days line per block.
    void fetchAbsenceReports();
    void sortAbsenceReports();
    void countAbsenceLines(int *count);
    void drawAbsencePage(int firstLine, int page, int endLine);

    // The late-comer (kind 6) and early-out (kind 7) reports, with a count
    // line per block.
    void fetchIncorrectEventReports();
    void sortIncorrectEventReports();
    void countIncorrectEventLines(int *count);
    void drawIncorrectEventPage(int firstLine, int page, int endLine);

    // The shift working-hour report (kind 8): its reports are made from the
    // shifts read once.
    void fetchShiftWorkingHourReports();
    void sortShiftWorkingHourReports();
    void countShiftWorkingHourLines(int *count);
    void drawShiftWorkingHourPage(int firstLine, int page, int endLine);
    void generateReportShiftWorking(QStringList *strList, QTextStream &data);

    // The lines of the kinds 2 to 8, computed by their line counters.
    ReportBlockLayout blockLayout;

signals:
    void changeMessage();

public slots:
    void on_zoomInToolButton_clicked();
    void on_zoomOutToolButton_clicked();
    void on_pageSpinBox_valueChanged(int);
    void exportExcel();
    void exportCsv();
    void generateReport(const QString &dialogTitle, const QString &extension);
    void generateReportEmployeeWorking(QStringList *strList, QTextStream &data);
    void generateReportEmployeeTracking(QStringList *strList, QTextStream &data);
    void generateReportEmployeeStatus(QStringList *strList, QTextStream &data);
    void generateReportEmployeeSchedule(QStringList *strList, QTextStream &data);
    void generateReportDefaultShift(QStringList *strList, QTextStream &data);
    void generateReportAbsence(QStringList *strList, QTextStream &data);
    void generateReportIncorrectEmpEvent(QStringList *strList, QTextStream &data);
    void processPrintReport();
    void processSlotSort(int choice);
    void slotReloadPage();

private:
    void buildReport();
    // The kind's CSV table.
    void writeKindCsv(QStringList *list, QTextStream &data);
    int kindLineCount();
    // Puts a status table sorted by choice in place, counts its pages and
    // redraws the page shown.
    void resort(int choice);
    // Draws page and makes it the current one. The drawing serves events
    // after every row, where a page change can arrive: the page asked for
    // then is drawn once the drawing under way ends, the last one asked for
    // last, so no two pages are drawn over each other.
    void showPage(int page);
    // Puts newModel on the table view and lets the old model go.
    void installModel(CustomModel *newModel);
    // The installed table of the dialog's kind, for the next block of
    // kinds 1 and 3 to 8 to fill.
    CustomModel *installBlockModel();
    // The installed block table showing report: fill puts report on it,
    // unless it shows that report already (a block running on from the
    // page before).
    template <class Report, class Fill>
    CustomModel *blockModelShowing(const Report &report, Fill fill)
    {
        CustomModel *block = installBlockModel();
        if (m_blockReport != &report) {
            fill(*block, report);
            m_blockReport = &report;
        }
        return block;
    }
    int sectionWidth() const;

    Ui::TDPreviewDialog *m_ui = nullptr;
    // The report the block table shows; null when unknown.
    const void *m_blockReport = nullptr;
    // A re-sort is drawing; the choice that came meanwhile waits in
    // m_pendingSort (-1: none).
    bool m_sorting = false;
    int m_pendingSort = -1;
    // A page is drawing; the page asked for meanwhile waits in
    // m_pendingPage (0: none).
    bool m_drawingPage = false;
    int m_pendingPage = 0;
};
