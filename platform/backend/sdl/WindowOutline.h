#pragma once
// Which pixels of a shaped window are inside its outline, kept from frame to frame so that a
// frame that changed only some rectangles is checked there alone: the outline is given to the
// window system again only when a pixel crossed it or the size changed.

#include <cstdint>
#include <vector>

namespace platform::sdl {

class WindowOutline {
  public:
    /// A rectangle of pixels, from the top left.
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    /// The pixels of `area` moved by (dx, dy) within it (y down), as a scrolled list's are.
    struct Move {
        Rect area;
        int dx = 0, dy = 0;
    };

    /// Reads the inside pixels of `rects` of an ARGB32 image (native-endian, as Cairo and
    /// SDL's ARGB8888 keep it) and records them; true when one differs from what was recorded,
    /// or when the size is new (then the whole image is read).
    bool update(const unsigned char* argb, int width, int height, int stride,
                const std::vector<Rect>& rects);
    /// Moves what is recorded as the pixels were moved, so that they need not be read again
    /// (nothing before the first update). Rows wholly inside the outline (a scrolled list's
    /// rows, in any window whose outline lies at its edges) are not touched.
    void move(const Move& move);
    /// Forgets everything: the next update reads the whole image and answers true.
    void reset();

  private:
    int width_ = -1;
    int height_ = -1;
    std::vector<std::uint8_t> inside_;
    std::vector<int> outsideInRow_;  // the pixels of each row recorded outside the outline

    void recountRow(int y);
};

}  // namespace platform::sdl
