#include "ui/common/typedtimeinput.h"

#include <optional>

#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QValidator>

#include "ui/common/programlocale.h"
#include "ui/common/refusalnote.h"
#include "ui/common/timetext.h"

namespace {

const char inputName[] = "typedTimeInput";

// Keys that only change what the next key types: Shift before a capital
// letter or a colon, AltGr, dead accents. They leave the typing going.
bool modifiesNextKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_Multi_key:
        return true;
    default:
        return key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay;
    }
}

QLineEdit *lineOf(QTimeEdit *edit)
{
    return edit->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

// Brings forward the tab or stacked page that holds widget.
void showPageOf(QWidget *widget)
{
    for (QWidget *page = widget; page && !page->isWindow(); page = page->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        if (!stack)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(page);
        else
            stack->setCurrentWidget(page);
    }
}

class TypedTimeInput : public QObject
{
public:
    explicit TypedTimeInput(QTimeEdit *edit)
        : QObject(edit)
        , m_edit(edit)
    {
        setObjectName(QString::fromLatin1(inputName));
    }

    // Ends the entry for a save; false when it refused the text now or on
    // the focus change that led to the save. See typedTimesAccepted.
    bool endForSave()
    {
        const bool refused = !finish() || m_refusalUnseen;
        m_refusalUnseen = false;
        return !refused;
    }

    // The field takes the focus back, on its page, with its note.
    void bringBack()
    {
        showPageOf(m_edit);
        m_edit->setFocus(Qt::OtherFocusReason);
        m_edit->selectAll();
        if (!m_refusalText.isEmpty())
            RefusalNote::inWindowOf(m_edit)->showFor(m_edit, m_refusalText);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_edit)
            return lineEvent(event);
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPressed(static_cast<QKeyEvent *>(event));
        case QEvent::InputMethod:
            return composed(static_cast<QInputMethodEvent *>(event));
        case QEvent::FocusOut:
            // A refusal as the focus leaves (for a click on OK, a shortcut)
            // stops the save that may follow; leaving without one passes
            // over an old refusal, as a second Tab does.
            m_refusalUnseen = !finish();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            finish();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The time edit hands the keyboard's keys to its line edit itself, past
    // this filter. A key sent to the line edit directly goes through the time
    // edit instead, and so is read as a key from the keyboard.
    bool lineEvent(QEvent *event)
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            QCoreApplication::sendEvent(m_edit, event);
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            finish(); // a click places the cursor
            return false;
        default:
            return false;
        }
    }

    bool keyPressed(QKeyEvent *event)
    {
        if (!lineOf(m_edit) || m_edit->isReadOnly() || modifiesNextKey(event->key()))
            return false;
        hideRefusal();
        m_refusalUnseen = false; // the user is at the field after its note
        if (m_typing && event->key() == Qt::Key_Backspace) {
            m_typed.chop(1);
            showTyped();
            return true;
        }
        const QString text = event->text();
        const bool printable = !text.isEmpty() && text.at(0).isPrint()
                               && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (!printable) {
            // The key that ended a refused entry stays in the field: Tab or
            // Return do not leave it, an arrow does not step the old time.
            const bool wasTyping = m_typing;
            if (!finish())
                return true;
            if (wasTyping)
                leaveWholeFieldOn(event->key());
            return false;
        }
        return type(text);
    }

    // Tab and Shift+Tab step through the sections of a time edit; after a
    // whole time was typed they leave the field.
    void leaveWholeFieldOn(int key)
    {
        if (key == Qt::Key_Tab)
            m_edit->setCurrentSectionIndex(m_edit->sectionCount() - 1);
        else if (key == Qt::Key_Backtab)
            m_edit->setCurrentSectionIndex(0);
    }

    // Words typed through an input method arrive whole, as its commit.
    bool composed(QInputMethodEvent *event)
    {
        if (!lineOf(m_edit) || m_edit->isReadOnly() || event->commitString().isEmpty()
            || !event->preeditString().isEmpty())
            return false;
        hideRefusal();
        return type(event->commitString());
    }

    bool type(const QString &text)
    {
        QLineEdit *line = lineOf(m_edit);
        if (!m_typing) {
            const bool atStart = line->hasSelectedText() ? line->selectionStart() == 0 : line->cursorPosition() == 0;
            if (!atStart)
                return false;
            m_typing = true;
            m_before = m_edit->time();
            m_typed.clear();
            // The edit's validator would turn a text of another form back
            // into the shown one while it is typed.
            m_validator = line->validator();
            line->setValidator(nullptr);
        }
        m_typed += text;
        showTyped();
        return true;
    }

    // The time the field can hold for text, if any.
    std::optional<QTime> readField(const QString &text) const
    {
        const std::optional<QTime> time = readTimeText(text, {m_edit->locale(), programLocale()});
        if (!time)
            return std::nullopt;
        if (!(m_edit->displayedSections() & QDateTimeEdit::SecondSection) && time->second() != 0)
            return std::nullopt;
        if (*time < m_edit->minimumTime() || *time > m_edit->maximumTime())
            return std::nullopt;
        return time;
    }

    // The field shows the text as typed; the edit takes its time once it
    // reads as one.
    void showTyped()
    {
        if (const std::optional<QTime> time = readField(m_typed); time && *time != m_edit->time())
            m_edit->setTime(*time);
        QLineEdit *line = lineOf(m_edit);
        const QSignalBlocker quiet(line); // the edit would read the text itself
        line->setText(m_typed);
        line->setCursorPosition(int(m_typed.size()));
    }

    // Ends the entry; false when its text was refused. The field then shows
    // again the time it had before the entry (not one read from part of it
    // on the way) and says so.
    bool finish()
    {
        if (!m_typing)
            return true;
        m_typing = false;
        const QString typed = m_typed.trimmed();
        m_typed.clear();
        QLineEdit *line = lineOf(m_edit);
        line->setValidator(m_validator);
        const std::optional<QTime> time = typed.isEmpty() ? std::optional<QTime>(m_before) : readField(typed);
        showTime(time.value_or(m_before));
        if (time)
            return true;
        m_edit->selectAll();
        m_refusalText = QCoreApplication::translate("TypedTimeInput", "\"%1\" is not a time. The field keeps %2.")
                            .arg(typed, line->text());
        RefusalNote::inWindowOf(m_edit)->showFor(m_edit, m_refusalText);
        return false;
    }

    // Sets the time and shows it in the field's own form, also when the
    // time is the one the edit already holds.
    void showTime(const QTime &time)
    {
        m_edit->setTime(time);
        QLineEdit *line = lineOf(m_edit);
        const QString shown = m_edit->locale().toString(time, m_edit->displayFormat());
        if (line->text() != shown) {
            const QSignalBlocker quiet(line);
            line->setText(shown);
        }
    }

    void hideRefusal()
    {
        if (!m_refusalText.isEmpty())
            RefusalNote::inWindowOf(m_edit)->hideFor(m_edit);
    }

    QTimeEdit *m_edit;
    QString m_refusalText; // the note of the last refusal
    QPointer<const QValidator> m_validator;
    bool m_typing = false;
    // A refusal the user may not have seen: it happened as the focus left
    // the field, for a click or a shortcut that may be about to save.
    bool m_refusalUnseen = false;
    QTime m_before;
    QString m_typed;
};

} // namespace

void acceptTypedTimes(QTimeEdit *edit)
{
    auto *input = new TypedTimeInput(edit);
    edit->installEventFilter(input);
    if (QLineEdit *line = lineOf(edit))
        line->installEventFilter(input);
}

bool typedTimesAccepted(QWidget *window)
{
    TypedTimeInput *firstRefused = nullptr;
    for (QTimeEdit *edit : window->findChildren<QTimeEdit *>()) {
        auto *input = dynamic_cast<TypedTimeInput *>(
            edit->findChild<QObject *>(QString::fromLatin1(inputName), Qt::FindDirectChildrenOnly));
        if (input && !input->endForSave() && !firstRefused)
            firstRefused = input;
    }
    if (firstRefused)
        firstRefused->bringBack();
    return !firstRefused;
}
