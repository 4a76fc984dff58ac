#pragma once
// Deletes the localisation folders handed over by the language remover, one after another on a
// background queue, and reports each outcome to its delegate.

#include <mutex>

#include "languages/DeleteExecutorDelegate.h"
#include "languages/ZRTreeNode.h"
#include "platform/foundation/NSObject.h"
#include "removal/DeleteRun.h"

class AMDeleteExecutor : public NSObject, public DeleteRun<ZRTreeNode> {
  public:
    /// No rights held, no list, no delegate. Always create through make(): queued work keeps
    /// the executor alive through a retained reference.
    static Ref<AMDeleteExecutor> make() { return std::make_shared<AMDeleteExecutor>(); }

    /// The delegate is not retained; whether it also takes failures (adopts
    /// DeleteExecutorFailureDelegate) is noted here.
    void setDelegate(const WeakRef<DeleteExecutorDelegate>& delegate);
    Ref<DeleteExecutorDelegate> delegate() const;

  protected:
    std::shared_ptr<DeleteRun<ZRTreeNode>> retainedRun() override;
    void reportOutcome(const Ref<ZRTreeNode>& entry, bool removed) override;

  private:
    mutable std::mutex lock_;  // guards both delegate links
    WeakRef<DeleteExecutorDelegate> delegate_;
    WeakRef<DeleteExecutorFailureDelegate> failureDelegate_;
};
