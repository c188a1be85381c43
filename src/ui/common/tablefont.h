#pragma once

#include <QFont>

class QAbstractItemView;

// The tables' column widths were made for a narrow sans serif. The wider
// default sans serif of a Linux desktop cuts dates and times ("hh:mm:ss AP")
// at the narrowest widths; the condensed cut of the same family keeps them
// whole. Where it is not installed the font stays as it is.
QFont inTableFamily(QFont font);

// Gives the view's cells the condensed family. (Under the program's style
// sheet its headers keep the application's font.)
void useTableFamily(QAbstractItemView *view);
