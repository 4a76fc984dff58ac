#pragma once
// The cells of a catalogue list's rows: the check box's tick, the name column's icon, name and
// bundle identifier, and the trash button of the row the user chose. A row draws no icon until
// the workers have read it; the visible rows that show it are redrawn when it arrives.

#include "appsManager/AMCatalogueModel.h"
#include "platform/appkit/NSTableView.h"
#include "platform/foundation/NSObject.h"
#include "removal/RowIconLoader.h"

class NSCell;
class NSTableColumn;

class AMCatalogueRowCells {
  public:
    /// Cells of the shown rows of `model`, which must outlive them.
    explicit AMCatalogueRowCells(const AMCatalogueModel& model);
    AMCatalogueRowCells(const AMCatalogueRowCells&) = delete;
    AMCatalogueRowCells& operator=(const AMCatalogueRowCells&) = delete;

    /// The table whose visible rows are redrawn as their icons arrive; not retained.
    void setTable(const WeakRef<NSTableView>& table) { table_ = table; }

    /// Fills `cell` of `column` for `row`; the trash button shows on the chosen row
    /// (`chosen`) and tells `owner` of its click.
    void fill(NSCell* cell, const NSTableColumn* column, long row, bool chosen,
              const WeakRef<NSObject>& owner);

  private:
    /// Redraws the name cells of the visible rows that show `icon`, now read.
    void iconArrived(const NSImage* icon);

    const AMCatalogueModel& model_;
    WeakRef<NSTableView> table_;
    RowIconLoader icons_;
};
