// Catches a kept window outline that misses a pixel crossing it inside the rectangles drawn,
// reshapes when only colours changed, or loses its place when the pixels under it move.
#include "platform/backend/sdl/WindowOutline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using platform::sdl::WindowOutline;

/// An ARGB32 image of 20 x 10 with a row padding of 8 bytes, opaque grey but its top-left
/// corner pixel.
struct Image {
    static constexpr int kWidth = 20, kHeight = 10, kStride = kWidth * 4 + 8;
    Image() : bytes(std::size_t(kStride * kHeight)) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                set(x, y, 0xff303438);
        set(0, 0, 0);
    }
    void set(int x, int y, std::uint32_t pixel) {
        std::memcpy(&bytes[std::size_t(y * kStride + x * 4)], &pixel, sizeof pixel);
    }
    bool update(WindowOutline& outline, const std::vector<WindowOutline::Rect>& rects) const {
        return outline.update(bytes.data(), kWidth, kHeight, kStride, rects);
    }
    std::vector<unsigned char> bytes;
};

TEST(WindowOutline, ChangesOnlyWhenAPixelInTheRectanglesReadCrossesIt) {
    struct Case {
        const char* name;
        std::function<void(Image&)> change;
        std::vector<WindowOutline::Rect> read;
        bool changed;
    };
    const Case cases[] = {
        {"nothing", [](Image&) {}, {{0, 0, 20, 10}}, false},
        {"a colour", [](Image& i) { i.set(5, 5, 0xff00ff00); }, {{0, 0, 20, 10}}, false},
        {"a clear pixel in the rectangle",
         [](Image& i) { i.set(5, 5, 0x20000000); },
         {{4, 4, 3, 3}},
         true},
        {"a clear pixel outside it",
         [](Image& i) { i.set(5, 5, 0x20000000); },
         {{10, 0, 10, 10}},
         false},
        {"the clear corner filled",
         [](Image& i) { i.set(0, 0, 0xff000000); },
         {{0, 0, 1, 1}},
         true},
        {"a rectangle beyond the image",
         [](Image& i) { i.set(19, 9, 0); },
         {{15, 5, 40, 40}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        WindowOutline outline;
        EXPECT_TRUE(image.update(outline, {}));  // a new size reads everything
        c.change(image);
        EXPECT_EQ(image.update(outline, c.read), c.changed);
        EXPECT_FALSE(image.update(outline, c.read));
    }
}

TEST(WindowOutline, FollowsMovedPixelsAndANewSize) {
    Image image;
    WindowOutline outline;
    ASSERT_TRUE(image.update(outline, {}));
    // A clear pixel at (5, 6) moves up by 4 with the area below row 1, as a scroll moves it.
    image.set(5, 6, 0);
    ASSERT_TRUE(image.update(outline, {{5, 6, 1, 1}}));
    image.set(5, 6, 0xff303438);
    image.set(5, 2, 0);
    outline.move({{0, 1, 20, 9}, 0, -4});
    // The strip the move uncovered is drawn again: the clear pixel is elsewhere now, and what
    // is kept matches the whole image without reading the rest.
    EXPECT_TRUE(image.update(outline, {{0, 6, 20, 4}}));
    EXPECT_FALSE(image.update(outline, {{0, 0, 20, 10}}));

    // Another size is read whole whatever the rectangles.
    WindowOutline other;
    ASSERT_TRUE(image.update(other, {}));
    other.reset();
    EXPECT_TRUE(image.update(other, {{0, 0, 1, 1}}));
}

}  // namespace
