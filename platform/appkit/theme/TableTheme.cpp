#include "platform/appkit/theme/TableTheme.h"

#include <algorithm>

#include "platform/graphics/NSBezierPath.h"
#include "platform/graphics/NSColor.h"
#include "platform/graphics/NSGraphics.h"
#include "platform/graphics/ThemeColors.h"

namespace platform::theme {

Ref<NSColor> tableBackgroundColor() {
    return makeColor(tableBackground);
}

Ref<NSColor> alternatingRowColor(bool odd) {
    return makeColor(odd ? tableOddRow : tableBackground);
}

Ref<NSColor> selectionHighlightColor(bool sourceList) {
    return makeColor(sourceList ? sourceListSelection : tableSelection);
}

Ref<NSColor> gridColor() {
    return makeColor(tableGrid);
}

Ref<NSColor> headerTextColor() {
    return makeColor(tableHeaderText);
}

void drawHeaderBackground(NSRect frame, bool highlighted) {
    makeColor(highlighted ? tableHeaderHighlighted : tableHeader)->setFill();
    NSRectFill(frame);
    makeColor(tableHeaderDivider)->setFill();
    NSRectFill(
        NSMakeRect(NSMaxX(frame) - 1, frame.origin.y + 3, 1, std::max(0.0, frame.size.height - 6)));
    NSRectFill(NSMakeRect(frame.origin.x, NSMaxY(frame) - 1, frame.size.width, 1));
}

void drawDisclosureTriangle(NSRect frame, bool expanded) {
    const double side = std::min({frame.size.width, frame.size.height, 9.0});
    if (side <= 0) return;
    const double cx = NSMidX(frame), cy = NSMidY(frame), h = side / 2;
    auto path = NSBezierPath::bezierPath();
    if (expanded) {  // pointing down (y grows downwards in lists)
        path->moveToPoint(NSMakePoint(cx - h, cy - h / 2));
        path->lineToPoint(NSMakePoint(cx + h, cy - h / 2));
        path->lineToPoint(NSMakePoint(cx, cy + h / 2 + 1));
    } else {
        path->moveToPoint(NSMakePoint(cx - h / 2, cy - h));
        path->lineToPoint(NSMakePoint(cx + h / 2 + 1, cy));
        path->lineToPoint(NSMakePoint(cx - h / 2, cy + h));
    }
    path->closePath();
    makeColor(disclosureTriangle)->setFill();
    path->fill();
}

}  // namespace platform::theme
