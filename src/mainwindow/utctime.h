#pragma once

#include <ctime>

#include <QDateTime>

// A UTC QDateTime from the fields of a broken-down UTC time (milliseconds 0).
QDateTime utcTmToQDateTime(const struct tm &utc);
