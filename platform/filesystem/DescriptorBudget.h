#pragma once
// The descriptors that the folder walks of this process hold at once: the folders a parallel walk
// keeps open while work beneath them goes on, and the open levels of every serial walk (alone or
// inside a parallel one). They share one process-wide budget, a quarter of the soft descriptor
// limit and at most 256, so that many walks at once on every worker leave the rest of the
// process its descriptors.

namespace platform::detail {

class DescriptorBudget {
  public:
    DescriptorBudget() = delete;

    /// The budget under the current soft limit (read afresh: it may have been lowered since).
    static long limit();
    /// Counts one more descriptor if the count stays within `limit`; false otherwise.
    static bool take(long limit);
    /// Counts one more descriptor whatever the budget: for the few that a walk needs to go on at
    /// all (the folder it works in and the one it enters).
    static void takeAnyway();
    /// Counts one descriptor less.
    static void give();
    /// Descriptors counted now.
    static long inUse();
};

}  // namespace platform::detail
