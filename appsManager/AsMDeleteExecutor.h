#pragma once
// Deletes the items handed over by the review dialog, one after another on a background
// queue, and reports each outcome to its delegate.

#include <mutex>

#include "appsManager/AMAppItem.h"
#include "appsManager/AsMDeleteExecutorDelegate.h"
#include "platform/foundation/NSObject.h"
#include "removal/DeleteRun.h"

class AsMDeleteExecutor : public NSObject, public DeleteRun<AMAppItem> {
  public:
    /// No rights held, no list, no delegate. Always create through make(): queued work keeps
    /// the executor alive through a retained reference.
    static Ref<AsMDeleteExecutor> make() { return std::make_shared<AsMDeleteExecutor>(); }

    /// The delegate is not retained; it takes every success and every failure.
    void setDelegate(const WeakRef<AsMDeleteExecutorDelegate>& delegate);
    Ref<AsMDeleteExecutorDelegate> delegate() const;

  protected:
    std::shared_ptr<DeleteRun<AMAppItem>> retainedRun() override;
    void reportOutcome(const Ref<AMAppItem>& entry, bool removed) override;

  private:
    mutable std::mutex lock_;  // guards delegate_
    WeakRef<AsMDeleteExecutorDelegate> delegate_;
};
