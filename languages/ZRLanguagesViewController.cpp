#include "languages/ZRLanguagesViewController.h"

#include <cstdint>
#include <utility>

#include "controls/RFOverlayScrollView/RFOverlayScrollView.h"
#include "controls/lists/CustemOutlineView.h"
#include "languages/ZRLanguageButtons.h"
#include "platform/appkit/NSImageView.h"
#include "platform/appkit/NSSegmentedControl.h"
#include "platform/appkit/NSTableColumn.h"
#include "platform/appkit/NSTextField.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/NSIndexSet.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/graphics/NSImage.h"

namespace {

ZRTreeNode* nodeOf(const Ref<NSObject>& item) {
    return dynamic_cast<ZRTreeNode*>(item.get());
}

}  // namespace

ZRLanguagesViewController::ZRLanguagesViewController()
    : removal_(
          [this](const Ref<ZRTreeNode>& leaf, bool removed) { folderReported(leaf, removed); }) {}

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
        rowCells_.setOutline(outlineView_);
    }

    removeButton_ = ZRLanguageButtons::makeRemoveButton(self);
    root->addSubview(removeButton_);
    ZRLanguageButtons::setUp(selectAllBut_.get(), "btn_selall", "selectAllButtonAction:", self);
    ZRLanguageButtons::setUp(sortByBut_.get(), "btn_sortby", "sortButtonAction", self);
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
    return ZRLanguageRowCells::objectValue(column, *node);
}

void ZRLanguagesViewController::willDisplayCell(NSOutlineView* outline, NSCell* cell,
                                                NSTableColumn* column, const Ref<NSObject>& item) {
    rowCells_.fill(outline, cell, column, item, weak_from_this());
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
    ZRLanguageRowCells::openOrCloseClickedRow(outlineView_.get());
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
    removal_.confirm(std::move(selection), weak_from_this());
}

void ZRLanguagesViewController::beginToRemoveSelectLagWithCount(int count) {
    removal_.runEndDialog(count, weak_from_this());
}

void ZRLanguagesViewController::deleteRelatedFile(const Ref<ZRTreeNode>& entry) {
    removal_.report(entry, true);
}

void ZRLanguagesViewController::deleteRelatedFileFail(const Ref<ZRTreeNode>& entry) {
    removal_.report(entry, false);
}

void ZRLanguagesViewController::folderReported(const Ref<ZRTreeNode>& leaf, bool removed) {
    // Only a folder reported removed leaves the trees; one that failed stays in both.
    if (removed) trees_.dropRemoved(leaf);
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
}

void ZRLanguagesViewController::removelanguageEnd() {
    removal_.closeConfirmation();
    removeLanguageButtonAction();
}

// --- Images ---------------------------------------------------------------------------------

Ref<NSImage> ZRLanguagesViewController::resizeImage(const Ref<NSImage>& image, NSSize size) {
    return image ? image->imageCroppedToFill(size) : NSImage::initWithSize(size);
}
