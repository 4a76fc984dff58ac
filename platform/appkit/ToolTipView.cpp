#include "platform/appkit/ToolTipView.h"

#include "platform/appkit/theme/ToolTipTheme.h"

Ref<ToolTipView> ToolTipView::make(const std::string& text) {
    auto view = std::make_shared<ToolTipView>();
    view->initWithFrame(NSZeroRect);
    view->setText(text);
    return view;
}

void ToolTipView::setText(const std::string& text) {
    text_ = text;
    setFrameSize(platform::theme::toolTipSize(text_));
    setNeedsDisplay(true);
}

void ToolTipView::drawRect(NSRect) {
    platform::theme::drawToolTip(bounds(), text_);
}
