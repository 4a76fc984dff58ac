#pragma once
// A move of pixels inside a window's kept surface: what a clip view showed in `rect` (window
// base coordinates, whole pixels) moves by `delta`, so that only the strip it uncovers needs
// drawing. Waits in the window until its next frame.

#include "platform/foundation/NSGeometry.h"

class NSGraphicsContext;

class WindowScrollCopy {
  public:
    WindowScrollCopy(NSRect rect, NSPoint delta) : rect_(rect), delta_(delta) {}

    NSRect rect() const { return rect_; }
    NSPoint delta() const { return delta_; }
    /// The part of the rectangle that receives moved pixels.
    NSRect destination() const;
    /// The parts of the rectangle that receive none (at most two strips), to be drawn.
    void uncovered(NSRect& alongX, NSRect& alongY) const;
    /// Moves the pixels in `surface` (a bitmap context whose base coordinates have their
    /// origin at the bottom left, as windows draw into).
    void applyTo(NSGraphicsContext& surface) const;

  private:
    NSRect rect_;
    NSPoint delta_;
};
