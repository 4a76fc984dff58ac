#pragma once
// The content of a tool-tip window: the themed panel with its text, sized to fit the text
// wrapped at a readable width. It takes no clicks.

#include <string>

#include "platform/appkit/NSView.h"

class ToolTipView : public NSView {
  public:
    /// A view showing `text`, sized to fit it.
    static Ref<ToolTipView> make(const std::string& text);

    const std::string& text() const { return text_; }
    /// Shows `text` instead, resized to fit it.
    void setText(const std::string& text);

    bool isFlipped() const override { return true; }
    bool isOpaque() const override { return true; }
    /// Never the view under a click: a tool tip is not something to click on.
    NSView* hitTest(NSPoint /*point*/) override { return nullptr; }
    void drawRect(NSRect dirtyRect) override;

  private:
    std::string text_;
};
