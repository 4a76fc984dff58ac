#pragma once
// What a catalogue list holds, apart from its views: every item its scan found, the items
// shown after the name filter and the sort, and the user's ticks, always among the shown
// items. The tick itself is kept on each item too, so that a tick hidden by a search comes
// back when the item is shown again. Main thread only.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "appsManager/AMAppItem.h"
#include "platform/foundation/NSString.h"

class AMCatalogueModel {
  public:
    using Items = std::vector<Ref<AMAppItem>>;

    AMCatalogueModel();

    /// Every listed item, in the order the scan found it.
    const Items& all() const { return all_; }
    /// The shown items, one per row, after filtering and sorting.
    const Items& shown() const { return shown_; }
    /// The ticked items, a subset of the shown ones.
    const Items& ticked() const { return ticked_; }
    /// The last sort key (1 name, 2 size) and direction (1 ascending, 2 descending) asked for.
    int sortType() const { return sortType_; }
    int sortUpDown() const { return sortUpDown_; }

    /// The shown item of `row`; nullptr outside the shown items.
    Ref<AMAppItem> shownAt(long row) const;
    /// The row showing `item`; -1 when it is not shown.
    long rowOf(const AMAppItem* item) const;

    /// What `item`'s row shows in the column `identifier` ("appname", "version", "system" or
    /// "bundleID"); nullopt for the other columns.
    static std::optional<std::string> columnText(const AMAppItem& item,
                                                 const std::string& identifier);

    /// Empties all three lists (before a scan).
    void clear();
    /// Empties the ticked and shown lists; the full list stays.
    void clearTickedAndShown();
    /// Appends a batch found by the scan to the full and shown lists, Apple's own bundles
    /// (system ones and those of a "com.apple." identifier) left out. Whether any was added.
    bool append(const Items& rows);
    /// Drops the shown item at `index` from all three lists; an index outside the shown items
    /// changes nothing.
    void removeShownAt(long index);

    bool isTicked(const AMAppItem* item) const;
    /// The sum of the sizes the ticked items' size texts stand for.
    float tickedSpace() const;
    /// The header check box's image: "unsel" without ticks, "sel" with every shown item
    /// ticked, else "halfsel".
    const char* tickImageName() const;
    /// "Selected:  <ticked>/<shown>  (<ticked space>)", or " " without ticks.
    std::string tickSummary() const;
    /// Ticks every shown item, or none when all are ticked.
    void toggleAll();
    /// Ticks or unticks the shown item of `row`; false (nothing changed) outside the shown
    /// items.
    bool toggleAt(long row);

    /// Sorts the shown items by key `type` in direction `upDown`; the full and ticked lists
    /// keep their order.
    void sort(int type, int upDown);
    /// Shows, in scan order, the items whose name contains `key` (any case); nil, empty and
    /// "(null)" show all. The ticks are gathered again from the shown items. False, with
    /// nothing changed, while the full list is empty.
    bool search(const NSStringOpt& key);

  private:
    Items all_;
    Items shown_;
    Items ticked_;
    int sortType_ = 0;
    int sortUpDown_ = 0;
};
