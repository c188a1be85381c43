#pragma once

#include <array>

#include <QFont>
#include <QString>

class myLabel;

// The five-slot page bar of the events page. Up to five pages every slot
// shows a page number; from six pages on the slots mix numbers with the
// symbols "|<", "<<", ">>" and ">|" in a start, middle or end arrangement.
// The slot that shows the current page's number is bold.
class EventPageBar
{
public:
    using Slots = std::array<myLabel *, 5>;

    // slotFont is the font every slot starts from; slot3StyleSheet the
    // style the middle slot keeps.
    EventPageBar(const Slots &labels, const QFont &slotFont, const QString &slot3StyleSheet);

    void setPageCount(int pageCount) { m_pageCount = pageCount; }
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; }

    // Makes the page that text names (a number or a symbol) current and
    // relabels the slots.
    void showPage(const QString &text);
    // Shows slots 1 and 2 from two pages on, slot n from n pages on.
    void updateVisibility();
    void hideAll();

private:
    enum class Arrangement { Start, Middle, End };

    int pageNamedBy(const QString &text) const;
    void relabel(const QString &text);
    void setSlot(int index, const QString &text);

    Slots m_labels;
    QFont m_font;
    QString m_slot3StyleSheet;
    int m_pageCount = 0;
    int m_currentPage = 1;
};
