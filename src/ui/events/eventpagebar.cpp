/*
 * Holds the page count and current page and writes the five page-bar labels from them. showPage
 * turns a clicked slot's text into a page number through pageNamedBy, then relabel picks five
 * texts and setSlot styles each one. A symbol keeps its text but shows only as a picture.
 * updateVisibility and hideAll only show or hide the labels. setPageCount must come before
 * showPage, since ">|" and the end arrangement read m_pageCount.
 */
#include "ui/events/eventpagebar.h"

#include "ui/events/mylabel.h"

namespace {

const QString firstSymbol = QStringLiteral("|<");
const QString previousSymbol = QStringLiteral("<<");
const QString nextSymbol = QStringLiteral(">>");
const QString lastSymbol = QStringLiteral(">|");
const QString numberStyleSheet = QStringLiteral("color: rgb(65, 131, 197);");

QString symbolStyleSheet(const QString &symbol)
{
    // Any text other than the first three symbols gets the "last" picture, so only setSlot calls
    // this, and only after isSymbol has passed.
    const char *picture = symbol == firstSymbol      ? "first"
                          : symbol == previousSymbol ? "prev"
                          : symbol == nextSymbol     ? "next"
                                                     : "last";
    return QStringLiteral("image: url(:/timetracking/Resources/icon/%1.png); color: rgb(85, 170, 255);")
        .arg(QLatin1String(picture));
}

bool isSymbol(const QString &text)
{
    return text == firstSymbol || text == previousSymbol || text == nextSymbol || text == lastSymbol;
}

} // namespace

EventPageBar::EventPageBar(const Slots &labels, const QFont &slotFont, const QString &slot3StyleSheet)
    : m_labels(labels)
    , m_font(slotFont)
    , m_slot3StyleSheet(slot3StyleSheet)
{
}

// "<<" and ">>" count from the current page as it stands, for example "<<" on page 4 gives 3. Text
// that is neither a symbol nor a number gives 0 from toInt.
int EventPageBar::pageNamedBy(const QString &text) const
{
    if (text == firstSymbol)
        return 1;
    if (text == previousSymbol)
        return m_currentPage - 1;
    if (text == nextSymbol)
        return m_currentPage + 1;
    if (text == lastSymbol)
        return m_pageCount;
    return text.toInt();
}

void EventPageBar::showPage(const QString &text)
{
    m_currentPage = pageNamedBy(text);
    relabel(text);
}

void EventPageBar::relabel(const QString &text)
{
    const int n = m_pageCount;
    const int p = m_currentPage;
    QStringList texts;
    // With five or fewer pages the slots always read 1 to 5, and updateVisibility hides those past
    // the count.
    if (n <= 5) {
        texts = {"1", "2", "3", "4", "5"};
    } else {
        Arrangement arrangement = Arrangement::Middle;
        // Example with n = 10: p = 2 gives Start "1 2 3 >> >|". p = 3 reached by "<<" from 4 also
        // gives Start, while a click on "3" gives Middle "|< << 3 >> >|". p = 9 gives End "|< << 8
        // 9 10", as does p = 8 reached by ">>" from 7.
        if (p <= 2 || (p == 3 && text == previousSymbol))
            arrangement = Arrangement::Start;
        else if (p >= n - 1 || (p == n - 2 && text == nextSymbol))
            arrangement = Arrangement::End;
        switch (arrangement) {
        case Arrangement::Start:
            texts = {"1", "2", "3", nextSymbol, lastSymbol};
            break;
        case Arrangement::Middle:
            texts = {firstSymbol, previousSymbol, QString::number(p), nextSymbol, lastSymbol};
            break;
        case Arrangement::End:
            texts = {firstSymbol, previousSymbol, QString::number(n - 2), QString::number(n - 1),
                     QString::number(n)};
            break;
        }
    }
    // Every branch fills texts with five entries, so at(i) stays in range.
    for (int i = 0; i < 5; ++i)
        setSlot(i, texts.at(i));
}

void EventPageBar::setSlot(int index, const QString &text)
{
    myLabel *label = m_labels[size_t(index)];
    QFont font = m_font;
    label->setText(text);
    // A symbol takes its picture style. A number is bold only when it names the current page.
    if (isSymbol(text)) {
        label->setStyleSheet(symbolStyleSheet(text));
        font.setPointSize(1); // only the picture shows
    } else {
        // The middle slot keeps the style sheet its placeholder had. The other number slots share
        // one colour.
        label->setStyleSheet(index == 2 ? m_slot3StyleSheet : numberStyleSheet);
        font.setBold(text.toInt() == m_currentPage);
    }
    label->setFont(font);
}

void EventPageBar::updateVisibility()
{
    for (int i = 0; i < 5; ++i) {
        // Slot 0 needs two pages and slot i needs i + 1. With 3 pages slots 0 to 2 show and 3 and
        // 4 hide. With 1 page every slot hides.
        const int needed = i == 0 ? 2 : i + 1;
        m_labels[size_t(i)]->setVisible(m_pageCount >= needed);
    }
}

void EventPageBar::hideAll()
{
    for (myLabel *label : m_labels)
        label->hide();
}
