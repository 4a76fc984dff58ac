#include "platform/appkit/ToolTipManager.h"

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSEvent.h"
#include "platform/appkit/NSTableView.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/ToolTipWindow.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSTimer.h"

ToolTipManager& ToolTipManager::shared() {
    // Never destroyed: windows that go away at exit may still tell it.
    static auto* manager = new ToolTipManager;
    return *manager;
}

// --- Events ---------------------------------------------------------------------------------

void ToolTipManager::applicationWillDispatch(const NSEvent& event) {
    switch (event.type()) {
        case NSEventTypeMouseMoved:
            pointerMoved(event.window(), event.locationInWindow());
            return;
        case NSEventTypeLeftMouseDown:
        case NSEventTypeRightMouseDown:
        case NSEventTypeLeftMouseDragged:
        case NSEventTypeRightMouseDragged:
        case NSEventTypeScrollWheel:
        case NSEventTypeKeyDown:
            dismiss();
            return;
        default:
            return;
    }
}

void ToolTipManager::windowDidHide(const NSWindow* window) {
    if (window && window == windowIdentity_) hide();
}

void ToolTipManager::viewWillLeaveWindow(const NSView* view) {
    if (!target_ || !view) return;
    auto shown = std::static_pointer_cast<NSView>(target_->view.lock());
    if (!shown || shown->isDescendantOf(view)) hide();
}

ToolTipWindow* ToolTipManager::visibleToolTipWindow() const {
    return tipWindow_ && tipWindow_->isVisible() ? tipWindow_.get() : nullptr;
}

bool ToolTipManager::acceptsWindow(const NSWindow* window) const {
    if (!window || !window->isVisible() || window == tipWindow_.get()) return false;
    return !NSApp || !NSApp->isWindowBlockedByModal(window);
}

void ToolTipManager::pointerMoved(NSWindow* window, NSPoint location) {
    std::optional<Target> target;
    if (acceptsWindow(window)) target = targetAt(*window, location);
    if (!target) {
        hide();
        dismissed_.reset();
        return;
    }
    if (dismissed_ && *dismissed_ == *target) return;
    dismissed_.reset();
    if (visibleToolTipWindow()) {
        // A tip shows: it stays while the pointer stays on its view or cell, and another
        // view or cell with a tip takes it over at once.
        if (target_ && *target_ == *target) return;
        show(*window, *target, location);
        return;
    }
    // The pointer must stand still for the whole delay: every move starts it again (a report
    // of the same place is no move).
    if (restTimer_ && target_ && *target_ == *target && windowIdentity_ == window &&
        location_ == location)
        return;
    window_ = window->weak_from_this();
    windowIdentity_ = window;
    location_ = location;
    target_ = std::move(target);
    startRest();
}

void ToolTipManager::dismiss() {
    if (target_) dismissed_ = target_;
    hide();
}

// --- Resting and showing --------------------------------------------------------------------

void ToolTipManager::startRest() {
    cancelRest();
    restTimer_ = NSTimer::timerWithTimeInterval(kRestDelay, false, [this](NSTimer&) {
        restTimer_.reset();
        restEnded();
    });
    NSRunLoop::mainRunLoop().addTimer(restTimer_, NSRunLoopCommonModes);
}

void ToolTipManager::cancelRest() {
    if (restTimer_) restTimer_->invalidate();
    restTimer_.reset();
}

void ToolTipManager::restEnded() {
    auto window = std::static_pointer_cast<NSWindow>(window_.lock());
    // What lies under the pointer now: rows may have changed while it rested.
    std::optional<Target> target;
    if (window && acceptsWindow(window.get())) target = targetAt(*window, location_);
    if (!target) {
        hide();
        return;
    }
    show(*window, *target, location_);
}

void ToolTipManager::show(NSWindow& window, const Target& target, NSPoint location) {
    cancelRest();
    window_ = window.weak_from_this();
    windowIdentity_ = &window;
    location_ = location;
    target_ = target;
    if (!tipWindow_) tipWindow_ = ToolTipWindow::make();
    tipWindow_->showText(target.text, window.convertBaseToScreen(location));
}

void ToolTipManager::hide() {
    cancelRest();
    target_.reset();
    window_.reset();
    windowIdentity_ = nullptr;
    // The window goes with the tip, so that no window outlives the backend it was made on.
    if (Ref<ToolTipWindow> tip = std::move(tipWindow_)) tip->orderOut(nullptr);
}

// --- Finding the tip under the pointer ------------------------------------------------------

std::optional<ToolTipManager::Target> ToolTipManager::targetAt(NSWindow& window, NSPoint location) {
    NSView* frame = window.frameView();
    NSView* hit = frame ? frame->hitTest(location) : nullptr;
    for (NSView* view = hit; view; view = view->superview()) {
        Target target;
        if (auto* table = dynamic_cast<NSTableView*>(view)) {
            NSRect cell;
            if (auto tip = table->toolTipAtPoint(table->convertPoint(location, nullptr), &cell)) {
                target.text = std::move(*tip);
                target.area = table->convertRectToView(cell, nullptr);
            }
        }
        if (target.text.empty() && !view->toolTip().empty()) {
            target.text = view->toolTip();
            target.area = view->convertRectToView(view->bounds(), nullptr);
        }
        if (target.text.empty()) continue;
        target.view = view->weak_from_this();
        target.identity = view;
        return target;
    }
    return std::nullopt;
}
