#include "appsManager/AsMDeleteExecutor.h"

void AsMDeleteExecutor::setDelegate(const WeakRef<AsMDeleteExecutorDelegate>& delegate) {
    std::lock_guard guard(lock_);
    delegate_ = delegate;
}

Ref<AsMDeleteExecutorDelegate> AsMDeleteExecutor::delegate() const {
    std::lock_guard guard(lock_);
    return delegate_.lock();
}

std::shared_ptr<DeleteRun<AMAppItem>> AsMDeleteExecutor::retainedRun() {
    return selfAs<AsMDeleteExecutor>();
}

void AsMDeleteExecutor::reportOutcome(const Ref<AMAppItem>& entry, bool removed) {
    auto target = delegate();
    if (!target) return;
    if (removed)
        target->deleteRelatedFile(entry);
    else
        target->deleteRelatedFileFail(entry);
}
