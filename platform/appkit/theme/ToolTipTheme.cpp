#include "platform/appkit/theme/ToolTipTheme.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/NSBezierPath.h"
#include "platform/graphics/NSColor.h"
#include "platform/graphics/NSFont.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/ThemeColors.h"

namespace platform::theme {

namespace {

NSAttributes textAttributes() {
    // The default paragraph style wraps at words, and inside a word longer than a line.
    return {{NSFontAttributeName, NSFont::systemFontOfSize(kToolTipFontSize)},
            {NSForegroundColorAttributeName, makeColor(toolTipText)}};
}

/// The wrapped text's size, in whole points.
NSSize textSize(const std::string& text) {
    NSRect box = ns::boundingRectWithSize(text, NSMakeSize(kToolTipMaxTextWidth, 0),
                                          NSStringDrawingUsesLineFragmentOrigin, textAttributes());
    return NSMakeSize(std::ceil(box.size.width), std::ceil(box.size.height));
}

}  // namespace

NSSize toolTipSize(const std::string& text) {
    NSSize size = textSize(text);
    return NSMakeSize(size.width + 2 * kToolTipHorizontalPadding,
                      size.height + 2 * kToolTipVerticalPadding);
}

void drawToolTip(NSRect bounds, const std::string& text) {
    makeColor(toolTipBackground)->setFill();
    NSBezierPath::fillRect(bounds);
    makeColor(toolTipOutline)->setStroke();
    auto outline = NSBezierPath::bezierPathWithRect(NSInsetRect(bounds, 0.5, 0.5));
    outline->setLineWidth(1);
    outline->stroke();
    // The text wraps at the width it was measured with, so its lines are the ones sized for.
    NSRect area = NSInsetRect(bounds, kToolTipHorizontalPadding, kToolTipVerticalPadding);
    area.size.width = std::max(area.size.width, textSize(text).width);
    ns::drawInRect(text, area, textAttributes());
}

}  // namespace platform::theme
