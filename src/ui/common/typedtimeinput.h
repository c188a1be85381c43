#pragma once

class QTimeEdit;

// Lets a time edit take a whole time typed from its start, such as
// "10:00:00 PM" over a selected field, or "0830" after tabbing in.
//
// Qt's own time edit edits one section at a time: a separator or an AM/PM
// word typed over the selection garbles the text, and the time stays as it
// was. Here, a printable key (or an input method's word) typed while the
// selection (or the cursor) sits at the start of the field begins typing over
// it: each character takes the next place of the shown text, separators the
// user skips are filled in, and the rest of the old text stays behind the
// typed part. Shift, AltGr and dead keys leave the typing going. As soon as
// that reads as a time the edit takes it (timeChanged). Leaving the field,
// Tab, Return, arrows or a click end the typing. A text that does not read
// as a time is refused: the field shows the time it had before the typing,
// a note under it says so, and Tab or Return leave the cursor in the field.
// A key typed inside a later section keeps Qt's section editing.
void acceptTypedTimes(QTimeEdit *edit);
