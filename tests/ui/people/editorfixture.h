#pragma once

#include <string>
#include <vector>

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "core/employee.h"
#include "core/metatypes.h"
#include "core/settings.h"
#include "core/shift.h"
#include "core/timehelpers.h"
#include "fakecameragallery.h"
#include "iristemplates.h"
#include "rawsql.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "services/shiftmanager.h"
#include "ui/people/capturepanel.h"
#include "ui/people/employeephoto.h"
#include "ui/people/modifyemployee.h"

// What the employee editor tests share: a capture panel without a camera,
// the editor's fields by name, and rows put in place in the real database.

// Has the capture panel's signals; captures nothing unless told.
class FakeCapturePanel : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    std::vector<IrisTemplate> captured;

signals:
    void captureFinished();
    void checkIrisExisted(const QString &text);
    void errorHappened(const QString &text);
    void clearError();
};

// Both eyes, right fill 0x11 and left fill 0x22, the left first as the
// camera's panel reports them.
inline std::vector<IrisTemplate> bothIrises()
{
    return {filledTemplate(2, 0x22), filledTemplate(1, 0x11)};
}

// Installs FakeCapturePanel for every editor opened while it lives, each
// holding captureOnOpen as if those eyes had been captured, and a camera
// gallery in memory for the enrolments.
class FakeCapturePanels
{
public:
    explicit FakeCapturePanels(std::vector<IrisTemplate> captureOnOpen = {})
    {
        setIrisCapturePanelFactory([this, captureOnOpen](QWidget *parent) {
            auto *fake = new FakeCapturePanel(parent);
            fake->captured = captureOnOpen;
            last = fake;
            IrisCapturePanel panel;
            panel.widget = fake;
            panel.getIrisTemplates = [fake](int *count) {
                *count = int(fake->captured.size());
                return fake->captured;
            };
            panel.clearCapturedIrises = [fake] { fake->captured.clear(); };
            return panel;
        });
    }
    ~FakeCapturePanels() { setIrisCapturePanelFactory({}); }

    FakeCapturePanel *last = nullptr;
    FakeCameraGallery gallery;
};

// Answers Browse with one file while it lives.
class ChosenPhoto
{
public:
    explicit ChosenPhoto(const QString &path)
    {
        setPhotoFileChooser([this, path](QWidget *, const QString &, const QString &folder, const QString &) {
            startFolder = folder;
            return path;
        });
    }
    ~ChosenPhoto() { setPhotoFileChooser({}); }
    QString startFolder;
};

template <class T>
T *field(QObject *dialog, const char *name)
{
    T *widget = dialog->findChild<T *>(QString::fromLatin1(name));
    if (widget == nullptr)
        qFatal("no widget %s", name);
    return widget;
}

inline QLineEdit *lineEdit(QObject *dialog, const char *name)
{
    return field<QLineEdit>(dialog, name);
}

inline QComboBox *weekday(QObject *dialog, int dayOfWeek)
{
    const char *names[] = {"cbMon", "cbTue", "cbWed", "cbThu", "CbFri", "cbSat", "cbSun"};
    return field<QComboBox>(dialog, names[dayOfWeek - 1]);
}

inline QString errorText(QObject *dialog)
{
    return field<QLabel>(dialog, "lblError")->text();
}

inline void pressOk(QObject *dialog)
{
    QMetaObject::invokeMethod(dialog, "slotModifyEmployee");
}

inline void setUsingShift(bool on)
{
    QMutexLocker lock(&settingsMutex());
    usingShift = on;
}

inline void setLanguage(const QString &name)
{
    QMutexLocker lock(&settingsMutex());
    language = name;
}

Q_DECLARE_METATYPE(std::string)

// Stand-alone mode, the program's own texts, the Shifts tab shown, and the
// editor's signal types known.
inline void prepareEditorTests()
{
    registerMetaTypes();
    qRegisterMetaType<std::string>("std::string");
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    setLanguage("default");
    setUsingShift(true);
}

inline struct tm localTm(const QDate &date, const QTime &time = QTime(0, 0))
{
    return qDateTimeToTm(QDateTime(date, time));
}

// A stored shift of the given hours; its ID is set.
inline Shift storeShift(const std::string &name, const QTime &start, const QTime &end)
{
    Shift shift;
    shift.Name = name;
    shift.Start = localTm(QDate::currentDate(), start);
    shift.End = localTm(QDate::currentDate(), end);
    shift.Min = shift.Start;
    shift.Max = shift.End;
    shift.MinOfBreak = localTm(QDate::currentDate(), QTime(4, 0));
    ShiftManager::addShift(&shift);
    return shift;
}

// Employee E1, "Ada Lind", born 1980, working since started.
inline Employee storeEmployee(const QDate &started, int deptId = 0)
{
    Employee employee;
    employee.EmployeeID = "E1";
    employee.FirstName = "Ada";
    employee.LastName = "Lind";
    employee.Birthday = localTm(QDate(1980, 5, 5));
    employee.StartedDay = localTm(started);
    employee.DeptID = deptId;
    employeeDB->addEmployee(&employee);
    Employee stored;
    employeeDB->getEmployee("E1", &stored);
    return stored;
}

inline int rowCount(const std::string &table, const std::string &where = "1")
{
    return intOf("select count(*) from " + table + " where " + where);
}

inline void setIrisWarning(bool on)
{
    QMutexLocker lock(&settingsMutex());
    showWarningIrisEnroll = on;
}

// A stored employee of the given ID with a right (fill 0x11) and left (fill
// 0x22) template, or none; UsePassw and a password when password is given.
// Needs a camera gallery when templates are stored.
inline void storeEnrolled(const std::string &id, bool withIrises, const std::string &password = std::string())
{
    Employee employee;
    employee.EmployeeID = id;
    employee.FirstName = "Fe";
    employee.LastName = id;
    employee.Birthday = localTm(QDate(1980, 5, 5));
    employee.StartedDay = localTm(QDate::currentDate().addDays(-100));
    if (withIrises)
        employee.setTemplates({filledTemplate(1, 0x11), filledTemplate(2, 0x22)});
    if (!password.empty()) {
        employee.UsePassw = 1;
        employee.Password = password;
    }
    employeeDB->addEmployee(&employee);
}

inline Employee storedEmployee(const std::string &id)
{
    Employee stored;
    employeeDB->getEmployee(id, &stored);
    return stored;
}
