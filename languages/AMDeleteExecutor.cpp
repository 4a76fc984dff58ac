#include "languages/AMDeleteExecutor.h"

void AMDeleteExecutor::setDelegate(const WeakRef<DeleteExecutorDelegate>& delegate) {
    std::lock_guard guard(lock_);
    delegate_ = delegate;
    failureDelegate_ = std::dynamic_pointer_cast<DeleteExecutorFailureDelegate>(delegate.lock());
}

Ref<DeleteExecutorDelegate> AMDeleteExecutor::delegate() const {
    std::lock_guard guard(lock_);
    return delegate_.lock();
}

std::shared_ptr<DeleteRun<ZRTreeNode>> AMDeleteExecutor::retainedRun() {
    return selfAs<AMDeleteExecutor>();
}

void AMDeleteExecutor::reportOutcome(const Ref<ZRTreeNode>& entry, bool removed) {
    if (removed) {
        if (auto target = delegate()) target->deleteRelatedFile(entry);
        return;
    }
    WeakRef<DeleteExecutorFailureDelegate> failure;
    {
        std::lock_guard guard(lock_);
        failure = failureDelegate_;
    }
    if (auto target = failure.lock()) target->deleteRelatedFileFail(entry);
}
