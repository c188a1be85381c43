#pragma once

class QDateEdit;

// Moves a date field to the month its calendar pop-up was turned to, keeping
// the day; a day the month lacks leaves the date as it was.
void moveDateEditToMonth(QDateEdit *edit, int year, int month);
