#pragma once

class QTableView;

// Space (and Select) on a row's label in a check table toggles the row's box,
// as a click on the label does; Qt's delegate toggles only a box that is the
// current cell. The rule reads the view's model at each key, so a model put
// in later is served too. The filter goes with view.
void installCheckTableKeys(QTableView *view);
