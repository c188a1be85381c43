#include "ui/common/typedtimeinput.h"

#include <functional>
#include <optional>

#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QTimer>
#include <QValidator>

#include "ui/common/datetext.h"
#include "ui/common/pageof.h"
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

QLineEdit *lineOf(QDateTimeEdit *edit)
{
    return edit->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

// What a field makes of a whole typed text: the value it can hold, if any,
// and the note for a text it refuses.
struct EntryKind {
    std::function<std::optional<QDateTime>(const QString &typed)> read;
    std::function<QString(const QString &typed, const QString &kept)> refusal;
};

// Calls done once the click under way has ended: after its release has
// done what it does, or at a key pressed first.
class AfterClick : public QObject
{
public:
    AfterClick(QObject *owner, std::function<void()> done)
        : QObject(owner)
        , m_done(std::move(done))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (m_ended)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            end();
            QTimer::singleShot(0, this, [this] {
                m_done();
                deleteLater();
            });
            break;
        case QEvent::KeyPress:
        case QEvent::Shortcut:
            end();
            m_done();
            deleteLater();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void end()
    {
        m_ended = true;
        qApp->removeEventFilter(this);
    }

    std::function<void()> m_done;
    bool m_ended = false;
};

class TypedEntry : public QObject
{
public:
    TypedEntry(QDateTimeEdit *edit, EntryKind kind)
        : QObject(edit)
        , m_edit(edit)
        , m_kind(std::move(kind))
    {
        setObjectName(QString::fromLatin1(inputName));
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, &TypedEntry::valueChanged);
    }

    // Ends the entry for a save; false when a refusal the user has not seen
    // stands: one now, or one whose note went (or never showed) before the
    // input that made it was over. A disabled field gives the save nothing
    // and stops none. See typedTimesAccepted.
    bool endForSave()
    {
        if (!finish())
            m_refusalUnseen = true;
        if (!m_edit->isEnabled())
            m_refusalUnseen = false;
        return !m_refusalUnseen;
    }

    // A whole text is being typed, or its end is setting the value it
    // leaves: the values the field shows meanwhile may still be taken back.
    bool entryOpen() const { return m_entry == Entry::Whole || m_ending; }

    // The field takes the focus back, on its page, with its note.
    void bringBack()
    {
        m_refusalUnseen = false; // its note shows now
        showPageOf(m_edit);
        m_edit->setFocus(Qt::OtherFocusReason);
        m_edit->selectAll();
        if (!m_refusalText.isEmpty())
            RefusalNote::inWindowOf(m_edit)->showFor(m_edit, m_refusalText);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_passing)
            return false;
        if (watched != m_edit)
            return lineEvent(event);
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPressed(static_cast<QKeyEvent *>(event));
        case QEvent::InputMethod:
            return composed(static_cast<QInputMethodEvent *>(event));
        case QEvent::FocusOut:
            if (m_edit->window()->isHidden()) {
                // The window is closing, or being deleted while shown: its
                // dialog takes nothing more, and may be half gone already.
                // A date's calendar pops up from the field and reports its
                // page on its own, so it is kept quiet too.
                const QSignalBlocker quiet(m_edit);
                std::optional<QSignalBlocker> quietCalendar;
                if (m_edit->calendarPopup() && m_edit->calendarWidget())
                    quietCalendar.emplace(m_edit->calendarWidget());
                finish();
                m_refusalUnseen = false;
                break;
            }
            // A refusal as the focus leaves (for a click on OK, a shortcut,
            // a click on another tab) stops the save that may follow until
            // its note has been seen.
            if (!finish()) {
                m_refusalUnseen = true;
                seenIfNoteStaysThroughThisInput(static_cast<QFocusEvent *>(event)->reason());
            }
            break;
        case QEvent::EnabledChange:
            // A disabled field has nothing more to take: it shows the time
            // it had before the entry. A refusal not seen yet still stands
            // for when it is enabled again.
            if (!m_edit->isEnabled())
                dropEntry(m_before);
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
    // How the keys of an entry are read: by Qt's own section editing while
    // it takes them as typed, else as one whole text.
    enum class Entry { None, Sections, Whole };

    // A value set from outside (a reset, a step of the wheel) replaces an
    // entry going on and an old refusal.
    void valueChanged()
    {
        if (m_settingValue || m_passing)
            return;
        dropEntry(m_edit->dateTime());
        m_refusalUnseen = false;
        hideRefusal();
    }

    // Ends a whole entry without reading it; the field shows shown.
    void dropEntry(const QDateTime &shown)
    {
        if (m_entry != Entry::Whole)
            return;
        m_entry = Entry::None;
        m_typed.clear();
        lineOf(m_edit)->setValidator(m_validator);
        const QScopedValueRollback<bool> ending(m_ending, true);
        showValue(shown);
    }

    // A refusal as the focus left stops the action of the input that moved
    // the focus: the click (its button goes up after the press that took
    // the focus), or the key or shortcut. When its note still shows once
    // that input is over, the user has seen it, and the next input runs on
    // what the fields show. A note that went with its page or its disabled
    // field before, or never showed, leaves the refusal to the next save.
    void seenIfNoteStaysThroughThisInput(Qt::FocusReason reason)
    {
        const auto seen = [entry = QPointer<TypedEntry>(this)] {
            if (entry && RefusalNote::inWindowOf(entry->m_edit)->showsFor(entry->m_edit))
                entry->m_refusalUnseen = false;
        };
        if (reason == Qt::MouseFocusReason)
            new AfterClick(this, seen);
        else
            QTimer::singleShot(0, this, seen);
    }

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
        if (m_entry == Entry::Whole && event->key() == Qt::Key_Backspace) {
            m_typed.chop(1);
            typeWhole();
            return true;
        }
        const QString text = event->text();
        const bool printable = !text.isEmpty() && text.at(0).isPrint()
                               && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const bool erases = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
        // The user edits the field again: what the refusal kept is theirs
        // to change now. Tab, Return or an arrow leave the refusal standing.
        if (printable || erases)
            m_refusalUnseen = false;
        if (!printable) {
            // The key that ended a refused entry stays in the field: Tab or
            // Return do not leave it, an arrow does not step the old time.
            const bool wasWhole = m_entry == Entry::Whole;
            // Backspace takes a lone letter back rather than read it.
            if (!finish(!erases))
                return true;
            if (wasWhole)
                leaveWholeFieldOn(event->key());
            return false;
        }
        if (!begin())
            return false;
        m_typed += text;
        if (m_entry == Entry::Sections && passToSections(event))
            return true;
        typeWhole();
        return true;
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
        if (!begin())
            return false;
        becomeWhole();
        m_typed += event->commitString();
        typeWhole();
        return true;
    }

    // Starts an entry at a key typed at the start of the field; false when
    // the key falls elsewhere, where Qt's section editing keeps it.
    bool begin()
    {
        if (m_entry != Entry::None)
            return true;
        QLineEdit *line = lineOf(m_edit);
        const bool atStart = line->hasSelectedText() ? line->selectionStart() == 0 : line->cursorPosition() == 0;
        if (!atStart)
            return false;
        m_before = m_edit->dateTime();
        m_typed.clear();
        const bool wholeSelected = line->hasSelectedText() && line->selectedText().size() == line->text().size();
        m_entry = Entry::Sections;
        m_typedInSection = 0;
        m_sectionReachedByItself = false;
        if (wholeSelected)
            becomeWhole();
        return true;
    }

    // Qt's section editing takes the key, and true, while it reads the
    // entry as typed: it takes each key, and a separator does not pass over
    // a section Qt went on to by itself after a full one ("8:" or "10:" in
    // hours, which Qt would read as 8 or 10 with the separator skipping the
    // minutes). Otherwise the entry is read as a whole text from here on.
    bool passToSections(QKeyEvent *event)
    {
        QLineEdit *line = lineOf(m_edit);
        const QString textBefore = line->text();
        const int sectionBefore = m_edit->currentSectionIndex();
        const int typedInSection = m_typedInSection;
        QKeyEvent key(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                      event->nativeVirtualKey(), event->nativeModifiers(), event->text(), event->isAutoRepeat(),
                      quint16(event->count()));
        m_passing = true;
        QCoreApplication::sendEvent(m_edit, &key);
        m_passing = false;

        const bool movedOn = m_edit->currentSectionIndex() != sectionBefore;
        const bool taken = movedOn || line->text() != textBefore;
        const bool separator = !event->text().at(0).isLetterOrNumber();
        const bool skipsSection = separator && movedOn && m_sectionReachedByItself && typedInSection == 0;
        if (taken && !skipsSection) {
            m_typedInSection = movedOn ? 0 : typedInSection + 1;
            if (movedOn)
                m_sectionReachedByItself = !separator;
            return true;
        }
        becomeWhole();
        return false;
    }

    void becomeWhole()
    {
        if (m_entry == Entry::Whole)
            return;
        m_entry = Entry::Whole;
        // The edit's validator would turn a text of another form back into
        // the shown one while it is typed.
        QLineEdit *line = lineOf(m_edit);
        m_validator = line->validator();
        line->setValidator(nullptr);
    }

    // The field can hold the value a text reads as, if any.
    std::optional<QDateTime> readField(const QString &text) const
    {
        const std::optional<QDateTime> value = m_kind.read(text);
        if (!value || *value < m_edit->minimumDateTime() || *value > m_edit->maximumDateTime())
            return std::nullopt;
        return value;
    }

    // The field shows the text as typed; the edit takes its value once it
    // reads as one.
    void typeWhole()
    {
        if (const std::optional<QDateTime> value = readField(m_typed); value && *value != m_edit->dateTime()) {
            const QScopedValueRollback<bool> setting(m_settingValue, true);
            m_edit->setDateTime(*value);
        }
        QLineEdit *line = lineOf(m_edit);
        const QSignalBlocker quiet(line); // the edit would read the text itself
        line->setText(m_typed);
        line->setCursorPosition(int(m_typed.size()));
    }

    // Ends the entry; false when its text was refused. The field then shows
    // again the value it had before the entry (not one read from part of it
    // on the way) and says so. An entry Qt's section editing took stands.
    bool finish(bool takeDayHalfLetter = true)
    {
        const Entry entry = m_entry;
        m_entry = Entry::None;
        if (entry != Entry::Whole) {
            if (takeDayHalfLetter)
                takeLoneDayHalfLetter();
            return true;
        }
        const QString typed = m_typed.trimmed();
        m_typed.clear();
        QLineEdit *line = lineOf(m_edit);
        line->setValidator(m_validator);
        const std::optional<QDateTime> value =
            typed.isEmpty() ? std::optional<QDateTime>(m_before) : readField(typed);
        {
            const QScopedValueRollback<bool> ending(m_ending, true);
            showValue(value.value_or(m_before));
        }
        if (value)
            return true;
        m_edit->selectAll();
        m_refusalText = m_kind.refusal(typed, line->text());
        RefusalNote::inWindowOf(m_edit)->showFor(m_edit, m_refusalText);
        return false;
    }

    // Qt's section editing shows a lone first letter of a day-half word in
    // its section ("06:15:00 P") and puts the old word back when the field
    // is left; the field takes the half the letter names instead.
    void takeLoneDayHalfLetter()
    {
        QLineEdit *line = lineOf(m_edit);
        if (!line || !(m_edit->displayedSections() & QDateTimeEdit::AmPmSection))
            return;
        const QTime time = m_edit->time();
        const QTime am(time.hour() % 12, time.minute(), time.second(), time.msec());
        const QTime pm = am.addSecs(12 * 3600);
        const QLocale locale = m_edit->locale();
        const QLocale english(QLocale::English);
        const QString localAm = locale.amText();
        const QString localPm = locale.pmText();
        if (localAm.isEmpty() || localPm.isEmpty() || localAm.at(0).toLower() == localPm.at(0).toLower())
            return;
        const QString amText = locale.toString(am, m_edit->displayFormat());
        const QString pmText = locale.toString(pm, m_edit->displayFormat());
        // The two texts part where the word starts.
        qsizetype wordStart = 0;
        while (wordStart < amText.size() && wordStart < pmText.size() && amText.at(wordStart) == pmText.at(wordStart))
            ++wordStart;
        const QString shown = line->text();
        const auto standsFor = [&](const QString &text, const QString &localWord, const QString &englishWord) {
            if (text.mid(wordStart, localWord.size()).compare(localWord, Qt::CaseInsensitive) != 0)
                return false;
            const QString before = text.left(wordStart);
            const QString after = text.mid(wordStart + localWord.size());
            for (const QChar letter : {localWord.at(0), englishWord.at(0)}) {
                if (shown.compare(before + letter + after, Qt::CaseInsensitive) == 0)
                    return true;
            }
            return false;
        };
        const bool isAm = standsFor(amText, localAm, english.amText());
        const bool isPm = standsFor(pmText, localPm, english.pmText());
        if (isAm != isPm)
            showValue(QDateTime(m_edit->date(), isAm ? am : pm, m_edit->timeSpec()));
    }

    // Sets the value and shows it in the field's own form, also when it is
    // the one the edit already holds.
    void showValue(const QDateTime &value)
    {
        {
            const QScopedValueRollback<bool> setting(m_settingValue, true);
            m_edit->setDateTime(value);
        }
        QLineEdit *line = lineOf(m_edit);
        const QString shown = m_edit->locale().toString(value, m_edit->displayFormat());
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

    QDateTimeEdit *m_edit;
    EntryKind m_kind;
    QString m_refusalText; // the note of the last refusal
    QPointer<const QValidator> m_validator;
    Entry m_entry = Entry::None;
    bool m_passing = false; // a key handed on to Qt's own editing
    bool m_ending = false; // an entry's end sets the value it leaves
    bool m_settingValue = false; // the value set here, not from outside
    int m_typedInSection = 0; // keys Qt took in its current section
    bool m_sectionReachedByItself = false; // Qt went on to it after a full one
    // A refusal the user may not have seen: it happened as the focus left
    // the field, for a click or a shortcut that may be about to save.
    bool m_refusalUnseen = false;
    QDateTime m_before;
    QString m_typed;
};

void install(QDateTimeEdit *edit, EntryKind kind)
{
    auto *input = new TypedEntry(edit, std::move(kind));
    edit->installEventFilter(input);
    if (QLineEdit *line = lineOf(edit))
        line->installEventFilter(input);
}

} // namespace

void acceptTypedTimes(QTimeEdit *edit)
{
    const auto read = [edit](const QString &typed) -> std::optional<QDateTime> {
        const std::optional<QTime> time = readTimeText(typed, {edit->locale(), programLocale()});
        if (!time || (!(edit->displayedSections() & QDateTimeEdit::SecondSection) && time->second() != 0))
            return std::nullopt;
        return QDateTime(edit->date(), *time, edit->timeSpec());
    };
    const auto refusal = [](const QString &typed, const QString &kept) {
        return QCoreApplication::translate("TypedTimeInput", "\"%1\" is not a time. The field keeps %2.")
            .arg(typed, kept);
    };
    install(edit, {read, refusal});
}

void acceptTypedDates(QDateTimeEdit *edit)
{
    const auto read = [edit](const QString &typed) -> std::optional<QDateTime> {
        const std::optional<QDate> date = readDateText(typed, edit->displayFormat());
        if (!date)
            return std::nullopt;
        return QDateTime(*date, edit->time(), edit->timeSpec());
    };
    const auto refusal = [](const QString &typed, const QString &kept) {
        return QCoreApplication::translate("TypedTimeInput", "\"%1\" is not a date. The field keeps %2.")
            .arg(typed, kept);
    };
    install(edit, {read, refusal});
}

namespace {

TypedEntry *entryOf(const QDateTimeEdit *edit)
{
    return dynamic_cast<TypedEntry *>(
        edit->findChild<QObject *>(QString::fromLatin1(inputName), Qt::FindDirectChildrenOnly));
}

} // namespace

bool typedEntryOpen(const QDateTimeEdit *edit)
{
    const TypedEntry *input = entryOf(edit);
    return input && input->entryOpen();
}

bool typedTimesAccepted(QWidget *window)
{
    TypedEntry *firstRefused = nullptr;
    for (QDateTimeEdit *edit : window->findChildren<QDateTimeEdit *>()) {
        TypedEntry *input = entryOf(edit);
        if (input && !input->endForSave() && !firstRefused)
            firstRefused = input;
    }
    if (firstRefused)
        firstRefused->bringBack();
    return !firstRefused;
}
