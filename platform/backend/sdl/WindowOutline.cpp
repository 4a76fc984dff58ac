#include "platform/backend/sdl/WindowOutline.h"

#include <algorithm>
#include <cstring>

#include "platform/backend/sdl/WindowShapeMask.h"

namespace platform::sdl {

bool WindowOutline::update(const unsigned char* argb, int width, int height, int stride,
                           const std::vector<Rect>& rects) {
    if (!argb || width <= 0 || height <= 0) return false;
    bool changed = false;
    std::vector<Rect> read = rects;
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        inside_.assign(std::size_t(width) * std::size_t(height), 0);
        read.assign(1, Rect{0, 0, width, height});
        changed = true;
    }
    for (const Rect& r : read) {
        const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
        const int x1 = std::min(width, r.x + r.w), y1 = std::min(height, r.y + r.h);
        for (int y = y0; y < y1; ++y) {
            const unsigned char* row = argb + static_cast<long>(y) * stride;
            std::uint8_t* kept = inside_.data() + std::size_t(y) * std::size_t(width);
            for (int x = x0; x < x1; ++x) {
                std::uint32_t pixel;
                std::memcpy(&pixel, row + 4 * x, sizeof pixel);
                const std::uint8_t now = (pixel >> 24) >= WindowShapeMask::kAlphaCutoff ? 1 : 0;
                if (kept[x] == now) continue;
                kept[x] = now;
                changed = true;
            }
        }
    }
    return changed;
}

void WindowOutline::reset() {
    width_ = height_ = -1;
    inside_.clear();
}

}  // namespace platform::sdl
