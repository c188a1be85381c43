#pragma once

class QPushButton;

// The program's style draws a dialog's default button (also a focused one)
// in bold, but a button's size hint is taken in its plain font: widens
// button, if need be, so its text shows whole in bold too.
void keepRoomForBoldText(QPushButton *button);
