// Catches an inner-shadow fill that paints outside its path, paints nothing, fills the path
// itself, casts its shadow along another edge or by another shift than its own, or leaves the
// shadow's offset or the context's clip changed afterwards.
#include "controls/kit/NSBezierPath+MCAdditions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/graphics/NSColor.h"
#include "platform/graphics/NSGraphicsContext.h"

namespace {

TEST(InnerShadow, FallsAlongTheInsideEdgeOnlyAndPutsTheOffsetBack) {
    const NSRect box = NSMakeRect(30, 30, 40, 40);
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "unflipped");
        auto context = NSGraphicsContext::contextWithBitmap(100, 100, flipped);
        NSGraphicsContext::setCurrentContext(context);
        NSShadow shadow;
        shadow.setShadowColor(NSColor::blackColor());
        shadow.setShadowBlurRadius(3);
        shadow.setShadowOffset(NSMakeSize(0, -1));
        fillWithInnerShadow(*NSBezierPath::bezierPathWithRect(box), shadow);
        EXPECT_EQ(shadow.shadowOffset(), NSMakeSize(0, -1));

        // The rectangle covers pixel rows and columns 30..69 in either orientation.
        int outside = 0, edge = 0;
        for (int x = 0; x < 100; ++x) {
            for (int y = 0; y < 100; ++y) {
                const bool inside = x >= 30 && x < 70 && y >= 30 && y < 70;
                const int alpha = context->pixelAt(x, y).a;
                if (!inside) outside = std::max(outside, alpha);
                if (inside && (x < 33 || x >= 67 || y < 33 || y >= 67))
                    edge = std::max(edge, alpha);
            }
        }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(edge, 100);
        EXPECT_EQ(context->pixelAt(50, 50).a, 0);  // the middle stays clear: no fill of its own

        // The state is restored: a later fill outside the path is not clipped away.
        NSColor::redColor()->setFill();
        NSBezierPath::fillRect(NSMakeRect(80, 80, 10, 10));
        EXPECT_EQ(context->pixelAt(85, flipped ? 85 : 14).a, 255);
        NSGraphicsContext::setCurrentContext(nullptr);
    }
}

TEST(InnerShadow, LiesAlongTheLowerInsideEdge) {
    // The offset moves the frame's shadow up by five points more than the shadow's own offset
    // asks: the lower inside edge is dark and the upper one clear, in either orientation.
    const NSRect box = NSMakeRect(30, 30, 40, 40);
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "unflipped");
        auto context = NSGraphicsContext::contextWithBitmap(100, 100, flipped);
        NSGraphicsContext::setCurrentContext(context);
        NSShadow shadow;
        shadow.setShadowColor(NSColor::blackColor());
        shadow.setShadowBlurRadius(3);
        shadow.setShadowOffset(NSMakeSize(0, -1));
        fillWithInnerShadow(*NSBezierPath::bezierPathWithRect(box), shadow);
        // Pixel rows count from the top of the bitmap; the box covers rows 30..69. Down the
        // middle column, the shadow's band is darkest at rows 67 and 68 alike: one row more or
        // less of shift moves that pair.
        auto alpha = [&](int row) { return int(context->pixelAt(50, row).a); };
        EXPECT_LT(alpha(30), 20) << "the upper inside edge stays nearly clear";
        EXPECT_GT(alpha(67), 100);
        EXPECT_NEAR(alpha(67), alpha(68), 1);
        EXPECT_GT(alpha(67), alpha(66) + 5);
        EXPECT_GT(alpha(68), alpha(69) + 5);
        EXPECT_EQ(alpha(50), 0);
        NSGraphicsContext::setCurrentContext(nullptr);
    }
}

}  // namespace
