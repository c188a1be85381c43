#pragma once

#include <vector>

#include <QStringList>

#include "core/shift.h"

class QObject;
class QStandardItemModel;

// The shift table of the shifts page and the shift calendar: ID (the whole
// Shift also under Qt::UserRole), name, before, from, to, after as times,
// break and round in minutes. headers are the eight translated captions.
QStandardItemModel *newShiftTableModel(const std::vector<Shift> &shifts, const QStringList &headers,
                                       QObject *parent);
