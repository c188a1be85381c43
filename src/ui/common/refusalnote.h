#pragma once

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QVector>

// The note a refused entry leaves beside its field: a label over the field's
// window, shown until hide() or for five seconds (a tooltip would vanish with
// the very key release or focus change that refused the entry). It sits
// whole inside the window, in a free place beside the field, so it covers
// neither a control nor a label of the window. A window with no such place
// grows by a band at its bottom for the note while it shows when the field
// sits at that bottom; its controls stay where they were. Otherwise the note
// sits beside the field over as little as it can, and never over the field,
// the field being typed in, an error line, OK or Cancel.
//
// Clicks pass through the note to what lies under it, and the note gives way
// to a click or the focus going there. It shows only while its field shows
// and takes input: a field on a page put away, or disabled, takes its note
// with it.
class RefusalNote : public QLabel
{
public:
    // The window's one note, made on first use: a new refusal takes the
    // place of the last one.
    static RefusalNote *inWindowOf(QWidget *field);

    // Shows text beside field.
    void showFor(QWidget *field, const QString &text);
    // Hides the note when it is field's.
    void hideFor(const QWidget *field);
    // True while the note shows, and is field's.
    bool showsFor(const QWidget *field) const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit RefusalNote(QWidget *window);
    // Adds a band for a note of size under a window height high.
    QRect makeRoom(const QSize &size, int height);
    void giveRoomBack();
    // True when a press at globalPoint, or the focus going to widget, falls
    // on the note.
    bool under(const QPoint &globalPoint) const;
    bool under(const QWidget *widget) const;

    QPointer<QWidget> m_field;
    QTimer m_timer;
    int m_roomAdded = 0;
    int m_heightWithoutRoom = 0;
};

// Where a note of size goes in a window of windowSize: the place nearest to
// field, at most reach from it, that lies whole inside the window (with
// margin) and meets neither the field nor any of taken; a null QRect when
// there is none.
QRect freePlaceNear(const QRect &field, const QSize &size, const QSize &windowSize, const QVector<QRect> &taken,
                    int margin, int reach);

// The place right beside field (under, above, right, left) inside the
// window that covers the least of taken and none of kept; a null QRect when
// each of them meets the field or one of kept.
QRect placeBeside(const QRect &field, const QSize &size, const QSize &windowSize, const QVector<QRect> &taken,
                  int margin, const QVector<QRect> &kept = {});
