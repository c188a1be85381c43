#pragma once

#include <QString>

class QDialog;
class QLabel;
class QPushButton;

// What the administrator's dialogs share about input: the red error line
// under the fields, the OK button that follows what the user has typed, and
// the key releases those rules run on.

// White on dark red, without the dialog's background picture.
extern const char *const errorLineStyleSheet;
// A cleared line shows neither text nor colour.
extern const char *const clearedErrorLineStyleSheet;

// Shows text in label in the error style.
void showErrorLine(QLabel *label, const QString &text);

// Empties label and takes its colour away; the label stays where it is.
void clearErrorLine(QLabel *label);

// Enables ok and makes it the default button exactly when enabled. With a
// cancel button, that one is the default while ok is disabled.
void setOkButtonEnabled(QPushButton *ok, bool enabled, QPushButton *cancel = nullptr);

// The dialogs' key rules run in their keyReleaseEvent, but a line edit, combo
// box, spin box or time edit keeps the key releases it gets. This hands every
// key release of those fields to the dialog as well; the field still handles
// it. Call once every field of the dialog exists.
void relayFieldKeyReleases(QDialog *dialog);
