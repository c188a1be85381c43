#pragma once

class QWidget;

// Cuts what ties the widgets of window to window itself: their signals'
// connections to its slots and its event filters on them. A dialog calls it
// first in its destructor. Qt hides a window still shown only after that
// destructor has deleted the form, and the focus leaving a field then (a
// time edit reports a time still being typed, a line edit its end) must
// reach nothing that reads the form.
void detachFormFrom(QWidget *window);
