#include "languages/ZRLanguagesViewController.h"

#include <cstdint>
#include <utility>

#include "controls/RFOverlayScrollView/RFOverlayScrollView.h"
#include "controls/buttons/TCImageButton.h"
#include "controls/lists/CustemOutlineView.h"
#include "controls/rowcells/NewButton.h"
#include "controls/rowcells/RemoveButtonCell.h"
#include "languages/RemoveLagEndWindowController.h"
#include "languages/ShowRemoveLagWindowController.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSButtonCell.h"
#include "platform/appkit/NSImageView.h"
#include "platform/appkit/NSSegmentedControl.h"
#include "platform/appkit/NSTableColumn.h"
#include "platform/appkit/NSTextField.h"
#include "platform/appkit/NSWindow.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/NSIndexSet.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/graphics/NSImage.h"
#include "removal/RemovalTreeCells.h"

namespace {

ZRTreeNode* nodeOf(const Ref<NSObject>& item) {
    return dynamic_cast<ZRTreeNode*>(item.get());
}

}  // namespace

ZRLanguagesViewController::ZRLanguagesViewController()
    : icons_([this](const NSImage* icon) { iconArrived(icon); }) {}

ZRLanguagesViewController::~ZRLanguagesViewController() {
    NSObject::cancelPreviousPerformRequestsWithTarget(this);
    sortPopUp_.drop();
}

void ZRLanguagesViewController::registerClass() {
    ClassRegistry::shared()
        .registerClass<ZRLanguagesViewController, NSViewController>("ZRLanguagesViewController")
        .outlet("segment", &ZRLanguagesViewController::setSegment)
        .outlet("outlineView", &ZRLanguagesViewController::setOutlineView)
        .outlet("loadProImageView", &ZRLanguagesViewController::setLoadProImageView)
        .outlet("outlineScrollView", &ZRLanguagesViewController::setOutlineScrollView)
        .outlet("selectAllBut", &ZRLanguagesViewController::setSelectAllBut)
        .outlet("sortByBut", &ZRLanguagesViewController::setSortByBut)
        .outlet("selectLabel", &ZRLanguagesViewController::setSelectLabel)
        .action("changeShowType:", &ZRLanguagesViewController::changeShowType)
        .action("selectAllButtonAction:", &ZRLanguagesViewController::selectAllButtonAction)
        .method("openOrClose", &ZRLanguagesViewController::openOrClose)
        .method("sortButtonAction", &ZRLanguagesViewController::sortButtonAction)
        .method("isHiddenWindow", &ZRLanguagesViewController::isHiddenWindow)
        .method("removeAllSelectLanguage", &ZRLanguagesViewController::removeAllSelectLanguage)
        .method("removeOneLanguage", &ZRLanguagesViewController::removeOneLanguage)
        .method("removelanguageEnd", &ZRLanguagesViewController::removelanguageEnd);
}

// --- Set-up ---------------------------------------------------------------------------------

void ZRLanguagesViewController::awakeFromNib() {
    NSViewController::awakeFromNib();
    NSView* root = view();
    if (!root) return;
    auto self = weak_from_this();
    if (segment_) segment_->setSelectedSegment(0);
    trees_.setShowsApplications(false);
    setHeaderTitles("        Languages", "Applications");
    trees_.clear();
    if (outlineView_) {
        outlineView_->setTarget(self);
        outlineView_->setDelegate(std::dynamic_pointer_cast<NSOutlineViewDelegate>(self.lock()));
        outlineView_->setDataSource(
            std::dynamic_pointer_cast<NSOutlineViewDataSource>(self.lock()));
        outlineView_->_setupHeaderCell();
    }

    removeButton_ = TCImageButton::make();
    removeButton_->setImageFromFileNormalName("btn_remove", "btn_remove_press", "btn_remove_hover",
                                              "btn_remove_disable");
    removeButton_->setFrame(NSMakeRect(642, 566, 138, 36));
    removeButton_->setEnabled(false);
    removeButton_->setTarget(self);
    removeButton_->setAction(SEL("removeAllSelectLanguage"));
    root->addSubview(removeButton_);

    if (selectAllBut_) {
        selectAllBut_->setTarget(self);
        selectAllBut_->setEnabled(true);
        selectAllBut_->setImageFromFileNormalName("btn_selall", "btn_selall_press",
                                                  "btn_selall_hover", "btn_selall_disable");
        selectAllBut_->setAction(SEL("selectAllButtonAction:"));
    }
    if (sortByBut_) {
        sortByBut_->setTarget(self);
        sortByBut_->setEnabled(true);
        sortByBut_->setImageFromFileNormalName("btn_sortby", "btn_sortby_press", "btn_sortby_hover",
                                               "btn_sortby_disable");
        sortByBut_->setAction(SEL("sortButtonAction"));
    }
}

void ZRLanguagesViewController::setHeaderTitles(const std::string& name, const std::string& count) {
    if (!outlineView_) return;
    if (NSTableColumn* column = outlineView_->tableColumnWithIdentifier("Name"))
        column->setTitle(name);
    if (NSTableColumn* column = outlineView_->tableColumnWithIdentifier("Count"))
        column->setTitle(count);
}

void ZRLanguagesViewController::loadData() {
    ++scans_;
    if (scanned_ || scanning_.load()) return;
    auto self = std::static_pointer_cast<ZRLanguagesViewController>(weak_from_this().lock());
    if (!self) return;
    if (segment_) segment_->setEnabled(false);
    if (outlineScrollView_) outlineScrollView_->setHidden(true);
    if (loadProImageView_) loadProImageView_->setHidden(false);
    scanning_ = true;
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [self]() mutable {
        self->scanner_ = LanguageScanner();
        self->enumerateLanguages(platformVolumePath("Applications"));
        self->buildLanguagesTree();
        // The controller is let go on the main thread, after its completion.
        dispatch_async(dispatch_get_main_queue(),
                       [self = std::move(self)] { self->scanCompleted(); });
    });
}

void ZRLanguagesViewController::scanCompleted() {
    trees_.install(scanner_.takeAppLanguages(), scanner_.takeLanguageApps());
    selectTreeNode_.reset();
    if (outlineView_) {
        outlineView_->reloadData();
        outlineView_->selectRowIndexes(NSIndexSet::indexSetWithIndex(0), false);
        selectTreeNode_ = std::dynamic_pointer_cast<ZRTreeNode>(outlineView_->itemAtRow(0));
    } else if (!shownRootList().empty()) {
        selectTreeNode_ = shownRootList().front();
    }
    setHeaderTitles(trees_.caption(false), ZRLanguageTreeModel::countTitle(false));
    if (outlineView_) outlineView_->_setupHeaderCell();
    if (loadProImageView_) loadProImageView_->setHidden(true);
    if (outlineScrollView_) outlineScrollView_->setHidden(false);
    if (segment_) segment_->setEnabled(true);
    scanned_ = true;
    scanning_ = false;
}

// --- The tree shown -------------------------------------------------------------------------

const ZRNodeList& ZRLanguagesViewController::shownRootList() const {
    return trees_.shown();
}

long ZRLanguagesViewController::numberOfChildrenOfItem(NSOutlineView*, const Ref<NSObject>& item) {
    const ZRTreeNode* node = nodeOf(item);
    return item && !node ? 0 : static_cast<long>(trees_.rowCount(node));
}

Ref<NSObject> ZRLanguagesViewController::child(NSOutlineView*, long index,
                                               const Ref<NSObject>& item) {
    const ZRTreeNode* node = nodeOf(item);
    if (index < 0 || (item && !node)) return nullptr;
    return trees_.rowAt(node, static_cast<std::size_t>(index));
}

bool ZRLanguagesViewController::isItemExpandable(NSOutlineView*, const Ref<NSObject>& item) {
    const ZRTreeNode* node = nodeOf(item);
    return node && !node->isLeaf();
}

std::any ZRLanguagesViewController::objectValueForTableColumn(NSOutlineView*, NSTableColumn* column,
                                                              const Ref<NSObject>& item) {
    const ZRTreeNode* node = nodeOf(item);
    if (!node || !column) return {};
    if (RemovalTreeCells::isColumn(column, "Name")) return std::any(node->title());
    if (RemovalTreeCells::isColumn(column, "Size"))
        return std::any(ZRLanguageTreeModel::sizeText(*node));
    if (RemovalTreeCells::isColumn(column, "Count"))
        return std::any(ZRLanguageTreeModel::countText(*node));
    return {};
}

void ZRLanguagesViewController::willDisplayCell(NSOutlineView* outline, NSCell* cell,
                                                NSTableColumn* column, const Ref<NSObject>& item) {
    ZRTreeNode* node = nodeOf(item);
    if (!cell || !column || !node) return;
    const bool selected = outline && outline->itemAtRow(outline->selectedRow()) == item;
    if (RemovalTreeCells::isColumn(column, "Name")) {
        auto* name = dynamic_cast<NewButton*>(cell);
        if (!name) return;
        const char* tick = ZRLanguageTreeModel::tickImage(node->selectState());
        // A bundle's icon is read on the workers; the row shows the generic one meanwhile.
        RemovalTreeCells::fillNameCell(
            name, weak_from_this(), selected, tick, node->title(),
            icons_.imageToDraw(node->image(), NSImage::imageNamed("generic_app")));
        return;
    }
    if (RemovalTreeCells::isColumn(column, "uninstall")) {
        if (auto* trash = dynamic_cast<RemoveButtonCell*>(cell)) {
            trash->setDelegate(weak_from_this());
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
        cell->setTarget(weak_from_this());
        cell->setAction(SEL("openOrClose"));
    }
}

void ZRLanguagesViewController::iconArrived(const NSImage* icon) {
    if (!outlineView_) return;
    // Only visible rows can show it; the others pick it up when they are drawn.
    const NSRange rows = outlineView_->rowsInRect(outlineView_->visibleRect());
    for (std::size_t i = rows.location; i < rows.location + rows.length; ++i) {
        const long row = static_cast<long>(i);
        const ZRTreeNode* node = nodeOf(outlineView_->itemAtRow(row));
        if (node && node->image().get() == icon)
            outlineView_->setNeedsDisplayInRect(outlineView_->rectOfRow(row));
    }
}

std::optional<bool> ZRLanguagesViewController::shouldSelectItem(NSOutlineView*,
                                                                const Ref<NSObject>& item) {
    selectTreeNode_ = std::dynamic_pointer_cast<ZRTreeNode>(item);
    selectCell_ = outlineView_ ? static_cast<int>(outlineView_->rowForItem(item)) : -1;
    NSLog("--selectCell-------------%d", selectCell_);
    // The outline marks the rows whose highlight changes.
    if (outlineView_) outlineView_->setRowNum(selectCell_);
    return true;
}

std::optional<bool> ZRLanguagesViewController::shouldEditTableColumn(NSOutlineView*, NSTableColumn*,
                                                                     const Ref<NSObject>&) {
    return false;
}

std::optional<bool> ZRLanguagesViewController::shouldSelectTableColumn(NSOutlineView*,
                                                                       NSTableColumn*) {
    return false;
}

void ZRLanguagesViewController::openOrClose() {
    if (!outlineView_) return;
    Ref<NSObject> item = outlineView_->itemAtRow(outlineView_->clickedRow());
    if (!item) return;
    if (outlineView_->isItemExpanded(item))
        outlineView_->collapseItem(item);
    else
        outlineView_->expandItem(item);
}

void ZRLanguagesViewController::changeShowType(NSObject*) {
    trees_.setShowsApplications(segment_ && segment_->selectedSegment() == 1);
    updateCaption();
    if (outlineView_) outlineView_->reloadData();
    removeLanguageButtonAction();
    if (outlineView_) outlineView_->_setupHeaderCell();
}

void ZRLanguagesViewController::updateCaption() {
    const bool byApplication = trees_.showsApplications();
    setHeaderTitles(trees_.caption(byApplication), ZRLanguageTreeModel::countTitle(byApplication));
}

// --- Ticks ----------------------------------------------------------------------------------

void ZRLanguagesViewController::clickButtonAction(NewButton*) {
    if (outlineView_)
        selectTreeNode_ = std::dynamic_pointer_cast<ZRTreeNode>(
            outlineView_->itemAtRow(outlineView_->selectedRow()));
    selectRemoveLanguage();
}

void ZRLanguagesViewController::selectRemoveLanguage() {
    Ref<ZRTreeNode> node = selectTreeNode();
    if (!node) return;
    const int state = ZRLanguageTreeModel::toggledState(*node);
    node->setSelectState(state);
    changeSelectFileNode(state);
    if (outlineView_) outlineView_->reloadData();
    removeLanguageButtonAction();
}

void ZRLanguagesViewController::changeSelectFileNode(int state) {
    if (Ref<ZRTreeNode> node = selectTreeNode()) ZRLanguageTreeModel::propagateTick(*node, state);
}

void ZRLanguagesViewController::removeLanguageButtonAction() {
    if (removeButton_) removeButton_->setEnabled(trees_.anyShownTicked());
}

void ZRLanguagesViewController::selectAllButtonAction(NSObject*) {
    const bool allTicked = trees_.toggleAllShown();
    if (removeButton_) removeButton_->setEnabled(!allTicked);
    if (outlineView_) outlineView_->reloadData();
}

// --- The sort pop-up ------------------------------------------------------------------------

void ZRLanguagesViewController::sortButtonAction() {
    sortPopUp_.open(mainWindow_, *this, shared_from_this());
}

void ZRLanguagesViewController::isHiddenWindow() {
    sortPopUp_.hideIfAway();
}

void ZRLanguagesViewController::mouseEixtView(bool exited) {
    sortPopUp_.pointerExited(exited);
}

void ZRLanguagesViewController::sortActionBy(std::int32_t type, std::int32_t upDown) {
    sortByType(type, upDown);
    sortPopUp_.choiceMade();
}

void ZRLanguagesViewController::sortByType(int type, int upDown) {
    trees_.sortShown(type, upDown);
    if (outlineView_) outlineView_->reloadData();
}

// --- Removal --------------------------------------------------------------------------------

void ZRLanguagesViewController::clickRemoveButtonAction(RemoveButtonCell*) {
    removeOneLanguage();
}

void ZRLanguagesViewController::removeOneLanguage() {
    RemovalSelection selection = ZRLanguageTreeModel::selectionOf(selectTreeNode());
    // A top node without folders has nothing to offer.
    if (selection.empty()) return;
    showRemoveLagAlertViewWith(std::move(selection));
}

void ZRLanguagesViewController::removeAllSelectLanguage() {
    RemovalSelection selection = trees_.shownSelection();
    // Nothing ticked (the button is unusable then): no dialog.
    if (selection.empty()) return;
    showRemoveLagAlertViewWith(std::move(selection));
}

void ZRLanguagesViewController::showRemoveLagAlertViewWith(RemovalSelection selection) {
    showRemoveLagWC_ = ShowRemoveLagWindowController::make("ShowRemoveLagWindowController");
    showRemoveLagWC_->setDelegate(
        std::dynamic_pointer_cast<ShowRemoveLagCleanDelegate>(weak_from_this().lock()));
    showRemoveLagWC_->setAllRelaltedFiles(std::move(selection));
    showRemoveLagWC_->doExpandItem();
    // Kept alive through its modal loop even if a later removal replaces it meanwhile.
    Ref<ShowRemoveLagWindowController> dialog = showRemoveLagWC_;
    if (NSWindow* w = dialog->window()) {
        w->center();
        if (auto app = NSApplication::sharedApplication()) app->runModalForWindow(w);
    }
}

void ZRLanguagesViewController::beginToRemoveSelectLagWithCount(int count) {
    removeLagWC_ = RemoveLagEndWindowController::make("RemoveLagEndWindowController");
    removeLagWC_->setDelegate(weak_from_this().lock());
    run_.begin(count, removeLagWC_);
    Ref<RemoveLagEndWindowController> dialog = removeLagWC_;
    if (NSWindow* w = dialog->window()) {
        w->center();
        if (auto app = NSApplication::sharedApplication()) app->runModalForWindow(w);
    }
}

void ZRLanguagesViewController::deleteRelatedFile(const Ref<ZRTreeNode>& entry) {
    folderReported(entry, true);
}

void ZRLanguagesViewController::deleteRelatedFileFail(const Ref<ZRTreeNode>& entry) {
    folderReported(entry, false);
}

void ZRLanguagesViewController::folderReported(const Ref<ZRTreeNode>& leaf, bool removed) {
    // Called on the executor's thread: only the leaf is taken along, the rest runs on the
    // main queue (inside the end dialog's modal loop).
    WeakRef<NSObject> weak = weak_from_this();
    dispatch_async(dispatch_get_main_queue(), [weak, leaf, removed] {
        auto self = std::dynamic_pointer_cast<ZRLanguagesViewController>(weak.lock());
        if (!self || !leaf) return;
        self->run_.count(*leaf, removed);
        // Only a folder reported removed leaves the trees; one that failed stays in both.
        if (removed) self->trees_.dropRemoved(leaf);
        self->progressStep(leaf);
    });
}

int ZRLanguagesViewController::removeObjWithTreeNode(const Ref<ZRTreeNode>& top,
                                                     const Ref<ZRTreeNode>& leaf) {
    return ZRLanguageTreeModel::removeObjWithTreeNode(top, leaf);
}

std::string ZRLanguagesViewController::getChiSizeWith(const KBNodeList& nodes) {
    return ZRLanguageTreeModel::getChiSizeWith(nodes);
}

void ZRLanguagesViewController::progressStep(const Ref<ZRTreeNode>& leaf) {
    if (outlineView_) {
        outlineView_->reloadData();
        outlineView_->setNeedsDisplay(true);
        outlineView_->deselectRow(selectCell_);
        // The rows moved up: neither the highlight nor the caption's total may point at what
        // is gone.
        outlineView_->setRowNum(-1);
        updateCaption();
        outlineView_->_setupHeaderCell();
    }
    selectTreeNode_.reset();
    removeLanguageButtonAction();
    run_.advance(*leaf);
}

void ZRLanguagesViewController::removelanguageEnd() {
    if (showRemoveLagWC_) showRemoveLagWC_->clickedCancelBtn(nullptr);
    removeLanguageButtonAction();
}

// --- Images ---------------------------------------------------------------------------------

Ref<NSImage> ZRLanguagesViewController::resizeImage(const Ref<NSImage>& image, NSSize size) {
    return image ? image->imageCroppedToFill(size) : NSImage::initWithSize(size);
}

// --- The scan -------------------------------------------------------------------------------

void ZRLanguagesViewController::enumerateLanguages(const std::string& folder) {
    scanner_.enumerateLanguages(folder);
}

Ref<ZRTreeNode> ZRLanguagesViewController::constructTreeNode(const std::string& path) {
    return LanguageScanner::constructTreeNode(path);
}

void ZRLanguagesViewController::buildLanguagesTree() {
    scanner_.buildLanguagesTree();
}
