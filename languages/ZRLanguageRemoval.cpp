#include "languages/ZRLanguageRemoval.h"

#include <utility>

#include "languages/RemoveLagEndWindowController.h"
#include "languages/ShowRemoveLagWindowController.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSWindow.h"
#include "platform/dispatch/Dispatch.h"

namespace {

// Centres `window` and runs it as the application's modal window until it stops.
void runModal(NSWindow* window) {
    if (!window) return;
    window->center();
    if (auto app = NSApplication::sharedApplication()) app->runModalForWindow(window);
}

}  // namespace

ZRLanguageRemoval::ZRLanguageRemoval(Reported reported) : state_(std::make_shared<State>()) {
    state_->reported = std::move(reported);
}

void ZRLanguageRemoval::confirm(RemovalSelection selection, const WeakRef<NSObject>& opener) {
    confirmation_ = ShowRemoveLagWindowController::make("ShowRemoveLagWindowController");
    confirmation_->setDelegate(
        std::dynamic_pointer_cast<ShowRemoveLagCleanDelegate>(opener.lock()));
    confirmation_->setAllRelaltedFiles(std::move(selection));
    confirmation_->doExpandItem();
    // Kept alive through its modal loop even if a later removal replaces it meanwhile.
    Ref<ShowRemoveLagWindowController> dialog = confirmation_;
    runModal(dialog->window());
}

void ZRLanguageRemoval::runEndDialog(int count, const WeakRef<NSObject>& opener) {
    endDialog_ = RemoveLagEndWindowController::make("RemoveLagEndWindowController");
    endDialog_->setDelegate(opener.lock());
    state_->run.begin(count, endDialog_);
    Ref<RemoveLagEndWindowController> dialog = endDialog_;
    runModal(dialog->window());
}

void ZRLanguageRemoval::report(const Ref<ZRTreeNode>& leaf, bool removed) {
    // Called on the executor's thread: only the leaf is taken along, the rest runs on the
    // main queue (inside the end dialog's modal loop).
    std::weak_ptr<State> weak = state_;
    dispatch_async(dispatch_get_main_queue(), [weak, leaf, removed] {
        std::shared_ptr<State> state = weak.lock();
        if (!state || !leaf) return;
        state->run.count(*leaf, removed);
        if (state->reported) state->reported(leaf, removed);
        state->run.advance(*leaf);
    });
}

void ZRLanguageRemoval::closeConfirmation() {
    if (confirmation_) confirmation_->clickedCancelBtn(nullptr);
}
