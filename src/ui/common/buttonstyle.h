#pragma once

// The one push-button look of the program: white text on blue, lighter blue
// under the mouse, grey when disabled, a bold cyan-bordered default button.
// The application style sheet starts from it, so every push button agrees.
inline constexpr char blueButtonStyleSheet[] =
    "QPushButton{color: rgb(255, 255, 255);background-color:#4685D2;border-style: solid;border-width:1px;"
    "border-color:#4782c8;border-radius: 3px;border-image:none;image:none;padding:0px;min-height:26px;"
    "min-width:80px;}"
    "QPushButton:hover{color: rgb(255, 255, 255);background-color:#5f96d8;border-style: solid;border-width:1px;"
    "border-color:#4782c8;border-radius: 3px;border-image:none;image:none;padding:0px;}"
    "QPushButton:disabled{color: rgb(255, 255, 255);background-color:#a0a1a3;border-color:#8f8c8c;}"
    "QPushButton:default{border-style:solid;padding:0px;color:white;border-radius: 3px;min-width:80px;"
    "font-weight:bold;border:1px solid #23cffa;}";

static_assert(sizeof(blueButtonStyleSheet) - 1 == 635);

// The background picture of every message box.
inline constexpr char messageBoxBackgroundStyleSheet[] =
    "QMessageBox{border-image: url(:/timetracking/Resources/icon/bg_set_pass.png);}";
