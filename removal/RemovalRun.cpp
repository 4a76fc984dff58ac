#include "removal/RemovalRun.h"

#include "removal/AMPublicUtilities.h"
#include "removal/ProgressEndWindowController.h"

int RemovalRun::percentOf(const Tally& tally) {
    if (tally.all <= 0) return 0;
    return static_cast<int>(static_cast<long long>(tally.done) * 100 / tally.all);
}

void RemovalRun::begin(int count, const Ref<ProgressEndWindowController>& dialog) {
    std::lock_guard guard(lock_);
    tally_ = Tally{count, 0, 0};
    freedSpace_.reset();
    dialog_ = dialog;
}

void RemovalRun::count(const RemovalItem& item, bool removed) {
    // A file listed twice, or one inside a folder removed before it, frees its space once.
    if (removed)
        freedSpace_.addRemoved(item.path(), AMPublicUtilities::volSpaceFromString(item.size()));
    std::lock_guard guard(lock_);
    if (!removed) ++tally_.failed;
    ++tally_.done;
}

void RemovalRun::advance(const RemovalItem& item) {
    Ref<ProgressEndWindowController> dialog = this->dialog();
    const Tally now = tally();
    // No run was begun: there is nothing to show the report in.
    if (now.all <= 0 || !dialog) return;
    const int percent = percentOf(now);
    if (percent >= 100)
        dialog->changeLabel(AMPublicUtilities::convertVolSpace(freed()), now.failed);
    dialog->changeProgressValue(percent, item.path());
}

void RemovalRun::report(const RemovalItem& item, bool removed) {
    count(item, removed);
    advance(item);
}

Ref<ProgressEndWindowController> RemovalRun::dialog() const {
    std::lock_guard guard(lock_);
    return dialog_;
}

RemovalRun::Tally RemovalRun::tally() const {
    std::lock_guard guard(lock_);
    return tally_;
}

int RemovalRun::percent() const {
    return percentOf(tally());
}
