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
#include "rawsql.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "services/shiftmanager.h"
#include "ui/people/capturepanel.h"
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

// Installs FakeCapturePanel for every editor opened while it lives.
class FakeCapturePanels
{
public:
    FakeCapturePanels()
    {
        setIrisCapturePanelFactory([this](QWidget *parent) {
            auto *fake = new FakeCapturePanel(parent);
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
