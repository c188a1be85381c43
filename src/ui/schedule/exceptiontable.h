#pragma once

#include <vector>

#include <QStringList>

#include "core/exception.h"

class QObject;
class QStandardItemModel;

// The absence-kind table of the exceptions page and the employee's absence
// calendar: ID, name, paid hours as "hh:mm" and the paid and work
// coefficients with two decimals, all as text cells (they sort as text).
// headers are the five translated captions.
QStandardItemModel *newExceptionTableModel(const std::vector<Exception> &kinds, const QStringList &headers,
                                           QObject *parent);
