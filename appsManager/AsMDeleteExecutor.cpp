#include "appsManager/AsMDeleteExecutor.h"

#include "platform/dispatch/Dispatch.h"

void AsMDeleteExecutor::setDelegate(const WeakRef<AsMDeleteExecutorDelegate>& delegate) {
    std::lock_guard guard(lock_);
    delegate_ = delegate;
}

Ref<AsMDeleteExecutorDelegate> AsMDeleteExecutor::delegate() const {
    std::lock_guard guard(lock_);
    return delegate_.lock();
}

void AsMDeleteExecutor::executeDelete(const std::vector<Ref<AMAppItem>>& list) {
    {
        std::lock_guard guard(lock_);
        trashFiles_ = list;
    }
    auto self = selfAs<AsMDeleteExecutor>();
    dispatch_async(dispatch_get_global_queue(0, 0), [self, list] { self->removeList(list); });
}

void AsMDeleteExecutor::removeList(const std::vector<Ref<AMAppItem>>& list) {
    std::lock_guard running(engine_.listLock());
    // The whole list is known before rights are obtained: the helper removes these and no
    // others.
    std::vector<platform::FileEntryRecord> records;
    for (const auto& entry : list)
        if (auto record = entry->entryRecord()) records.push_back(std::move(*record));
    engine_.beginList(std::move(records));
    for (const auto& entry : list)
        removeTrahFile(entry);
    // Rights are held for one list only: the privileged helper ends with it.
    engine_.endList();
}

std::vector<Ref<AMAppItem>> AsMDeleteExecutor::trashFiles() const {
    std::lock_guard guard(lock_);
    return trashFiles_;
}

bool AsMDeleteExecutor::removeTrahFile(const Ref<AMAppItem>& entry) {
    return engine_.removeEntry(entry->path(), entry->entryRecord(), [&](bool removed) {
        auto target = delegate();
        if (!target) return;
        if (removed)
            target->deleteRelatedFile(entry);
        else
            target->deleteRelatedFileFail(entry);
    });
}
