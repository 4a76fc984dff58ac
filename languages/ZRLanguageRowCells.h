#pragma once
// The cells of the Languages outline's rows: what each column shows, the name column's tick,
// bundle icon and title, the trash button, and the arrow that opens or closes a top node. A
// bundle's icon is read on the workers; its rows show the generic one meanwhile and are redrawn
// when it arrives.

#include <any>

#include "languages/ZRTreeNode.h"
#include "platform/appkit/NSOutlineView.h"
#include "platform/foundation/NSObject.h"
#include "removal/RowIconLoader.h"

class NSCell;
class NSTableColumn;

class ZRLanguageRowCells {
  public:
    ZRLanguageRowCells();
    ZRLanguageRowCells(const ZRLanguageRowCells&) = delete;
    ZRLanguageRowCells& operator=(const ZRLanguageRowCells&) = delete;

    /// The outline whose visible rows are redrawn as their icons arrive; not retained.
    void setOutline(const WeakRef<NSOutlineView>& outline) { outline_ = outline; }

    /// What `node`'s row shows in `column`: its title, size text or count text.
    static std::any objectValue(const NSTableColumn* column, const ZRTreeNode& node);
    /// Fills `cell` of `column` for the row of `item` (a ZRTreeNode) in `outline`: ticks, trash
    /// clicks and arrow clicks ("openOrClose") go to `owner`.
    void fill(NSOutlineView* outline, NSCell* cell, NSTableColumn* column,
              const Ref<NSObject>& item, const WeakRef<NSObject>& owner);

    /// The arrow's click: the item of `outline`'s clicked row opens or closes.
    static void openOrCloseClickedRow(NSOutlineView* outline);

  private:
    /// Redraws the visible rows that show `icon`, now read.
    void iconArrived(const NSImage* icon);

    WeakRef<NSOutlineView> outline_;
    RowIconLoader icons_;
};
