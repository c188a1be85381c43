// One check-in at the station window end to end, on a company of 500
// employees with a year of events and simulator irises for everybody:
// - by iris: the subject is presented and a capture started; the capture
//   finishes, the camera's gallery identifies the employee, the event is
//   stored and the welcome panel with its worked hours is shown;
// - by password: name and password typed, Check In pressed, up to the panel;
// - the bare addEventCheckingLast of such an event, for comparison.
// Also the longest gap of a 5 ms QTimer heartbeat on the GUI thread during
// iris check-ins.
//
//     build/bench/bench_iris_checkin [--benchmark_filter=...]
//
// Password presses within a second of the last one are dropped by the
// window, so its runs pause a second (untimed) between presses.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "benchstation.h"
#include "benchsupport.h"
#include "camera/capture/clickableqlabel.h"
#include "camera/capture/gallerysync.h"
#include "camera/capture/singleiriswidget.h"
#include "camera/kesautil.h"
#include "camerasimulator.h"
#include "core/attendanceevent.h"
#include "core/retexcept.h"
#include "core/settings.h"
#include "core/timehelpers.h"
#include "guiheartbeat.h"
#include "mainwindow/timetracking.h"
#include "services/datainterfaces.h"
#include "simulatoririses.h"
#include "storage/adminpassword.h"
#include "storage/databaseopening.h"
#include "storage/defaultrows.h"
#include "syntheticcompany.h"

namespace {

constexpr int kEmployees = 500;

BenchEnvironment *environment = nullptr;
CameraSimulator *simulator = nullptr;
timetracking *window = nullptr;
std::vector<std::string> employeeIds;
double longestGapMs = 0.0;

void prepareStation()
{
    const QString file = createStationDatabase(*environment, QStringLiteral("checkin.sqlite"));
    SyntheticCompanyOptions options;
    options.employees = kEmployees;
    options.departments = 10;
    options.lastDay = QDate::currentDate().addDays(-1);
    options.firstDay = options.lastDay.addYears(-1);
    const SyntheticCompany company = fillSyntheticCompany(options);
    employeeIds = company.employeeIds;
    giveSimulatorIrises(employeeIds);
    // Everybody may use the password "pw".
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    for (const std::string &id : employeeIds) {
        Employee employee;
        employeeDB->getEmployee(id, &employee);
        employee.UsePassw = 1;
        employeeDB->updateEmployee(&employee, 1);
        std::string password = "pw";
        employeeDB->changePassword(password, id);
    }
    useStationDatabase(file);
}

// Runs the event loop until the window finished the check-in started by
// start (its slot runs before this one on captureFinished or returns).
void irisCheckIn(const std::string &id)
{
    auto *widget = window->findChild<SingleIrisWidget *>();
    simulator->control(QStringLiteral("subject ") + QString::fromStdString(id));
    QEventLoop loop;
    const auto done = QObject::connect(widget, &SingleIrisWidget::captureFinished, &loop, &QEventLoop::quit,
                                       Qt::QueuedConnection);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    widget->captureLabel()->slotStartCapture();
    loop.exec();
    QObject::disconnect(done);
}

bool panelShows(const std::string &id)
{
    return window->findChild<QLabel *>(QStringLiteral("lblId"))->text() == QStringLiteral("ID:")
        + QString::fromStdString(id);
}

// Each run takes employees of its own range, never one checked in a moment ago.
void byIris(benchmark::State &state)
{
    static std::size_t next = 0;
    double longest = 0.0;
    for (auto _ : state) {
        const std::string &id = employeeIds[next++ % employeeIds.size()];
        state.PauseTiming();
        window->slotShowIrisCheckInWidget();
        GuiHeartbeat heartbeat(5);
        state.ResumeTiming();
        irisCheckIn(id);
        state.PauseTiming();
        longest = std::max(longest, heartbeat.longestGapMs());
        if (!panelShows(id)) {
            state.SkipWithError(("no welcome panel for " + id).c_str());
            break;
        }
        state.ResumeTiming();
    }
    longestGapMs = std::max(longestGapMs, longest);
}

void byPassword(benchmark::State &state)
{
    static std::size_t next = 200;
    auto *names = window->findChild<QComboBox *>(QStringLiteral("cbName"));
    auto *password = window->findChild<QLineEdit *>(QStringLiteral("txtPass"));
    for (auto _ : state) {
        const std::string &id = employeeIds[next++ % employeeIds.size()];
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(1050));
        Employee employee;
        employeeDB->getEmployee(id, &employee);
        window->slotShowPasswordCheckInWidget();
        names->setEditText(QString::fromStdString(employee.FirstName + " " + employee.LastName + " (" + id + ")"));
        password->setText(QStringLiteral("pw"));
        state.ResumeTiming();
        window->slotProcessResultCheckInUsePass();
        state.PauseTiming();
        if (!panelShows(id)) {
            state.SkipWithError(("no welcome panel for " + id).c_str());
            break;
        }
        state.ResumeTiming();
    }
}

void bareAddEvent(benchmark::State &state)
{
    static std::size_t next = 250;
    for (auto _ : state) {
        const std::string &id = employeeIds[next++ % employeeIds.size()];
        state.PauseTiming();
        int last = VKR_EVENT_OUT;
        employeeDB->getLastEventType(id, &last);
        AttendanceEvent event;
        event.EventTime = currentLocalTm();
        event.EventType = last == VKR_EVENT_IN ? VKR_EVENT_OUT : VKR_EVENT_IN;
        event.EmployeeID = id;
        event.EmployeeName = "Bench";
        event.DeptName = "Other";
        state.ResumeTiming();
        try {
            eventDB->addEventCheckingLast(&event);
        } catch (const RetExcept &error) {
            state.SkipWithError(("refused with code " + std::to_string(error.getCode())).c_str());
            break;
        }
    }
}

double milliseconds(const SummaryReporter &results, const std::string &name)
{
    double value = results.milliseconds(name + "_median");
    if (value < 0)
        value = results.milliseconds(name);
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchEnvironment temporary("Europe/Berlin");
    if (!temporary.isValid())
        return 1;
    environment = &temporary;
    qputenv("KESTRAVION_CAMERA_DIR", temporary.filePath("camera").toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (!initializeRepeatedRuns(argc, argv, 3))
        return 1;

    CameraSimulator camera;
    if (!camera.start({"--frame-interval", "5", "--complete-after", "1"})) {
        std::fprintf(stderr, "Cannot start the camera simulator: %s\n", qPrintable(camera.errorText()));
        return 1;
    }
    simulator = &camera;
    prepareStation();
    cameraOpenedCallback = reloadGallery;
    timetracking station(false);
    station.resize(1100, 760);
    station.show();
    window = &station;

    benchmark::RegisterBenchmark("iris check-in", byIris)->Unit(benchmark::kMillisecond)->Iterations(40);
    benchmark::RegisterBenchmark("password check-in", byPassword)->Unit(benchmark::kMillisecond)->Iterations(8);
    benchmark::RegisterBenchmark("bare addEventCheckingLast", bareAddEvent)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(80);
    SummaryReporter results;
    benchmark::RunSpecifiedBenchmarks(&results);
    benchmark::Shutdown();

    const double iris = milliseconds(results, "iris check-in/iterations:40");
    const double password = milliseconds(results, "password check-in/iterations:8");
    const double bare = milliseconds(results, "bare addEventCheckingLast/iterations:80");
    std::printf("\nCheck-in end to end among %d employees with a year of events, milliseconds (median)\n",
                kEmployees);
    std::printf("%-28s %10s %10s\n", "", "time", "x bare");
    const auto row = [&](const char *what, double value) {
        std::printf("%-28s %10s %10s\n", what, cell(value, "%.2f").c_str(),
                    cell(value >= 0 && bare > 0 ? value / bare : -1.0, "%.1f").c_str());
    };
    row("iris check-in", iris);
    row("password check-in", password);
    row("bare addEventCheckingLast", bare);
    std::printf("longest GUI-thread gap during iris check-ins: %s ms\n", cell(longestGapMs, "%.1f").c_str());
    window = nullptr;
    closeCamera();
    return 0;
}
