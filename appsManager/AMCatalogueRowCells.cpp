#include "appsManager/AMCatalogueRowCells.h"

#include <optional>
#include <string>

#include "controls/rowcells/ImageTextCell.h"
#include "controls/rowcells/RemoveButtonCell.h"
#include "platform/appkit/NSCell.h"
#include "platform/appkit/NSTableColumn.h"
#include "platform/graphics/NSImage.h"

AMCatalogueRowCells::AMCatalogueRowCells(const AMCatalogueModel& model)
    : model_(model),
      icons_([this](const NSImage* icon) { iconArrived(icon); },
             RowIconLoader::Drawing::AfterArrival) {}

void AMCatalogueRowCells::fill(NSCell* cell, const NSTableColumn* column, long row, bool chosen,
                               const WeakRef<NSObject>& owner) {
    const Ref<AMAppItem> item = model_.shownAt(row);
    if (!cell || !column || !item) return;
    const std::string& identifier = column->identifier();
    if (identifier == "CheckBox") {
        cell->setImage(NSImage::imageNamed(model_.isTicked(item.get()) ? "sel" : "unsel"));
    } else if (identifier == "appname") {
        if (auto* nameCell = dynamic_cast<ImageTextCell*>(cell)) {
            // Until its icon is read, the row draws without one.
            nameCell->setIconImage(icons_.imageToDraw(item->image(), nullptr));
            nameCell->setPrimaryTextKeyPath(item->name());
            const NSStringOpt& bundleID = item->bundleID();
            nameCell->setSecondaryTextKeyPath(bundleID && !bundleID->empty()
                                                  ? std::optional<std::string>(*bundleID)
                                                  : std::nullopt);
        }
    } else if (identifier == "uninstall") {
        if (auto* trash = dynamic_cast<RemoveButtonCell*>(cell)) {
            trash->setDelegate(owner);
            trash->setIsIn(chosen);
        }
    }
}

void AMCatalogueRowCells::iconArrived(const NSImage* icon) {
    Ref<NSTableView> table = table_.lock();
    if (!table) return;
    const long column = table->columnWithIdentifier("appname");
    if (column < 0) return;
    // Only visible rows can show it; the others pick it up when they are drawn.
    const NSRange rows = table->rowsInRect(table->visibleRect());
    const AMCatalogueModel::Items& shown = model_.shown();
    for (std::size_t i = rows.location; i < rows.location + rows.length && i < shown.size(); ++i)
        if (shown[i]->image().get() == icon)
            table->setNeedsDisplayInRect(table->frameOfCellAtColumn(column, static_cast<long>(i)));
}
