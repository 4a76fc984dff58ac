#include "appsManager/AMRelatedFilesWindowController.h"

#include <algorithm>

#include "appsManager/AMDisclosureArrowCell.h"
#include "appsManager/AsMDeleteExecutor.h"
#include "appsManager/UninstallProgressWindowController.h"
#include "controls/buttons/TextImageButton.h"
#include "controls/lists/MyNewOutlineView.h"
#include "controls/rowcells/NewButton.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSTableColumn.h"
#include "platform/appkit/NSWindow.h"
#include "removal/RemovalTreeCells.h"
#include "services/Palette.h"

namespace {

constexpr const char* kQuestion = "Do your want to uninstall the selected %@ application(s)?";

}  // namespace

// --- Opening --------------------------------------------------------------------------------

AMRelatedFilesWindowController::AMRelatedFilesWindowController()
    : RemovalTreeWindowController(kQuestion, "Uninstall") {}

std::size_t AMRelatedFilesWindowController::groupCount() const {
    return allRelaltedFiles_ ? allRelaltedFiles_->size() : 0;
}

void AMRelatedFilesWindowController::windowDidLoad() {
    RemovalTreeWindowController::windowDidLoad();

    // Everything starts ticked, group by group in order, but the user's own files: those are
    // listed for the user to tick deliberately.
    selectDeletePath_.clear();
    if (allRelaltedFiles_)
        for (const Ref<AMRelatedFilesGroup>& group : *allRelaltedFiles_)
            for (const Ref<AMAppItem>& record : group->records())
                if (!record->isUserFile()) selectDeletePath_.push_back(record);
    if (uninstallButton()) uninstallButton()->setButtonEnabled(!selectDeletePath_.empty());

    if (outlineView()) {
        if (allRelaltedFiles_ && !allRelaltedFiles_->empty()) outlineView()->reloadData();
        rows_.clear();
        outlineView()->setSelectCellBackgroundColorWithRow(0);
        if (Ref<NSObject> first = outlineView()->itemAtRow(0)) {
            outlineView()->expandItem(first);
            itemDidExpandOrCollapse();
        }
    }
    setNodeLabelStyle();
}

// --- Buttons --------------------------------------------------------------------------------

void AMRelatedFilesWindowController::clickedDeleteBtn(NSObject* sender) {
    closeWindow(sender);
    performSelectorAfterDelay(SEL("doRemove"), {}, 0.5);
}

void AMRelatedFilesWindowController::sohwSystemNode() {
    if (uninstallButton()) uninstallButton()->setButtonEnabled(false);
}

// --- Uninstalling ---------------------------------------------------------------------------

void AMRelatedFilesWindowController::doRemove() {
    // The Uninstall button is unusable with nothing ticked; a late call does nothing either.
    if (selectDeletePath_.empty()) return;
    if (!deleteExecutor_) {
        deleteExecutor_ = AsMDeleteExecutor::make();
        deleteExecutor_->setDelegate(selfAs<AMRelatedFilesWindowController>());
    }
    showProgress();
}

void AMRelatedFilesWindowController::prepareProgress() {
    auto dialog = UninstallProgressWindowController::make();
    dialog->setDelegate(self());
    run_.begin(static_cast<int>(selectDeletePath_.size()), dialog);
    if (NSWindow* w = dialog->window()) w->center();
}

void AMRelatedFilesWindowController::showProgress() {
    // Counters and the dialog exist before the first report can arrive.
    prepareProgress();
    Ref<UninstallProgressWindowController> dialog = uninstallPWC();
    if (deleteExecutor_) deleteExecutor_->executeDelete(selectDeletePath_);
    if (NSWindow* w = dialog->window())
        if (auto app = NSApplication::sharedApplication()) app->runModalForWindow(w);
}

Ref<UninstallProgressWindowController> AMRelatedFilesWindowController::uninstallPWC() const {
    return std::static_pointer_cast<UninstallProgressWindowController>(run_.dialog());
}

void AMRelatedFilesWindowController::deleteRelatedFile(const Ref<AMAppItem>& entry) {
    if (entry) run_.report(*entry, true);
}

void AMRelatedFilesWindowController::deleteRelatedFileFail(const Ref<AMAppItem>& entry) {
    if (entry) run_.report(*entry, false);
}

void AMRelatedFilesWindowController::uninstallEnd() {
    Ref<NSObject> keep = self();
    selectDeletePath_.clear();
    // The opener's list goes empty with it: the opener scans again or drops the row.
    if (allRelaltedFiles_) allRelaltedFiles_->clear();
    if (outlineView()) outlineView()->reloadData();
    if (Ref<RelatedFilesCleanDelegate> target = delegate()) target->completeCleanRelatedFiles();
    clickedCancelBtn(nullptr);
}

// --- Ticking --------------------------------------------------------------------------------

bool AMRelatedFilesWindowController::isTicked(const AMAppItem* record) const {
    return isTickedIn(selectDeletePath_, record);
}

long AMRelatedFilesWindowController::tickedCount(const AMRelatedFilesGroup& group) const {
    return tickedCountIn(selectDeletePath_, group.records());
}

Ref<AMRelatedFilesGroup> AMRelatedFilesWindowController::groupFor(const Ref<NSObject>& item) const {
    return std::dynamic_pointer_cast<AMRelatedFilesGroup>(item);
}

void AMRelatedFilesWindowController::selectRemoveLanguage() {
    if (!outlineView()) return;
    Ref<NSObject> object = outlineView()->itemAtRow(outlineView()->selectedRow());
    selectCell_ = object;
    if (Ref<AMRelatedFilesGroup> clicked = groupFor(object)) {
        // Only a group of the list counts; it is found by identity.
        if (allRelaltedFiles_ && std::find(allRelaltedFiles_->begin(), allRelaltedFiles_->end(),
                                           clicked) != allRelaltedFiles_->end())
            toggleGroupTicks(selectDeletePath_, clicked->records());
    } else if (auto record = std::dynamic_pointer_cast<AMAppItem>(object)) {
        toggleTick(selectDeletePath_, record);
    }
    ticksChanged(!selectDeletePath_.empty());
}

// --- Expanding and highlight ----------------------------------------------------------------

void AMRelatedFilesWindowController::openOrClose() {
    if (rows_.toggleClickedItem(outlineView().get())) itemDidExpandOrCollapse();
}

void AMRelatedFilesWindowController::itemDidExpandOrCollapse() {
    selectCell_ = nullptr;
    if (!rows_.rootArr().empty()) reloadCellBackgroundColor();
}

void AMRelatedFilesWindowController::reloadCellBackgroundColor() {
    rows_.collectGroupRows(outlineView().get(),
                           [this](const Ref<NSObject>& item) { return groupFor(item) != nullptr; });
}

// --- The tree -------------------------------------------------------------------------------

long AMRelatedFilesWindowController::numberOfChildrenOfItem(NSOutlineView* outline,
                                                            const Ref<NSObject>& item) {
    if (!item) return allRelaltedFiles_ ? static_cast<long>(allRelaltedFiles_->size()) : 0;
    Ref<AMRelatedFilesGroup> group = groupFor(item);
    if (!group) return 0;
    rows_.noteGroupRow(outline, item);
    return static_cast<long>(group->count());
}

Ref<NSObject> AMRelatedFilesWindowController::child(NSOutlineView*, long index,
                                                    const Ref<NSObject>& item) {
    if (!item) {
        if (!allRelaltedFiles_ || index < 0 ||
            index >= static_cast<long>(allRelaltedFiles_->size()))
            return nullptr;
        return (*allRelaltedFiles_)[static_cast<std::size_t>(index)];
    }
    if (Ref<AMRelatedFilesGroup> group = groupFor(item)) return group->recordAt(index);
    return nullptr;
}

bool AMRelatedFilesWindowController::isItemExpandable(NSOutlineView*, const Ref<NSObject>& item) {
    return groupFor(item) != nullptr;
}

std::any AMRelatedFilesWindowController::objectValueForTableColumn(NSOutlineView*,
                                                                   NSTableColumn* column,
                                                                   const Ref<NSObject>& item) {
    if (!item) return {};
    if (Ref<AMRelatedFilesGroup> group = groupFor(item)) {
        if (group->empty()) return {};
        if (RemovalTreeCells::isColumn(column, "Name")) return group->records().front()->name();
        return RemovalTreeCells::totalSizeText(group->records());
    }
    if (auto record = std::dynamic_pointer_cast<AMAppItem>(item)) {
        if (RemovalTreeCells::isColumn(column, "Name")) return record->name();
        if (RemovalTreeCells::isColumn(column, "Size")) return record->size();
    }
    return {};
}

void AMRelatedFilesWindowController::willDisplayCell(NSOutlineView* outline, NSCell* cell,
                                                     NSTableColumn* column,
                                                     const Ref<NSObject>& item) {
    if (!cell || !column) return;
    Ref<AMRelatedFilesGroup> group = groupFor(item);
    Ref<AMAppItem> shown = group ? (group->empty() ? nullptr : group->records().front())
                                 : std::dynamic_pointer_cast<AMAppItem>(item);

    if (RemovalTreeCells::isColumn(column, "Name")) {
        auto* name = dynamic_cast<NewButton*>(cell);
        if (!name) return;
        if (!shown) {
            // An empty group draws nothing: no sub-cells left from another row.
            name->setSelectImageCell(nullptr);
            name->setLabel(nullptr);
            name->setIconImageCell(nullptr);
            return;
        }
        const char* tick = group ? RemovalTreeCells::tickImageName(
                                       tickedCount(*group), static_cast<long>(group->count()))
                                 : (isTicked(shown.get()) ? "sel" : "unsel");
        RemovalTreeCells::fillNameCell(name, weak_from_this(),
                                       RemovalTreeCells::isSelectedItem(outline, item), tick,
                                       shown->name(), shown->image(), Palette::treeTextGrey());
        return;
    }
    if (RemovalTreeCells::isColumn(column, "open")) {
        RemovalTreeCells::fillArrowCell(cell, outline, item, group && shown, weak_from_this());
        return;
    }
    RemovalTreeCells::fillOtherCell(cell, column);
}

std::optional<std::string> AMRelatedFilesWindowController::toolTipForCell(NSOutlineView*, NSCell*,
                                                                          NSRect*, NSTableColumn*,
                                                                          const Ref<NSObject>& item,
                                                                          NSPoint) {
    if (auto record = std::dynamic_pointer_cast<AMAppItem>(item)) return record->path();
    return std::nullopt;
}

// --- Runtime --------------------------------------------------------------------------------

void AMRelatedFilesWindowController::registerClass() {
    RemovalTreeWindowController::registerClass();
    ClassRegistry::shared()
        .registerClass<AMRelatedFilesWindowController, RemovalTreeWindowController>(
            "AMRelatedFilesWindowController")
        .action("clickedDeleteBtn:", &AMRelatedFilesWindowController::clickedDeleteBtn)
        .action("doRemove", &AMRelatedFilesWindowController::doRemove)
        .action("showProgress", &AMRelatedFilesWindowController::showProgress)
        .action("uninstallEnd", &AMRelatedFilesWindowController::uninstallEnd)
        .action("selectRemoveLanguage", &AMRelatedFilesWindowController::selectRemoveLanguage)
        .action("openOrClose", &AMRelatedFilesWindowController::openOrClose)
        .action("reloadCellBackgroundColor",
                &AMRelatedFilesWindowController::reloadCellBackgroundColor)
        .action("sohwSystemNode", &AMRelatedFilesWindowController::sohwSystemNode);
}
