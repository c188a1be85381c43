#pragma once

#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

// The exchange sort of the reports: for i from the first row and j from the
// row after it, rows i and j change places when after(row i, row j). Rows
// that compare equal may end in another order than they came, and that
// order is part of the result, so it is kept exactly. The sort runs on keys
// taken once per row (keys[k] belongs to rows[k]) and moves each row once at
// the end, rather than comparing and swapping whole rows n * n / 2 times.
template <class Row, class Key, class After>
void exchangeSortByKeys(std::vector<Row> &rows, std::vector<Key> keys, After after)
{
    const std::size_t n = rows.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t(0));
    bool moved = false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (after(keys[i], keys[j])) {
                std::swap(keys[i], keys[j]);
                std::swap(order[i], order[j]);
                moved = true;
            }
        }
    }
    if (!moved)
        return;
    std::vector<Row> sorted;
    sorted.reserve(n);
    for (const std::size_t k : order)
        sorted.push_back(std::move(rows[k]));
    rows.swap(sorted);
}
