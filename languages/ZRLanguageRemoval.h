#pragma once
// The Languages screen's side of a removal: the confirmation dialog over the folders offered,
// the end dialog with its progress, and the tallies of the run that the folder reports move
// on. A report arrives on the delete executor's thread; on the main queue it is counted, then
// the screen brings its trees and views up to date, then the end dialog moves on.

#include <functional>
#include <memory>

#include "languages/RemovalSelectionEntry.h"
#include "languages/ZRTreeNode.h"
#include "platform/foundation/NSObject.h"
#include "removal/RemovalRun.h"

class RemoveLagEndWindowController;
class ShowRemoveLagWindowController;

class ZRLanguageRemoval {
  public:
    /// Told on the main queue of each reported folder, after it is counted and before the end
    /// dialog shows it; `removed` is false for a folder that stayed. Never after the removal
    /// is gone.
    using Reported = std::function<void(const Ref<ZRTreeNode>& leaf, bool removed)>;

    explicit ZRLanguageRemoval(Reported reported);
    ZRLanguageRemoval(const ZRLanguageRemoval&) = delete;
    ZRLanguageRemoval& operator=(const ZRLanguageRemoval&) = delete;

    /// Runs a new confirmation dialog for `selection` modally, telling `opener` (when it is a
    /// ShowRemoveLagCleanDelegate) of the removal it starts; returns when the dialog closes.
    void confirm(RemovalSelection selection, const WeakRef<NSObject>& opener);
    /// The removal of `count` folders started: the tallies start from nothing and a new end
    /// dialog, whose OK is told to `opener`, runs modally until it closes.
    void runEndDialog(int count, const WeakRef<NSObject>& opener);
    /// The outcome of `leaf`'s folder, from any thread: handled on the main queue.
    void report(const Ref<ZRTreeNode>& leaf, bool removed);
    /// Closes the confirmation dialog, if one was opened.
    void closeConfirmation();

    /// The dialogs of the running or last removal (nullptr before the first).
    const Ref<ShowRemoveLagWindowController>& confirmation() const { return confirmation_; }
    const Ref<RemoveLagEndWindowController>& endDialog() const { return endDialog_; }
    /// The tallies of the running or last removal.
    const RemovalRun& run() const { return state_->run; }

  private:
    // What the main-queue half of a report uses: a report handled after the removal is gone
    // finds nothing and is dropped.
    struct State {
        RemovalRun run;
        Reported reported;
    };

    std::shared_ptr<State> state_;
    Ref<ShowRemoveLagWindowController> confirmation_;
    Ref<RemoveLagEndWindowController> endDialog_;
};
