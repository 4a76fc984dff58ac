#include "appsManager/AMAppsViewController.h"

#include "appsManager/AMAppsViewControllerDelegate.h"
#include "appsManager/AMCatalogueKind.h"
#include "appsManager/AMHeaderCheckBox.h"
#include "controls/lists/CustomTableView.h"
#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSCell.h"
#include "platform/appkit/NSTableColumn.h"
#include "platform/appkit/NSTableHeaderView.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSIndexSet.h"
#include "platform/graphics/NSImage.h"

namespace {

constexpr long kSizeColumn = 3;

// Applies `fn` to the delegate when it is alive and adopts the protocol.
template <class Fn>
void tell(const WeakRef<NSObject>& delegate, Fn fn) {
    Ref<NSObject> keep = delegate.lock();
    if (auto* receiver = dynamic_cast<AMAppsViewControllerDelegate*>(keep.get())) fn(*receiver);
}

// Hands the last reference to the main queue: a list (and its views) is freed on the main
// thread only, even when the main thread dropped it while a background block held it.
void releaseOnMainQueue(Ref<NSObject>&& object) {
    dispatch_async(dispatch_get_main_queue(),
                   [keep = std::move(object)]() mutable { keep.reset(); });
}

}  // namespace

Ref<AMAppsViewController> AMAppsViewController::make() {
    auto controller = std::make_shared<AMAppsViewController>();
    controller->initWithNibName("AMAppsViewController", NSBundle::mainBundle());
    return controller;
}

AMAppsViewController::AMAppsViewController()
    : sizes_([this](const Ref<AMAppItem>& item) { sizeArrived(item); }), cells_(model_) {}

AMAppsViewController::~AMAppsViewController() {
    // The table may outlive the list inside a view tree: it asks nothing of it any more.
    if (tableView_) {
        tableView_->setDelegate(nullptr);
        tableView_->setDataSource(nullptr);
    }
}

WeakRef<NSObject> AMAppsViewController::delegate() const {
    std::lock_guard<std::mutex> lock(delegateMutex_);
    return delegate_;
}

void AMAppsViewController::setDelegate(const WeakRef<NSObject>& delegate) {
    std::lock_guard<std::mutex> lock(delegateMutex_);
    delegate_ = delegate;
}

// --- Loading and scanning -------------------------------------------------------------------

void AMAppsViewController::awakeFromNib() {
    NSViewController::awakeFromNib();
    if (tableView_) {
        auto self = std::dynamic_pointer_cast<AMAppsViewController>(shared_from_this());
        tableView_->setDelegate(self);
        tableView_->setDataSource(self);
        if (NSTableColumn* column = tableView_->tableColumnWithIdentifier("CheckBox")) {
            column->dataCell()->setTarget(weak_from_this());
            column->dataCell()->setAction(SEL("selectUninstallApp"));
        }
        getLanguagsTableHeaderView();
        cells_.setTable(tableView_);
    }
    model_.clearTickedAndShown();
    getApplications();
}

void AMAppsViewController::getApplications() {
    model_.clear();
    reloadTable();
    changeSelectAllButtonState();
    // The header count is right from the start, even for a list without search folders.
    updateTableName();

    const unsigned generation = ++scanGeneration_;
    // Raised here already, so that no tick slips in before the block starts.
    setIsScan(true);
    WeakRef<NSObject> weak = weak_from_this();
    WeakRef<NSObject> receiver = delegate();
    // Once the last row has gone to the main queue, on whichever thread released it.
    AMScanDelivery::Finish end = [weak, receiver, generation] {
        tell(receiver, [](AMAppsViewControllerDelegate& d) { d.getAppEnd(); });
        tell(receiver, [](AMAppsViewControllerDelegate& d) { d.isSearchButtonEdit(true); });
        if (Ref<NSObject> strong = weak.lock()) {
            auto* list = static_cast<AMAppsViewController*>(strong.get());
            // A newer scan keeps the flag raised until it ends itself.
            if (list->scanGeneration_.load() == generation) list->setIsScan(false);
            releaseOnMainQueue(std::move(strong));
        }
    };
    auto delivery = AMScanDelivery::make(AMCatalogueKind::itemMaker(appsType_),
                                         flushFoundItems(generation), std::move(end));
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0),
                   [weak, receiver, folders = searchPaths_, type = appsType_, delivery] {
                       tell(receiver,
                            [](AMAppsViewControllerDelegate& d) { d.isSearchButtonEdit(false); });
                       // One walk over every search folder: a folder reached again, through a link
                       // or as another search folder, is not listed twice.
                       BundleFolderWalk walk = AMCatalogueKind::walk(type, delivery);
                       for (const std::string& folder : folders) {
                           if (weak.expired()) break;
                           walk.walk(folder);
                           delivery->endOfSearchFolder();
                       }
                       delivery->finish();
                   });
}

void AMAppsViewController::applicationsInPath(const std::string& folder) {
    auto delivery = AMScanDelivery::make(AMCatalogueKind::itemMaker(appsType_),
                                         flushFoundItems(scanGeneration_.load()), nullptr);
    AMCatalogueKind::walk(appsType_, delivery).walk(folder);
    delivery->finish();
}

AMScanDelivery::Deliver AMAppsViewController::flushFoundItems(unsigned generation) {
    return [weak = weak_from_this(), generation](AMScanDelivery::Rows rows) {
        dispatch_async(dispatch_get_main_queue(), [weak, rows = std::move(rows), generation] {
            if (auto self = std::dynamic_pointer_cast<AMAppsViewController>(weak.lock()))
                self->appendFoundItems(rows, generation);
        });
    };
}

void AMAppsViewController::appendFoundItems(const std::vector<Ref<AMAppItem>>& rows,
                                            unsigned generation) {
    if (scanGeneration_.load() != generation) return;  // a newer scan replaced these
    if (model_.append(rows)) reloadTable();
    // The header count follows every batch.
    updateTableName();
    changeSelectAllButtonState();
}

void AMAppsViewController::setTableName() {
    WeakRef<NSObject> weak = weak_from_this();
    dispatch_async(dispatch_get_main_queue(), [weak] {
        auto self = std::dynamic_pointer_cast<AMAppsViewController>(weak.lock());
        if (!self) return;
        self->updateTableName();
        self->changeSelectAllButtonState();
    });
}

void AMAppsViewController::updateTableName() {
    if (!tableView_) return;
    if (NSTableColumn* column = tableView_->tableColumnWithIdentifier("appname"))
        column->setTitle(ns::stringWithFormat("%@(Total:%d)",
                                              AMCatalogueKind::headerWord(appsType_),
                                              static_cast<int>(model_.shown().size())));
    tableView_->_setupHeaderCell();
}

// --- Ticks ----------------------------------------------------------------------------------

void AMAppsViewController::changeSelectAllButtonState() {
    const int ticked = static_cast<int>(model_.ticked().size());
    const float total = model_.tickedSpace();
    const std::string label = model_.tickSummary();
    if (selectAllBut_) selectAllBut_->setImage(NSImage::imageNamed(model_.tickImageName()));
    tell(delegate(),
         [&](AMAppsViewControllerDelegate& d) { d.changeUninstallState(ticked, total, label); });
}

void AMAppsViewController::selectAllButtonAction(NSObject*) {
    model_.toggleAll();
    reloadTable();
    changeSelectAllButtonState();
}

void AMAppsViewController::selectUninstallApp() {
    if (isScan() || !tableView_) return;
    if (!model_.toggleAt(tableView_->selectedRow())) return;
    reloadTable();
    changeSelectAllButtonState();
}

void AMAppsViewController::clickRemoveButtonAction(RemoveButtonCell*) {
    uninstallAppButtonAction();
}

void AMAppsViewController::uninstallAppButtonAction() {
    if (isScan()) return;
    tell(delegate(), [](AMAppsViewControllerDelegate& d) { d.searchRelatedFiles(nullptr); });
}

// --- Sorting and search ---------------------------------------------------------------------

void AMAppsViewController::sortByType(int type, int upDown) {
    model_.sort(type, upDown);
    reloadTable();
}

void AMAppsViewController::searchNameWithKey(const NSStringOpt& key) {
    if (!model_.search(key)) return;
    reloadTable();
    changeSelectAllButtonState();
}

void AMAppsViewController::removeShownItemAtIndex(long index) {
    model_.removeShownAt(index);
}

void AMAppsViewController::clearTickedAndShownItems() {
    model_.clearTickedAndShown();
}

// --- Header ---------------------------------------------------------------------------------

NSTableHeaderView* AMAppsViewController::getLanguagsTableHeaderView() {
    if (!tableView_) return nullptr;
    NSTableHeaderView* header = tableView_->headerView().get();
    if (!header) return nullptr;
    if (!selectAllBut_) selectAllBut_ = AMHeaderCheckBox::make(weak_from_this());
    if (selectAllBut_->superview() != header) header->addSubview(selectAllBut_);
    return header;
}

// --- Table ----------------------------------------------------------------------------------

void AMAppsViewController::reloadTable() {
    if (tableView_) tableView_->reloadData();
}

long AMAppsViewController::numberOfRowsInTableView(NSTableView*) {
    return static_cast<long>(model_.shown().size());
}

std::any AMAppsViewController::objectValueForTableColumn(NSTableView*, NSTableColumn* column,
                                                         long row) {
    const Ref<AMAppItem> item = model_.shownAt(row);
    if (!item || !column) return {};
    if (column->identifier() == "Size") return std::any(sizes_.sizeToShow(item));
    if (auto text = AMCatalogueModel::columnText(*item, column->identifier()))
        return std::any(*text);
    return {};
}

void AMAppsViewController::sizeArrived(const Ref<AMAppItem>& item) {
    // Its row is looked up now, since a search, a sort or a new scan may have moved it since
    // the computation started.
    if (!tableView_) return;
    const long row = model_.rowOf(item.get());
    if (row < 0) return;
    tableView_->reloadDataForRowIndexes(NSIndexSet::indexSetWithIndex(row),
                                        NSIndexSet::indexSetWithIndex(kSizeColumn));
}

void AMAppsViewController::willDisplayCell(NSTableView*, NSCell* cell, NSTableColumn* column,
                                           long row) {
    cells_.fill(cell, column, row, row == selectRow_, weak_from_this());
}

std::optional<bool> AMAppsViewController::shouldSelectTableColumn(NSTableView*, NSTableColumn*) {
    return false;
}

std::optional<bool> AMAppsViewController::shouldEditTableColumn(NSTableView*, NSTableColumn*,
                                                                long) {
    return false;
}

std::optional<bool> AMAppsViewController::shouldSelectRow(NSTableView*, long row) {
    selectRow_ = static_cast<int>(row);
    // The list marks the rows whose highlight changes.
    if (tableView_) tableView_->setRowNum(selectRow_);
    return true;
}

void AMAppsViewController::tableViewSelectionDidChange(const NSNotification&) {
    if (tableView_ && tableView_->selectedRow() < 0) selectRow_ = -1;
}

void AMAppsViewController::registerClass() {
    ClassRegistry::shared()
        .registerClass<AMAppsViewController, NSViewController>("AMAppsViewController")
        .outlet("tableView", &AMAppsViewController::setTableView)
        .method("selectUninstallApp", &AMAppsViewController::selectUninstallApp)
        .action("selectAllButtonAction:", &AMAppsViewController::selectAllButtonAction)
        .method("getApplications", &AMAppsViewController::getApplications)
        .method("uninstallAppButtonAction", &AMAppsViewController::uninstallAppButtonAction);
}
