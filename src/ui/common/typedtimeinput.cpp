#include "ui/common/typedtimeinput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimeEdit>
#include <QTimer>
#include <QValidator>

#include "ui/common/dialoginput.h"

namespace {

bool isSeparator(QChar c)
{
    return !c.isLetterOrNumber();
}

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

bool endsEntry(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter;
}

struct Overlay {
    QString text;
    int typedEnd = 0; // where the typed part ends, for the cursor
};

// Overwrites shown from its start with typed, filling in the separators of
// shown that typed skips.
Overlay overlay(const QString &typed, const QString &shown)
{
    Overlay out;
    qsizetype place = 0;
    for (const QChar c : typed) {
        while (place < shown.size() && isSeparator(shown.at(place)) && c != shown.at(place))
            out.text += shown.at(place++);
        out.text += c;
        ++place;
    }
    out.typedEnd = int(out.text.size());
    if (place < shown.size())
        out.text += shown.mid(place);
    return out;
}

QLineEdit *lineOf(QTimeEdit *edit)
{
    return edit->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

// Shown under a field whose typed text was refused, over the rest of the
// window, until the next key in the field or for five seconds: a tooltip
// would vanish with the very key release or focus change that refused it.
class RefusalNote : public QLabel
{
public:
    explicit RefusalNote(QWidget *field)
        : QLabel(field->window())
        , m_field(field)
    {
        setObjectName(QStringLiteral("lblTimeRefused"));
        setStyleSheet(QString::fromLatin1(errorLineStyleSheet) + QStringLiteral("padding: 2px 6px;"));
        m_timer.setSingleShot(true);
        m_timer.setInterval(5000);
        QObject::connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
        hide();
    }

    void showFor(const QString &text)
    {
        setText(text);
        adjustSize();
        move(m_field->mapTo(parentWidget(), QPoint(0, m_field->height())));
        raise();
        show();
        m_timer.start();
    }

private:
    QWidget *m_field;
    QTimer m_timer;
};

class TypedTimeInput : public QObject
{
public:
    explicit TypedTimeInput(QTimeEdit *edit)
        : QObject(edit)
        , m_edit(edit)
    {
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
        QLineEdit *line = lineOf(m_edit);
        if (!line || m_edit->isReadOnly() || modifiesNextKey(event->key()))
            return false;
        hideRefusal();
        if (m_typing && event->key() == Qt::Key_Backspace) {
            m_typed.chop(1);
            show(line);
            return true;
        }
        const QString text = event->text();
        const bool printable = !text.isEmpty() && text.at(0).isPrint()
                               && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (!printable) {
            // Tab or Return after a refused text leaves the cursor in the field.
            return !finish() && endsEntry(event->key());
        }
        return type(line, text);
    }

    // Words typed through an input method arrive whole, as its commit.
    bool composed(QInputMethodEvent *event)
    {
        QLineEdit *line = lineOf(m_edit);
        if (!line || m_edit->isReadOnly() || event->commitString().isEmpty() || !event->preeditString().isEmpty())
            return false;
        hideRefusal();
        return type(line, event->commitString());
    }

    bool type(QLineEdit *line, const QString &text)
    {
        if (!m_typing) {
            const bool atStart = line->hasSelectedText() ? line->selectionStart() == 0 : line->cursorPosition() == 0;
            if (!atStart)
                return false;
            m_typing = true;
            m_before = m_edit->time();
            m_shown = line->text();
            m_typed.clear();
        }
        m_typed += text;
        show(line);
        return true;
    }

    // The line edit shows the typed text over the old one; the edit reads
    // it through its own validation and takes the time once it is whole.
    void show(QLineEdit *line)
    {
        const Overlay combined = overlay(m_typed, m_shown);
        line->setText(combined.text);
        line->setCursorPosition(combined.typedEnd);
    }

    // Ends the typing; false when the text does not read as a time. The
    // field then shows again the time it had before the typing (not one
    // read from part of it on the way) and says so.
    bool finish()
    {
        if (!m_typing)
            return true;
        m_typing = false;
        const QString typed = m_typed;
        m_typed.clear();
        QLineEdit *line = lineOf(m_edit);
        if (!line)
            return true;
        // What was typed, not what the line shows: the edit puts its last
        // time back over a text that does not read as one.
        QString text = overlay(typed, m_shown).text;
        int position = 0;
        if (line->validator() && line->validator()->validate(text, position) == QValidator::Acceptable) {
            if (line->text() != text)
                line->setText(text);
            return true;
        }
        m_edit->setTime(m_before);
        m_edit->selectAll();
        if (!m_refusal)
            m_refusal = new RefusalNote(m_edit);
        m_refusal->showFor(QCoreApplication::translate("TypedTimeInput", "\"%1\" is not a time. The field keeps %2.")
                               .arg(typed, line->text()));
        return false;
    }

    void hideRefusal()
    {
        if (m_refusal)
            m_refusal->hide();
    }

    QTimeEdit *m_edit;
    QPointer<RefusalNote> m_refusal;
    bool m_typing = false;
    QTime m_before;
    QString m_shown;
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
