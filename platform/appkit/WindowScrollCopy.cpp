#include "platform/appkit/WindowScrollCopy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/NSGraphicsContext.h"
#include "platform/graphics/detail/CairoGraphics.h"

NSRect WindowScrollCopy::destination() const {
    return NSIntersectionRect(rect_, NSOffsetRect(rect_, delta_.x, delta_.y));
}

void WindowScrollCopy::uncovered(NSRect& alongX, NSRect& alongY) const {
    const NSRect r = rect_;
    const double dx = std::min(std::fabs(delta_.x), r.size.width);
    const double dy = std::min(std::fabs(delta_.y), r.size.height);
    // Content moving up uncovers the bottom; moving right uncovers the left.
    alongY = delta_.y > 0   ? NSMakeRect(NSMinX(r), NSMinY(r), r.size.width, dy)
             : delta_.y < 0 ? NSMakeRect(NSMinX(r), NSMaxY(r) - dy, r.size.width, dy)
                            : NSZeroRect;
    alongX = delta_.x > 0   ? NSMakeRect(NSMinX(r), NSMinY(r), dx, r.size.height)
             : delta_.x < 0 ? NSMakeRect(NSMaxX(r) - dx, NSMinY(r), dx, r.size.height)
                            : NSZeroRect;
}

void WindowScrollCopy::applyTo(NSGraphicsContext& surface) const {
    cairo_surface_t* target = cairo_get_target(platform::detail::cairoOf(surface));
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return;
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const int width = cairo_image_surface_get_width(target);
    const int height = cairo_image_surface_get_height(target);
    if (!data) return;
    const NSRect whole = NSMakeRect(0, 0, width, height);
    const NSRect to = NSIntersectionRect(destination(), whole);
    const NSRect from = NSIntersectionRect(NSOffsetRect(to, -delta_.x, -delta_.y), whole);
    if (NSIsEmptyRect(to) || NSIsEmptyRect(from) || from.size != to.size) return;
    // Rows count from the top in the bitmap, y from the bottom in base coordinates.
    const int w = int(std::lround(to.size.width));
    const int h = int(std::lround(to.size.height));
    const int toX = int(std::lround(NSMinX(to)));
    const int fromX = int(std::lround(NSMinX(from)));
    const int toTop = height - int(std::lround(NSMaxY(to)));
    const int fromTop = height - int(std::lround(NSMaxY(from)));
    auto row = [&](int top, int x) {
        return data + std::size_t(top) * stride + std::size_t(x) * 4;
    };
    // Rows are moved in the order that reads each one before it is overwritten.
    if (toTop > fromTop) {
        for (int i = h - 1; i >= 0; --i)
            std::memmove(row(toTop + i, toX), row(fromTop + i, fromX), std::size_t(w) * 4);
    } else {
        for (int i = 0; i < h; ++i)
            std::memmove(row(toTop + i, toX), row(fromTop + i, fromX), std::size_t(w) * 4);
    }
    cairo_surface_mark_dirty_rectangle(target, toX, toTop, w, h);
}
