#pragma once
// The tallies of one removal and the progress dialog they drive: how many items the run
// removes, how many have been reported (failures count as done steps, so the bar reaches its
// end whatever the outcomes), how many failed and the space freed. Each report moves the bar
// to the new percent and, at 100, sets the end sentence first. Safe to call from any thread;
// the dialog decides on which thread its panels change.

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/foundation/NSObject.h"
#include "removal/AMFreedSpace.h"
#include "removal/RemovalItem.h"

class ProgressEndWindowController;

class RemovalRun {
  public:
    /// Starts a run of `count` items shown in `dialog`: every tally is 0 again.
    void begin(int count, const Ref<ProgressEndWindowController>& dialog);

    /// Counts the outcome of `item`: a removed item frees its space (a path once), a failed
    /// one adds to the failures; either is one more step done.
    void count(const RemovalItem& item, bool removed);
    /// Moves the dialog to the percent done, showing `item`'s path; at 100 or more the end
    /// sentence comes first. Nothing before a run with items and a dialog has begun.
    void advance(const RemovalItem& item);
    /// count, then advance.
    void report(const RemovalItem& item, bool removed);

    /// The dialog of the run (nullptr before the first).
    Ref<ProgressEndWindowController> dialog() const;
    /// Items the run removes.
    int allCount() const { return tally().all; }
    /// Items reported so far, removed or not.
    int doneCount() const { return tally().done; }
    /// Items reported as not removed.
    int failedCount() const { return tally().failed; }
    /// Bytes freed so far: each path reported removed counts once.
    std::uint64_t freed() const { return freedSpace_.total(); }
    /// Steps done in percent of the run (0 without items).
    int percent() const;

  private:
    struct Tally {
        int all = 0;
        int done = 0;
        int failed = 0;
    };
    /// The counts, read together.
    Tally tally() const;
    static int percentOf(const Tally& tally);

    mutable std::mutex lock_;  // guards tally_ and dialog_
    Tally tally_;
    AMFreedSpace freedSpace_;
    Ref<ProgressEndWindowController> dialog_;
};
