#pragma once
// The window a tool tip shows in: borderless, above every other window, never key or main,
// deaf to the mouse, and placed below and to the right of the pointer on the screen.

#include <string>

#include "platform/appkit/NSWindow.h"
#include "platform/appkit/ToolTipView.h"

/// Above pop-up menus and modal dialogs, so that a tip is never covered.
inline constexpr NSWindowLevel kToolTipWindowLevel = NSPopUpMenuWindowLevel + 1;

class ToolTipWindow : public NSWindow {
  public:
    /// A hidden tool-tip window.
    static Ref<ToolTipWindow> make();

    /// Shows `text` for the pointer at `pointer` (screen coordinates), in front of every other
    /// window; a tip already showing changes its text and place at once.
    void showText(const std::string& text, NSPoint pointer);
    /// The text shown (or last shown).
    const std::string& text() const { return view_->text(); }

    /// Where a tip of `size` goes for the pointer at `pointer` on `screen`: its top-left below
    /// and to the right of the pointer; moved left as needed to end on the screen, and above
    /// the pointer when there is no room below it; no larger than the screen.
    static NSRect frameForSize(NSSize size, NSPoint pointer, NSRect screen);

    bool canBecomeKeyWindow() const override { return false; }
    bool canBecomeMainWindow() const override { return false; }
    bool isExcludedFromWindowsMenu() const override { return true; }

  private:
    Ref<ToolTipView> view_;
};
