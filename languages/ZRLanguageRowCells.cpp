#include "languages/ZRLanguageRowCells.h"

#include "controls/rowcells/NewButton.h"
#include "controls/rowcells/RemoveButtonCell.h"
#include "languages/ZRLanguageTreeModel.h"
#include "removal/RemovalTreeCells.h"

ZRLanguageRowCells::ZRLanguageRowCells()
    : icons_([this](const NSImage* icon) { iconArrived(icon); }) {}

std::any ZRLanguageRowCells::objectValue(const NSTableColumn* column, const ZRTreeNode& node) {
    if (RemovalTreeCells::isColumn(column, "Name")) return std::any(node.title());
    if (RemovalTreeCells::isColumn(column, "Size"))
        return std::any(ZRLanguageTreeModel::sizeText(node));
    if (RemovalTreeCells::isColumn(column, "Count"))
        return std::any(ZRLanguageTreeModel::countText(node));
    return {};
}

void ZRLanguageRowCells::fill(NSOutlineView* outline, NSCell* cell, NSTableColumn* column,
                              const Ref<NSObject>& item, const WeakRef<NSObject>& owner) {
    auto* node = dynamic_cast<ZRTreeNode*>(item.get());
    if (!cell || !column || !node) return;
    const bool selected = RemovalTreeCells::isSelectedItem(outline, item);
    if (RemovalTreeCells::isColumn(column, "Name")) {
        auto* name = dynamic_cast<NewButton*>(cell);
        if (!name) return;
        const char* tick = ZRLanguageTreeModel::tickImage(node->selectState());
        // A bundle's icon is read on the workers; the row shows the generic one meanwhile.
        RemovalTreeCells::fillNameCell(
            name, owner, selected, tick, node->title(),
            icons_.imageToDraw(node->image(), NSImage::imageNamed("generic_app")));
        return;
    }
    if (RemovalTreeCells::isColumn(column, "uninstall")) {
        if (auto* trash = dynamic_cast<RemoveButtonCell*>(cell)) {
            trash->setDelegate(owner);
            trash->setIsIn(selected);
        }
        return;
    }
    if (RemovalTreeCells::isColumn(column, "Open")) {
        if (node->faterNode()) {
            cell->setImage(nullptr);
            return;
        }
        const bool open = outline && outline->isItemExpanded(item);
        cell->setImage(NSImage::imageNamed(open ? "arrow_w_open" : "arrow_w"));
        cell->setTarget(owner);
        cell->setAction(SEL("openOrClose"));
    }
}

void ZRLanguageRowCells::openOrCloseClickedRow(NSOutlineView* outline) {
    if (!outline) return;
    Ref<NSObject> item = outline->itemAtRow(outline->clickedRow());
    if (!item) return;
    if (outline->isItemExpanded(item))
        outline->collapseItem(item);
    else
        outline->expandItem(item);
}

void ZRLanguageRowCells::iconArrived(const NSImage* icon) {
    Ref<NSOutlineView> outline = outline_.lock();
    if (!outline) return;
    // Only visible rows can show it; the others pick it up when they are drawn.
    const NSRange rows = outline->rowsInRect(outline->visibleRect());
    for (std::size_t i = rows.location; i < rows.location + rows.length; ++i) {
        const long row = static_cast<long>(i);
        const Ref<NSObject> item = outline->itemAtRow(row);
        const auto* node = dynamic_cast<const ZRTreeNode*>(item.get());
        if (node && node->image().get() == icon)
            outline->setNeedsDisplayInRect(outline->rectOfRow(row));
    }
}
