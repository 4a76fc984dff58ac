#pragma once
// Tool tips: the text of the view, or of the table cell, that the pointer rests on, shown by
// the pointer once it has stood still on it for a moment. The application tells the manager
// every event before it dispatches it, and windows tell it when they hide and when views leave
// them; the tip goes on any move off its view or cell, on a press, a key or a scroll, and when
// its window hides. A move onto another view or cell with a tip while one shows switches at
// once. The rest is timed by a run-loop timer of the common modes, so that tips show inside
// modal loops too.

#include <optional>
#include <string>

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/Ref.h"

class NSEvent;
class NSObject;
class NSTimer;
class NSView;
class NSWindow;
class ToolTipWindow;

class ToolTipManager {
  public:
    /// How long the pointer rests before a tip shows, in seconds.
    static constexpr double kRestDelay = 1.0;

    /// The manager of the main thread (all tool-tip work happens there).
    static ToolTipManager& shared();

    /// The application is about to dispatch `event`: moves start, keep or end a tip; presses,
    /// keys and scrolls put it away.
    void applicationWillDispatch(const NSEvent& event);
    /// `window` hides, closes or goes away: a tip for one of its views goes with it.
    void windowDidHide(const NSWindow* window);
    /// `view` and its subviews leave their window or hide: a tip for one of them goes.
    void viewWillLeaveWindow(const NSView* view);

    /// The window showing a tip now, or nullptr.
    ToolTipWindow* visibleToolTipWindow() const;
    /// Hides the tip and forgets any rest in progress.
    void hide();

  private:
    /// What a tip would show: a view, the part of it the text belongs to, and the text.
    struct Target {
        WeakRef<NSObject> view;
        const NSView* identity = nullptr;
        NSRect area;  // window base coordinates
        std::string text;
        bool operator==(const Target& other) const {
            return identity == other.identity && area == other.area && text == other.text;
        }
    };
    ToolTipManager() = default;
    /// The deepest view under `location` (base coordinates of `window`) that has a tip there.
    static std::optional<Target> targetAt(NSWindow& window, NSPoint location);
    /// Whether tips may show for `window` now: visible, not the tip's own, not held back by
    /// a modal window.
    bool acceptsWindow(const NSWindow* window) const;
    void pointerMoved(NSWindow* window, NSPoint location);
    /// A press, key or scroll: the tip goes, and stays away until the pointer is on another.
    void dismiss();
    void startRest();
    void cancelRest();
    void restEnded();
    void show(NSWindow& window, const Target& target, NSPoint location);

    WeakRef<NSObject> window_;
    const NSWindow* windowIdentity_ = nullptr;
    NSPoint location_;
    std::optional<Target> target_;     // under the pointer: resting on it, or shown
    std::optional<Target> dismissed_;  // put away by a press, key or scroll
    Ref<NSTimer> restTimer_;
    Ref<ToolTipWindow> tipWindow_;  // while a tip shows
};
