#pragma once

// What a close request does to the main window. A station's window is closed
// only by an administrator, and only where no tray icon could bring a hidden
// window back.
enum class CloseDecision {
    Ignore,      // stays as it is
    HideToTray,  // hidden, check-in camera paused, event ignored
    Close,       // the window closes
};

constexpr CloseDecision decideClose(bool modalDialogOpen, bool trayIconVisible, bool adminLoggedIn)
{
    if (modalDialogOpen)
        return CloseDecision::Ignore;
    if (trayIconVisible)
        return CloseDecision::HideToTray;
    return adminLoggedIn ? CloseDecision::Close : CloseDecision::Ignore;
}
