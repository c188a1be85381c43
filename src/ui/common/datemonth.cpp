/*
 * QDate rejects day 31 in April, for example, so such a move sets nothing.
 */
#include "ui/common/datemonth.h"

#include <QDate>
#include <QDateEdit>

void moveDateEditToMonth(QDateEdit *edit, int year, int month)
{
    const QDate moved(year, month, edit->date().day());
    if (moved.isValid())
        edit->setDate(moved);
}
