#pragma once

class QWidget;

// Brings forward the tab or stacked page that holds widget, and the pages
// holding that one, so that a field a dialog points the user to shows.
void showPageOf(QWidget *widget);
