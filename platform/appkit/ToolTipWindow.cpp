#include "platform/appkit/ToolTipWindow.h"

#include <algorithm>

#include "platform/appkit/NSScreen.h"
#include "platform/appkit/theme/ToolTipTheme.h"

namespace theme = platform::theme;

Ref<ToolTipWindow> ToolTipWindow::make() {
    auto window = std::make_shared<ToolTipWindow>();
    window->initWithContentRect(NSMakeRect(0, 0, 1, 1), NSWindowStyleMaskBorderless,
                                NSBackingStoreBuffered, false);
    window->setLevel(kToolTipWindowLevel);
    window->setIgnoresMouseEvents(true);
    window->setMovable(false);
    window->setHasShadow(false);
    window->view_ = ToolTipView::make("");
    window->setContentView(window->view_);
    return window;
}

void ToolTipWindow::showText(const std::string& text, NSPoint pointer) {
    view_->setText(text);
    setFrame(frameForSize(view_->frame().size, pointer, NSScreen::mainScreen()->visibleFrame()),
             false);
    orderFront(nullptr);
}

NSRect ToolTipWindow::frameForSize(NSSize size, NSPoint pointer, NSRect screen) {
    // A text too long for the screen is cut at its edges rather than run off it.
    size.width = std::min(size.width, screen.size.width);
    size.height = std::min(size.height, screen.size.height);
    double x = pointer.x + theme::kToolTipPointerOffsetX;
    x = std::max(std::min(x, NSMaxX(screen) - size.width), NSMinX(screen));
    double y = pointer.y - theme::kToolTipPointerOffsetY - size.height;
    if (y < NSMinY(screen)) y = pointer.y + theme::kToolTipGapAbovePointer;
    y = std::max(std::min(y, NSMaxY(screen) - size.height), NSMinY(screen));
    return NSMakeRect(x, y, size.width, size.height);
}
