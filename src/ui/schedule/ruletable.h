#pragma once

#include <vector>

#include "core/roundingrule.h"

class QObject;
class QTableView;

// The rule tables of the shift editor: Time From, Time To, Rounded Time and
// the hidden ID, one row per rule. Rules not stored yet all have ID 0 and
// the table sorts, so each row also carries the index of its rule in the
// list it was filled from; edit and delete go by that index.
inline constexpr int ruleTableColumnCount = 4;

// Puts a new model over rules (a child of owner) on table and lays the
// table out: rows 25 high, the three times sharing the width, sorting on,
// the ID column hidden, the rows painted by the common delegate.
void fillRuleTable(QTableView *table, const std::vector<RoundingRule> &rules, QObject *owner);

// The list indexes of the selected rows, in selection order, each once.
std::vector<int> selectedRuleIndexes(const QTableView *table);

// The number of selected cells, the hidden column included: one whole row
// gives ruleTableColumnCount.
int selectedCellCount(const QTableView *table);
