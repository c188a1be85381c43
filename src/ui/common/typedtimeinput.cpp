#include "ui/common/typedtimeinput.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimeEdit>
#include <QValidator>

namespace {

bool isSeparator(QChar c)
{
    return !c.isLetterOrNumber();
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
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPressed(static_cast<QKeyEvent *>(event));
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
    bool keyPressed(QKeyEvent *event)
    {
        QLineEdit *line = lineOf(m_edit);
        if (!line || m_edit->isReadOnly())
            return false;
        const QString text = event->text();
        const bool printable = !text.isEmpty() && text.at(0).isPrint()
                               && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (m_typing && event->key() == Qt::Key_Backspace) {
            m_typed.chop(1);
            show(line);
            return true;
        }
        if (!printable) {
            finish();
            return false;
        }
        if (!m_typing) {
            const bool atStart = line->hasSelectedText() ? line->selectionStart() == 0 : line->cursorPosition() == 0;
            if (!atStart)
                return false;
            m_typing = true;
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

    void finish()
    {
        if (!m_typing)
            return;
        m_typing = false;
        m_typed.clear();
        QLineEdit *line = lineOf(m_edit);
        if (!line)
            return;
        QString text = line->text();
        int position = 0;
        if (!line->validator() || line->validator()->validate(text, position) != QValidator::Acceptable)
            m_edit->setTime(m_edit->time()); // shows the last time again
    }

    QTimeEdit *m_edit;
    bool m_typing = false;
    QString m_shown;
    QString m_typed;
};

} // namespace

void acceptTypedTimes(QTimeEdit *edit)
{
    edit->installEventFilter(new TypedTimeInput(edit));
}
