/*
 * Serves reports on a client station. The worked-hours total is answered from the client-side
 * cache with no database access, and every other report throws
 * RetExcept(VKR_NOT_AVAILABLE_IN_CLIENT) before it touches its arguments. The employee argument of
 * the total is never read, and a refused report leaves its output as it was. The creator hands out
 * one function-local instance.
 */
#include "services/reportgeneratorclient.h"

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/clientcaches.h"

namespace {

// [[noreturn]] lets each refusing method end on this call with no return statement. Nothing is
// written before the throw, so callers never see a partial result.
[[noreturn]] void notAvailable()
{
    throw RetExcept(VKR_NOT_AVAILABLE_IN_CLIENT);
}

} // namespace

// The value comes from the cache whoever it is asked for. It is returned as stored, with no
// conversion or rounding here.
float ReportGeneratorClient::getWorkingHoursTotal(const std::string &, int period)
{
    switch (period) {
    case 0:
        return cachedWorkingHours.today;
    case 1:
        return cachedWorkingHours.week;
    case 2:
        return cachedWorkingHours.month;
    default:
        return 0.0f;
    }
}

// The parameters are unnamed because refused reports read none of them; a null output gets the
// same code.
void ReportGeneratorClient::getEmployeeStatusReport(const int &, std::vector<EmployeeStatus> *)
{
    notAvailable();
}

void ReportGeneratorClient::getAttendanceReportByEmployee(const std::string &, AttendanceReport *,
                                                          const tm *, const tm *)
{
    notAvailable();
}

void ReportGeneratorClient::getAttendanceReportByDepartment(const int &, std::vector<AttendanceReport> *,
                                                            const tm *, const tm *)
{
    notAvailable();
}

void ReportGeneratorClient::getWorkingHourReportByEmployee(const std::string &, WorkingHourReport *,
                                                           const tm *, const tm *)
{
    notAvailable();
}

void ReportGeneratorClient::getWorkingHourReportByDepartment(const int &, std::vector<WorkingHourReport> *,
                                                             const tm *, const tm *)
{
    notAvailable();
}

void ReportGeneratorClient::getShiftWorkingHourReportByEmployee(const std::string &, ShiftWorkingHourReport *,
                                                                const tm *, const tm *)
{
    notAvailable();
}

void ReportGeneratorClient::getShiftWorkingHourReportByDepartment(const int &,
                                                                  std::vector<ShiftWorkingHourReport> *,
                                                                  const tm *, const tm *)
{
    notAvailable();
}

void ReportGeneratorClient::getScheduleReportByEmployee(const std::string &, ScheduleReport *, const tm *,
                                                        const tm *)
{
    notAvailable();
}

void ReportGeneratorClient::getScheduleReportByDepartment(const int &, std::vector<ScheduleReport> *,
                                                          const tm *, const tm *)
{
    notAvailable();
}

void ReportGeneratorClient::getDefaultShiftReportByEmployee(const std::string &, DefaultShiftReport *)
{
    notAvailable();
}

void ReportGeneratorClient::getDefaultShiftReportByDepartment(const int &, std::vector<DefaultShiftReport> *)
{
    notAvailable();
}

void ReportGeneratorClient::getAbsenceReportByEmployee(const std::string &, AbsenceReport *, const tm *,
                                                       const tm *)
{
    notAvailable();
}

void ReportGeneratorClient::getAbsenceReportByDepartment(const int &, std::vector<AbsenceReport> *,
                                                         const tm *, const tm *)
{
    notAvailable();
}

void ReportGeneratorClient::getIncorrectEventReportByEmployee(const std::string &, IncorrectEventReport *,
                                                              const tm *, const tm *, const int *)
{
    notAvailable();
}

void ReportGeneratorClient::getIncorrectEventReportByDepartment(const int &,
                                                                std::vector<IncorrectEventReport> *,
                                                                const tm *, const tm *, const int *)
{
    notAvailable();
}

IReportHelper *createReportGeneratorClient()
{
    // A function-local static is built on the first call (the language makes that initialization
    // thread-safe) and is the same object on every later call, so callers must not delete the
    // pointer.
    static ReportGeneratorClient instance;
    return &instance;
}
