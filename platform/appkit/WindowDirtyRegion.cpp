#include "platform/appkit/WindowDirtyRegion.h"

#include <algorithm>

namespace {

double area(const NSRect& r) {
    return NSIsEmptyRect(r) ? 0 : r.size.width * r.size.height;
}

bool holds(const NSRect& outer, const NSRect& inner) {
    return NSMinX(inner) >= NSMinX(outer) && NSMinY(inner) >= NSMinY(outer) &&
           NSMaxX(inner) <= NSMaxX(outer) && NSMaxY(inner) <= NSMaxY(outer);
}

/// The pixels that a union of `a` and `b` would draw for neither.
double waste(const NSRect& a, const NSRect& b) {
    return area(NSUnionRect(a, b)) - area(a) - area(b) + area(NSIntersectionRect(a, b));
}

}  // namespace

void WindowDirtyRegion::add(NSRect rect) {
    rect = NSIntegralRect(rect);
    if (NSIsEmptyRect(rect)) return;
    for (const NSRect& r : rects_)
        if (holds(r, rect)) return;
    std::erase_if(rects_, [&](const NSRect& r) { return holds(rect, r); });
    // Neighbours that overlap or touch with little waste become one rectangle, so that a row
    // marked twice or a strip next to a strip stays a single one.
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        const NSRect other = rects_[i];
        if (waste(other, rect) * 4 <= area(other) + area(rect)) {
            rects_.erase(rects_.begin() + long(i));
            add(NSUnionRect(other, rect));
            return;
        }
    }
    if (rects_.size() >= kMaxRects) {
        auto least =
            std::min_element(rects_.begin(), rects_.end(), [&](const NSRect& a, const NSRect& b) {
                return area(NSUnionRect(a, rect)) - area(a) < area(NSUnionRect(b, rect)) - area(b);
            });
        const NSRect other = *least;
        rects_.erase(least);
        add(NSUnionRect(other, rect));
        return;
    }
    rects_.push_back(rect);
}

bool WindowDirtyRegion::contains(NSRect rect) const {
    if (NSIsEmptyRect(rect)) return true;
    return std::any_of(rects_.begin(), rects_.end(),
                       [&](const NSRect& r) { return holds(r, rect); });
}

bool WindowDirtyRegion::intersects(NSRect rect) const {
    return std::any_of(rects_.begin(), rects_.end(),
                       [&](const NSRect& r) { return NSIntersectsRect(r, rect); });
}

void WindowDirtyRegion::addMovedWithin(NSRect area, NSPoint delta) {
    std::vector<NSRect> moved;
    for (const NSRect& r : rects_) {
        const NSRect inside = NSIntersectionRect(r, area);
        if (NSIsEmptyRect(inside)) continue;
        moved.push_back(NSIntersectionRect(NSOffsetRect(inside, delta.x, delta.y), area));
    }
    for (const NSRect& r : moved)
        add(r);
}

void WindowDirtyRegion::clipTo(NSRect bounds) {
    std::vector<NSRect> kept;
    for (const NSRect& r : rects_) {
        const NSRect cut = NSIntersectionRect(r, bounds);
        if (!NSIsEmptyRect(cut)) kept.push_back(cut);
    }
    rects_ = std::move(kept);
}
