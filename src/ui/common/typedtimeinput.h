#pragma once

class QDateTimeEdit;
class QTimeEdit;
class QWidget;

// Lets a time edit take a whole time typed the way people write one, such as
// "8:30 AM", "10:00PM", "22:00" or a bare hour ("8", "5 PM"), over the field.
//
// The layer only adds forms; Qt's own section editing stays: digits typed
// into the selected section, the separator, Tab, the arrows, Up, Down and
// Backspace do what they do in a plain time edit. A whole time is an entry
// typed from the start of the field: over the whole selected text, or over
// the first section where Qt would refuse a key of it or where a separator
// follows a section that Qt left by itself ("8:30", where Qt would move from
// the minutes it went on to after the 8). The field then shows exactly what is
// typed, Backspace takes the last character back, and Shift, AltGr and dead
// keys leave the entry going. Whenever the text reads as a time (see
// readTimeText) the edit takes it (timeChanged). Leaving the field, Tab,
// Return, arrows or a click end the entry. A text that does not read as a
// time, or one the field cannot hold (seconds in a field without them, a time
// outside its range), is refused: the field shows the time it had before the
// entry, a note beside it says so, and the key that ended the entry stays in
// the field. A lone first letter of a day-half word left in Qt's AM/PM
// section ("06:15:00 P") is that half when the entry ends.
void acceptTypedTimes(QTimeEdit *edit);

// The same for a date edit (or a date-time edit that shows only a date),
// with whole dates written in the field's order of month, day and year
// ("06/01/2024", "6/1/2024"; see readDateText).
void acceptTypedDates(QDateTimeEdit *edit);

// True while a whole text typed over edit has not ended, and while its end
// sets the time the field keeps: a window that keeps what a change of the
// field's value tells (a time set by the user) waits for the entry's end,
// as a refused text puts the earlier value back.
bool typedEntryOpen(const QDateTimeEdit *edit);

// The rule every window with typed time or date fields follows before it
// saves or acts on them: ends the entry in each of window's fields, as leaving
// it would, and returns false when one of them holds a refusal the user has
// not seen: one now, one on the focus change of the very click or key that
// asks for the action (the click on OK that took the focus from the field),
// or one whose note never showed or went with its page or its disabled field
// before the input that made it was over. That field then gets the focus
// back, on its page, with its note; the window must not go on. A refusal
// whose note has shown stops nothing later: the action takes the value the
// field kept, as a second Tab leaves it. A field disabled at the time of the
// action stops nothing either, nor does one whose value was set anew.
bool typedTimesAccepted(QWidget *window);
