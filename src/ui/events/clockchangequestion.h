#pragma once

#include <QString>

class QWidget;

enum class ClockChangeAnswer {
    NotAsked, // the clock is not flagged, or the administrator agreed before
    Yes,
    No,
};

// Before events are entered by hand: while the system clock is flagged as
// changed and the administrator has not yet agreed to work despite it, asks
// with a Yes/No question box, No the default. The caller passes its own
// translated title and text.
ClockChangeAnswer askAboutClockChange(QWidget *parent, bool alreadyAccepted, const QString &title,
                                      const QString &text);
