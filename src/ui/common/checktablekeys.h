#pragma once

class QTableView;

// The keys of a check table act only on a row the user sees, the one last
// clicked: Space (and Select) on a row's label toggles the row's box, as a
// click on the label does (Qt's delegate toggles only a box that is the
// current cell); a click on a box makes it the current cell, as a click
// anywhere else does; Space on a current row the filter hides does nothing.
// The rule reads the view's model at each event, so a model put in later is
// served too. The filter goes with view.
void installCheckTableKeys(QTableView *view);
