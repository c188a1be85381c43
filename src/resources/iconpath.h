#pragma once

#include <QString>

// Compiled-in pictures live under one resource folder; code names them by
// file name alone.
inline constexpr char iconResourceFolder[] = ":/timetracking/Resources/icon/";

// iconResourceFolder + fileName, e.g. iconPath("Brimost.png").
QString iconPath(const char *fileName);
