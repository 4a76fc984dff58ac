#pragma once
// The order the sort pop-up's choices put a list's rows in: by name (the text's bytes) or by
// the size a size text stands for, ascending or descending, rows that compare the same keeping
// their order. Sort keys: 1 name, 2 size; directions: 1 ascending, 2 descending.

#include <algorithm>
#include <string>
#include <vector>

class SortOrder {
  public:
    /// Key 2 sorts by size, any other by name; direction 1 is ascending, any other descending.
    SortOrder(int type, int upDown) : bySize_(type == 2), ascending_(upDown == 1) {}

    /// -1, 0 or 1 as the row of `nameA` and `sizeA` comes before, with or after the other in
    /// ascending order.
    int compare(const std::string& nameA, const std::string& sizeA, const std::string& nameB,
                const std::string& sizeB) const;

    /// Sorts `rows` in this order, stably; `name` and `size` read a row's two texts.
    template <class Row, class Name, class Size>
    void sort(std::vector<Row>& rows, Name name, Size size) const {
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            return ascending_ ? compare(name(a), size(a), name(b), size(b)) < 0
                              : compare(name(b), size(b), name(a), size(a)) < 0;
        });
    }

  private:
    bool bySize_;
    bool ascending_;
};
