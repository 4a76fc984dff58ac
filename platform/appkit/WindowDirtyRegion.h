#pragma once
// The parts of a window that must be drawn again: whole-pixel rectangles in the window's base
// coordinates, kept few by merging close neighbours, and carried along when a clip view moves
// the pixels under them.

#include <cstddef>
#include <vector>

#include "platform/foundation/NSGeometry.h"

class WindowDirtyRegion {
  public:
    /// Past this many rectangles a new one is merged into the one it grows least.
    static constexpr std::size_t kMaxRects = 12;

    /// Adds `rect` rounded out to whole pixels; an empty one is ignored.
    void add(NSRect rect);
    void clear() { rects_.clear(); }
    bool isEmpty() const { return rects_.empty(); }
    const std::vector<NSRect>& rects() const { return rects_; }
    /// Whether one rectangle holds all of `rect`.
    bool contains(NSRect rect) const;
    /// Whether some rectangle meets `rect`.
    bool intersects(NSRect rect) const;
    /// For each rectangle meeting `area`, adds its part inside `area` moved by `delta` and cut
    /// to `area` (the pixels it stands for were moved there); the rectangles stay as well.
    void addMovedWithin(NSRect area, NSPoint delta);
    /// Cuts every rectangle to `bounds`, dropping those outside.
    void clipTo(NSRect bounds);

  private:
    std::vector<NSRect> rects_;
};
