#include <QTest>

#include <csignal>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTimer>

#include "app/programpasses.h"
#include "camera/capture/gallerysync.h"
#include "camera/kesautil.h"
#include "camera/kit/kesasdk.h"
#include "camerasimulator.h"
#include "core/settings.h"
#include "mainwindow/quitprocess.h"
#include "messageboxrecorder.h"
#include "ui/common/messagebox.h"

// Passes driven in-process: each builds and destroys its own application, so
// the test runs without one of its own (see main below).

namespace {

// What each pass saw.
struct PassRecord {
    bool wasAdminLoggedIn = false;
    bool restoredAdmin = false;
    QString language;
    QString yesCaption; // "&Ja" once the German translation is installed
    QString workingFolder;
    QString programFolder;
};

class ScriptedWindow;
using PassScript = std::function<void(ScriptedWindow &window, int pass)>;

// A main window stand-in that runs its pass's script once the event loop runs.
class ScriptedWindow : public PassWindow
{
public:
    // building runs while the window is being built, before the event loop.
    ScriptedWindow(bool wasAdminLoggedIn, QList<PassRecord> &records, PassScript script,
                   const PassScript &building)
        : m_records(records)
        , m_pass(records.size())
        , m_script(std::move(script))
    {
        PassRecord record;
        record.wasAdminLoggedIn = wasAdminLoggedIn;
        {
            std::lock_guard lock(settingsMutex());
            record.language = language;
        }
        record.yesCaption = QCoreApplication::translate("QObject", "&Yes");
        record.workingFolder = QDir::currentPath();
        record.programFolder = QCoreApplication::applicationDirPath();
        m_records.append(record);
        if (building)
            building(*this, m_pass);
    }
    void show() override
    {
        QTimer::singleShot(0, [this] { m_script(*this, m_pass); });
    }
    void restoreAdminLogin() override { m_records.last().restoredAdmin = true; }
    bool isAdminLoggedIn() const override { return adminLoggedIn; }
    void registerPowerCallbacks(Application &) override {}

    bool adminLoggedIn = false;

private:
    QList<PassRecord> &m_records;
    int m_pass;
    PassScript m_script;
};

void writeLanguage(const QString &value)
{
    std::lock_guard lock(settingsMutex());
    language = value;
    saveAppSettings();
}

} // namespace

class ProgramPassesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void missingDataFolderShowsErrorAndGivesOne();
    void restartRunsAFreshPass();
    void terminationEndsWithZero();
    void terminationReleasesCamera();
    void terminationDuringStartEndsWithZero_data();
    void terminationDuringStartEndsWithZero();
    void terminationBetweenPassesEndsWithZero();
    void terminationWhileAFailedStartShowsWhyEndsWithZero();
    void terminationAtTheMissingDatabaseBoxEndsWithZero_data();
    void terminationAtTheMissingDatabaseBoxEndsWithZero();

private:
    int run(const PassScript &script, const PassScript &building = {});

    std::unique_ptr<QTemporaryDir> m_root;
    QList<PassRecord> m_records;
};

void ProgramPassesTest::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QVERIFY(QDir().mkpath(m_root->filePath("Brimost/Kestravion")));
    qputenv("KESTRAVION_DATA_ROOT", QFile::encodeName(m_root->path()));
    m_records.clear();
}

int ProgramPassesTest::run(const PassScript &script, const PassScript &building)
{
    static char name[] = "kestravion";
    static char *argv[] = {name, nullptr};
    return runProgram(1, argv, [this, script, building](bool wasAdminLoggedIn) {
        return std::make_unique<ScriptedWindow>(wasAdminLoggedIn, m_records, script, building);
    });
}

void ProgramPassesTest::missingDataFolderShowsErrorAndGivesOne()
{
    QVERIFY(QDir(m_root->filePath("Brimost/Kestravion")).removeRecursively());
    MessageBoxRecorder recorder;
    QCOMPARE(run([](ScriptedWindow &, int) { QCoreApplication::exit(5); }), 1);
    QVERIFY(m_records.isEmpty()); // no window was built
    QCOMPARE(recorder.requests().size(), 1);
    const MessageBoxRequest &box = recorder.requests().first();
    QCOMPARE(box.parent, nullptr);
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.text, QStringLiteral("Database was not found."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY(!box.withLogo);
}

void ProgramPassesTest::restartRunsAFreshPass()
{
    const int exitCode = run([](ScriptedWindow &window, int pass) {
        // Each pass installs the gallery rebuild as the camera-opened hook.
        QVERIFY(cameraOpenedCallback == reloadGallery);
        cameraOpenedCallback = nullptr;
        if (pass == 0) {
            // The settings dialog's language change: saved, then a restart.
            writeLanguage(QStringLiteral("de"));
            window.adminLoggedIn = true;
            QCoreApplication::exit(RestartExitCode);
        } else {
            QCoreApplication::exit(7);
        }
    });

    QCOMPARE(exitCode, 7);
    QCOMPARE(m_records.size(), 2);
    QCOMPARE(m_records[0].language, QStringLiteral("system"));
    QCOMPARE(m_records[0].yesCaption, QStringLiteral("&Yes"));
    QVERIFY(!m_records[0].wasAdminLoggedIn);
    QVERIFY(!m_records[0].restoredAdmin);
    // The second pass read the settings and loaded the new translation.
    QCOMPARE(m_records[1].language, QStringLiteral("de"));
    QCOMPARE(m_records[1].yesCaption, QStringLiteral("&Ja"));
    QVERIFY(m_records[1].wasAdminLoggedIn);
    QVERIFY(m_records[1].restoredAdmin);
    // The program's folder is the working folder of every pass.
    QCOMPARE(m_records[1].workingFolder, m_records[1].programFolder);
}

void ProgramPassesTest::terminationEndsWithZero()
{
    // SIGTERM reaches the loop through the self-pipe; the window is destroyed in order.
    const int exitCode = run([](ScriptedWindow &, int) { std::raise(SIGTERM); });
    QCOMPARE(exitCode, 0);
    QCOMPARE(m_records.size(), 1);
    // SIGHUP in a second program run: the signals are still caught.
    QCOMPARE(run([](ScriptedWindow &, int) { std::raise(SIGHUP); }), 0);
}

void ProgramPassesTest::terminationReleasesCamera()
{
    CameraSimulator simulator;
    QVERIFY2(simulator.start({"--frame-interval", "20"}), qPrintable(simulator.errorText()));
    QCOMPARE(openCamera(), int(KESA_OK));
    QCOMPARE(Kesa_StartCapture(getCameraHandle(), 1, 3, 1, 1, 0, 1, nullptr, nullptr), int(KESA_OK));
    QCOMPARE(simulator.control("clearlog"), QString("ok"));

    QCOMPARE(run([](ScriptedWindow &, int) { std::raise(SIGTERM); }), 0);
    // Capture stopped, camera released, options off, gallery emptied, device closed.
    QCOMPARE(simulator.commands(), (QList<quint16>{0x200A, 0x2007, 0x200B, 0x8015, 0x5001}));
    QVERIFY(getCameraHandle() == nullptr);
}

void ProgramPassesTest::terminationDuringStartEndsWithZero_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void ProgramPassesTest::terminationDuringStartEndsWithZero()
{
    QFETCH(int, signalNumber);
    bool loopRan = false;
    // A long start serves events while it builds (a splash guard): the
    // signal is delivered there, before the pass's event loop runs.
    const PassScript building = [signalNumber](ScriptedWindow &, int) {
        std::raise(signalNumber);
        const QDeadlineTimer deadline(300);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // Ends a loop that would otherwise run on with another code.
    const int exitCode = run([&loopRan](ScriptedWindow &, int) {
        loopRan = true;
        QCoreApplication::exit(9);
    }, building);
    QCOMPARE(exitCode, 0);
    QVERIFY(!loopRan);
    QCOMPARE(m_records.size(), 1);
}

void ProgramPassesTest::terminationBetweenPassesEndsWithZero()
{
    // The loop ends for a restart before it reads the signal, which comes
    // while no pass watches for it: the next pass ends at once, with nothing
    // built.
    const int exitCode = run([](ScriptedWindow &, int pass) {
        QCoreApplication::exit(pass == 0 ? RestartExitCode : 9);
        if (pass == 0)
            std::raise(SIGTERM);
    });
    QCOMPARE(exitCode, 0);
    QCOMPARE(m_records.size(), 1);
}

// A start that fails (the database locked by another program) shows why in
// a box and ends the process with 1; a termination while the box shows
// closes it and ends the program with 0.
void ProgramPassesTest::terminationWhileAFailedStartShowsWhyEndsWithZero()
{
    setQuitProcessFunction([](int exitCode) { throw QuitRequested{exitCode}; });
    const PassScript failing = [](ScriptedWindow &, int) {
        std::raise(SIGTERM);
        showMessageBox(nullptr, QStringLiteral("Error"), QStringLiteral("database is locked"), QMessageBox::Critical,
                       false);
        quitProcess(1);
    };
    int exitCode = -1;
    try {
        run([](ScriptedWindow &, int) { QCoreApplication::exit(9); }, failing);
    } catch (const QuitRequested &quit) {
        exitCode = quit.exitCode;
    }
    setQuitProcessFunction({});
    QCOMPARE(exitCode, 0);
}

void ProgramPassesTest::terminationAtTheMissingDatabaseBoxEndsWithZero_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// The settings cannot be loaded: the signal comes while "Database was not
// found." is shown, and ends the program with 0.
void ProgramPassesTest::terminationAtTheMissingDatabaseBoxEndsWithZero()
{
    QFETCH(int, signal);
    QVERIFY(QDir(m_root->filePath("Brimost/Kestravion")).removeRecursively());
    QStringList shown;
    setMessageBoxAnswerFunction([&shown, signal](const MessageBoxRequest &request) {
        shown.append(request.text);
        std::raise(signal);
        // The box's own loop would serve the signal's notice.
        QDeadlineTimer served(500);
        while (!served.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return true;
    });
    const int exitCode = run([](ScriptedWindow &, int) { QCoreApplication::exit(5); });
    setMessageBoxAnswerFunction({});
    QCOMPARE(shown, QStringList{QStringLiteral("Database was not found.")});
    QVERIFY(m_records.isEmpty());
    QCOMPARE(exitCode, 0);
}

int main(int argc, char **argv)
{
    // No QApplication here: every pass builds its own.
    ProgramPassesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programpasses.moc"
