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
        outsideInRow_.assign(std::size_t(height), width);
        read.assign(1, Rect{0, 0, width, height});
        changed = true;
    }
    std::vector<std::uint8_t> now;
    for (const Rect& r : read) {
        const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
        const int x1 = std::min(width, r.x + r.w), y1 = std::min(height, r.y + r.h);
        if (x1 <= x0) continue;
        now.resize(std::size_t(x1 - x0));
        for (int y = y0; y < y1; ++y) {
            // A whole row segment at once (the loop vectorises), compared with what was kept.
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                argb + static_cast<long>(y) * stride + 4L * x0);
            std::uint8_t all = 1;
            for (int i = 0; i < x1 - x0; ++i) {
                now[std::size_t(i)] = (row[i] >> 24) >= WindowShapeMask::kAlphaCutoff ? 1 : 0;
                all &= now[std::size_t(i)];
            }
            // A row recorded wholly inside that is still inside here is left untouched.
            if (all && outsideInRow_[std::size_t(y)] == 0) continue;
            std::uint8_t* kept = inside_.data() + std::size_t(y) * std::size_t(width) + x0;
            if (std::memcmp(kept, now.data(), now.size()) == 0) continue;
            std::memcpy(kept, now.data(), now.size());
            recountRow(y);
            changed = true;
        }
    }
    return changed;
}

void WindowOutline::move(const Move& m) {
    if (width_ <= 0 || height_ <= 0) return;
    const int x0 = std::max(0, m.area.x), y0 = std::max(0, m.area.y);
    const int x1 = std::min(width_, m.area.x + m.area.w);
    const int y1 = std::min(height_, m.area.y + m.area.h);
    // The destination: the area moved, cut to the area; the source lies (dx, dy) before it.
    const int toX0 = std::max(x0, x0 + m.dx), toX1 = std::min(x1, x1 + m.dx);
    const int toY0 = std::max(y0, y0 + m.dy), toY1 = std::min(y1, y1 + m.dy);
    if (toX1 <= toX0 || toY1 <= toY0) return;
    if (std::all_of(outsideInRow_.begin() + y0, outsideInRow_.begin() + y1,
                    [](int outside) { return outside == 0; }))
        return;  // inside moved onto inside
    const std::size_t length = std::size_t(toX1 - toX0);
    auto at = [&](int x, int y) { return inside_.data() + std::size_t(y) * width_ + x; };
    if (m.dy > 0) {
        for (int y = toY1 - 1; y >= toY0; --y)
            std::memmove(at(toX0, y), at(toX0 - m.dx, y - m.dy), length);
    } else {
        for (int y = toY0; y < toY1; ++y)
            std::memmove(at(toX0, y), at(toX0 - m.dx, y - m.dy), length);
    }
    for (int y = toY0; y < toY1; ++y)
        recountRow(y);
}

void WindowOutline::recountRow(int y) {
    const std::uint8_t* row = inside_.data() + std::size_t(y) * std::size_t(width_);
    outsideInRow_[std::size_t(y)] = int(std::count(row, row + width_, std::uint8_t{0}));
}

void WindowOutline::reset() {
    width_ = height_ = -1;
    inside_.clear();
    outsideInRow_.clear();
}

}  // namespace platform::sdl
