#pragma once

class QTimeEdit;
class QWidget;

// Lets a time edit take a whole time typed the way people write one, such as
// "8:30 AM", "10:00PM" or "22:00" over the selected field.
//
// Qt's own time edit edits one section at a time and takes only the shown
// form. Here, a printable key (or an input method's word) typed while the
// selection (or the cursor) sits at the start of the field begins an entry:
// the field shows exactly what is typed, Backspace takes the last character
// back, and Shift, AltGr and dead keys leave the entry going. Whenever the
// text reads as a time (see readTimeText) the edit takes it (timeChanged).
// Leaving the field, Tab, Return, arrows or a click end the entry. A text that
// does not read as a time, or one the field cannot hold (seconds in a field
// without them, a time outside its range), is refused: the field shows the
// time it had before the entry, a note beside it says so, and the key that
// ended the entry stays in the field. A key typed inside a later section
// keeps Qt's section editing.
void acceptTypedTimes(QTimeEdit *edit);

// The rule every dialog with time fields follows before it saves: ends the
// entry in each of window's time fields, as leaving it would, and returns
// false when one of them refused its text now or on the focus change that
// brought the user here (a click on OK, a shortcut). That field then gets the
// focus back, on its page, with its note; the dialog must not save. A second
// attempt saves the time the field kept, as a second Tab leaves it.
bool typedTimesAccepted(QWidget *window);
