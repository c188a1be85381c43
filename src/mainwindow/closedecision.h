#pragma once

// What a close request does to the main window. A station's window is closed
// only by an administrator, and only where no tray icon could bring a hidden
// window back. The program's own quit closes it: Qt closes every window as
// the program ends, and hiding then would only tell the user, wrongly, that
// the program keeps running in the tray.
enum class CloseDecision {
    Ignore,      // stays as it is
    HideToTray,  // hidden, check-in camera paused, event ignored
    Close,       // the window closes
};

constexpr CloseDecision decideClose(bool modalDialogOpen, bool trayIconVisible, bool adminLoggedIn,
                                   bool quitting = false)
{
    if (quitting)
        return CloseDecision::Close;
    if (modalDialogOpen)
        return CloseDecision::Ignore;
    if (trayIconVisible)
        return CloseDecision::HideToTray;
    return adminLoggedIn ? CloseDecision::Close : CloseDecision::Ignore;
}
