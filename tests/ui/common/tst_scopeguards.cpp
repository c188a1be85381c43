/*
 * Checks the scope guards: OverrideCursorGuard, TrayMenuGuard, WidgetDisableGuard and SplashGuard.
 * Each one changes something when constructed and undoes it when destroyed. openSplash finds a
 * visible splash among the top-level widgets, which is how the tests see whether a SplashGuard is
 * active. EnableWatcher records which other guards have already undone their changes at the moment
 * a watched widget is enabled again. This exposes the order in which guards unwind when an
 * exception leaves their scope.
 */
#include <memory>
#include <stdexcept>

#include <QTest>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplashScreen>
#include <QSystemTrayIcon>

#include "ui/common/scopeguards.h"
#include "widgetlookup.h"

namespace {

// Returns the first visible splash, or null when none is showing.
QSplashScreen *openSplash()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *splash = qobject_cast<QSplashScreen *>(window); splash && splash->isVisible())
            return splash;
    }
    return nullptr;
}

// Notes what the other guards have restored at the moment the watched
// widget is enabled again.
class EnableWatcher : public QObject
{
public:
    EnableWatcher(QWidget *widget, QSystemTrayIcon *tray)
        : m_tray(tray)
    {
        widget->installEventFilter(this);
    }

    bool seen = false;
    bool cursorOverridden = false;
    bool splashOpen = false;
    bool trayMenuBack = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // EnabledChange arrives both when the widget is disabled and when it is enabled again, so
        // the isEnabled check keeps only the re-enable.
        if (event->type() == QEvent::EnabledChange && static_cast<QWidget *>(watched)->isEnabled()) {
            seen = true;
            cursorOverridden = QApplication::overrideCursor() != nullptr;
            splashOpen = openSplash() != nullptr;
            // A non-null context menu means TrayMenuGuard has already put the menu back.
            trayMenuBack = m_tray->contextMenu() != nullptr;
        }
        // Returning false lets the event carry on to the widget.
        return false;
    }

private:
    QSystemTrayIcon *m_tray;
};

} // namespace

class ScopeGuardsTest : public QObject
{
    Q_OBJECT

private slots:
    void overrideCursorsNest();
    void nullTargetsAreLeftAlone();
    void splashOverHiddenWidgetDoesNotWaitForIt();
    void splashCentres_data();
    void splashCentres();
    void unwindInReverseOrderOnException();
    void focusComesBack_data();
    void focusComesBack();
};

void ScopeGuardsTest::overrideCursorsNest()
{
    {
        OverrideCursorGuard wait(Qt::WaitCursor);
        {
            OverrideCursorGuard busy(Qt::BusyCursor);
            // The innermost guard's shape is the one in force.
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        }
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // Once both guards are destroyed, no override cursor is left.
    QVERIFY(!QApplication::overrideCursor());
}

void ScopeGuardsTest::nullTargetsAreLeftAlone()
{
    {
        // Null targets are ignored, yet SplashGuard still shows a splash.
        TrayMenuGuard tray(nullptr, nullptr);
        WidgetDisableGuard widget(nullptr);
        SplashGuard splash(nullptr, QPixmap());
        QVERIFY(openSplash());
    }
    QVERIFY(!openSplash());

    QSystemTrayIcon tray;
    QMenu menu;
    tray.setContextMenu(&menu);
    QPushButton button;
    {
        TrayMenuGuard trayGuard(&tray, &menu);
        WidgetDisableGuard buttonGuard(&button);
        // While the guard is alive the tray has no context menu, and its destruction restores the
        // same menu.
        QVERIFY(!tray.contextMenu());
        QVERIFY(!button.isEnabled());
    }
    QCOMPARE(tray.contextMenu(), &menu);
    QVERIFY(button.isEnabled());
}

void ScopeGuardsTest::splashOverHiddenWidgetDoesNotWaitForIt()
{
    QWidget hidden;
    {
        // The widget is disabled even though it was never shown.
        SplashGuard splash(&hidden, QPixmap());
        QVERIFY(!hidden.isEnabled());
        QVERIFY(openSplash());
    }
    QVERIFY(!openSplash());
    QVERIFY(hidden.isEnabled());
    // Waiting for the widget would have made its native window.
    QVERIFY(!hidden.testAttribute(Qt::WA_WState_Created));
}

void ScopeGuardsTest::splashCentres_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::newRow("on the widget") << QPoint(200, 150);
    // A widget at the origin makes the splash centre on the whole screen instead of on the widget.
    QTest::newRow("widget at the origin: on its screen") << QPoint(0, 0);
}

void ScopeGuardsTest::splashCentres()
{
    QFETCH(QPoint, position);

    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(QRect(position, QSize(400, 300)));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Confirms the frameless window really sits at the requested point, so the expected centre can
    // be computed from it.
    QCOMPARE(window.mapToGlobal(QPoint(0, 0)), position);

    QPixmap pixmap(100, 50);
    pixmap.fill(Qt::darkBlue);
    {
        SplashGuard guard(&window, pixmap);
        QVERIFY(!window.isEnabled());
        QSplashScreen *splash = openSplash();
        QVERIFY(splash);
        QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        const QRect area = position.isNull() ? window.screen()->geometry() : window.geometry();
        // For example, a 400x300 window at (200, 150) and a 100x50 pixmap give (200 + 150, 150 +
        // 125) = (350, 275).
        QCOMPARE(splash->pos(), QPoint(area.x() + (area.width() - 100) / 2, area.y() + (area.height() - 50) / 2));
    }
    QVERIFY(!openSplash());
    QVERIFY(window.isEnabled());
}

void ScopeGuardsTest::unwindInReverseOrderOnException()
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPushButton button(&window);
    QSystemTrayIcon tray;
    QMenu menu;
    tray.setContextMenu(&menu);
    EnableWatcher watchButton(&button, &tray);

    bool thrown = false;
    try {
        // Locals are destroyed in reverse order: the cursor guard first, then the splash, the
        // button guard and finally the tray guard.
        TrayMenuGuard trayGuard(&tray, &menu);
        WidgetDisableGuard buttonGuard(&button);
        // SplashGuard also disables the window it covers.
        SplashGuard splash(&window, QPixmap());
        OverrideCursorGuard cursor(Qt::WaitCursor);
        QVERIFY(!button.isEnabled() && !window.isEnabled() && !tray.contextMenu());
        throw std::runtime_error("slot failed");
    } catch (const std::runtime_error &) {
        thrown = true;
    }
    QVERIFY(thrown);

    // The button comes back after the cursor and the splash, before the menu.
    QVERIFY(watchButton.seen);
    QVERIFY(!watchButton.cursorOverridden);
    QVERIFY(!watchButton.splashOpen);
    QVERIFY(!watchButton.trayMenuBack);
    QVERIFY(button.isEnabled() && window.isEnabled());
    QCOMPARE(tray.contextMenu(), &menu);
    QVERIFY(!QApplication::overrideCursor());
}

void ScopeGuardsTest::focusComesBack_data()
{
    QTest::addColumn<QString>("guard");
    QTest::addColumn<QString>("during");
    QTest::addColumn<QString>("focusAfter");

    // Each focus case runs once with SplashGuard and once with WidgetDisableGuard.
    for (const char *guard : {"splash", "disable"}) {
        QTest::addRow("%s: back to the field", guard) << guard << "nothing" << "field";
        QTest::addRow("%s: focus moved out meanwhile stays", guard) << guard << "focus outside" << "outside";
        QTest::addRow("%s: field hidden meanwhile", guard) << guard << "hide field" << "none";
        QTest::addRow("%s: focus outside from the start", guard) << guard << "start outside" << "outside";
    }
}

// Disabling a page takes the keyboard from the field inside it; the guard
// gives it back, unless the focus went elsewhere or the field cannot take it.
void ScopeGuardsTest::focusComesBack()
{
    QFETCH(QString, guard);
    QFETCH(QString, during);
    QFETCH(QString, focusAfter);

    QWidget window;
    window.resize(300, 200);
    QLineEdit outside(&window);
    QWidget page(&window);
    page.setGeometry(0, 50, 300, 150);
    QLineEdit field(&page);
    QLineEdit second(&page);
    second.move(0, 40);
    QVERIFY(showActive(&window));
    (during == "start outside" ? outside : field).setFocus();

    {
        // The unique_ptrs let a row build just one kind of guard, and both are destroyed at the
        // end of the block.
        std::unique_ptr<SplashGuard> splash;
        std::unique_ptr<WidgetDisableGuard> disable;
        if (guard == "splash")
            splash = std::make_unique<SplashGuard>(&page, QPixmap());
        else
            disable = std::make_unique<WidgetDisableGuard>(&page);
        // These changes happen while the page is still disabled.
        if (during == "focus outside")
            outside.setFocus();
        else if (during == "hide field")
            field.hide();
    }

    // No focus widget is expected when the hidden field cannot take the focus back.
    QWidget *expected = focusAfter == "field" ? &field : focusAfter == "outside" ? &outside : nullptr;
    QCOMPARE(window.focusWidget(), expected);
    // Both the window's focus widget and the application's must agree.
    QCOMPARE(QApplication::focusWidget(), expected);
}

QTEST_MAIN(ScopeGuardsTest)
#include "tst_scopeguards.moc"
