#include "platform/appkit/theme/WindowTheme.h"

#include "platform/graphics/NSBezierPath.h"
#include "platform/graphics/NSColor.h"
#include "platform/graphics/NSFont.h"
#include "platform/graphics/NSGradient.h"
#include "platform/graphics/NSGraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/ThemeColors.h"

namespace platform::theme {

void drawTitleBar(NSGraphicsContext&, NSRect rect, const std::string& title, bool key) {
    auto gradient =
        NSGradient::initWithStartingColor(makeColor(key ? titleBarBottom : titleBarInactiveBottom),
                                          makeColor(key ? titleBarTop : titleBarInactiveTop));
    gradient->drawInRect(rect, 90);
    makeColor(titleBarEdge)->setFill();
    NSBezierPath::fillRect(NSMakeRect(rect.origin.x, rect.origin.y, rect.size.width, 1));
    if (title.empty()) return;
    NSAttributes attributes{
        {NSFontAttributeName, NSFont::systemFontOfSize(13)},
        {NSForegroundColorAttributeName, makeColor(key ? titleBarTitle : titleBarInactiveTitle)}};
    NSSize size = ns::sizeWithAttributes(title, attributes);
    NSPoint at{rect.origin.x + (rect.size.width - size.width) / 2,
               rect.origin.y + (rect.size.height - size.height) / 2};
    ns::drawAtPoint(title, at, attributes);
}

void drawWindowButton(NSGraphicsContext&, NSRect rect, int kind, bool active, bool hovered,
                      bool pressed, bool enabled) {
    static constexpr const ColorValue* colours[3] = {&closeButton, &minimiseButton, &zoomButton};
    int k = kind < 0 || kind > 2 ? 0 : kind;
    double shade = pressed ? 0.8 : 1.0;
    const ColorValue& colour = *colours[k];
    auto fill = (active || hovered) && enabled
                    ? NSColor::colorWithDeviceRed(colour.red * shade, colour.green * shade,
                                                  colour.blue * shade, colour.alpha)
                    : makeColor(windowButtonInactive);
    auto circle = NSBezierPath::bezierPathWithOvalInRect(NSInsetRect(rect, 0.5, 0.5));
    fill->setFill();
    circle->fill();
    makeColor(windowButtonEdge)->setStroke();
    circle->setLineWidth(1);
    circle->stroke();
    if (!hovered || !enabled) return;
    // The symbol of the button while the pointer is over the group.
    makeColor(windowButtonSymbol)->setStroke();
    auto mark = NSBezierPath::bezierPath();
    mark->setLineWidth(1.2);
    NSRect r = NSInsetRect(rect, rect.size.width * 0.3, rect.size.height * 0.3);
    switch (k) {
        case 0:
            mark->moveToPoint(NSMakePoint(NSMinX(r), NSMinY(r)));
            mark->lineToPoint(NSMakePoint(NSMaxX(r), NSMaxY(r)));
            mark->moveToPoint(NSMakePoint(NSMinX(r), NSMaxY(r)));
            mark->lineToPoint(NSMakePoint(NSMaxX(r), NSMinY(r)));
            break;
        case 1:
            mark->moveToPoint(NSMakePoint(NSMinX(r), NSMidY(r)));
            mark->lineToPoint(NSMakePoint(NSMaxX(r), NSMidY(r)));
            break;
        default:
            mark->moveToPoint(NSMakePoint(NSMidX(r), NSMinY(r)));
            mark->lineToPoint(NSMakePoint(NSMidX(r), NSMaxY(r)));
            mark->moveToPoint(NSMakePoint(NSMinX(r), NSMidY(r)));
            mark->lineToPoint(NSMakePoint(NSMaxX(r), NSMidY(r)));
            break;
    }
    mark->stroke();
}

}  // namespace platform::theme
