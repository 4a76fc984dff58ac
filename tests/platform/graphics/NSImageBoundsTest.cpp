// Catches image files of untrusted bundles that are decoded in full however large they say they
// are (a PNG of 4096 x 4096 pixels in 13 KB kept 64 MB; one of 23,000 a side took 2 GB), SVG
// documents of huge sizes or weights drawn as they come, and bounds that reach the
// application's own images.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/NSImage.h"
#include "support/FileFixtures.h"
#include "support/ImageFixtures.h"
#include "support/ScopedResources.h"

namespace {

std::string svg(const std::string& width, const std::string& height,
                const std::string& padding = "") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
           "\" viewBox=\"0 0 10 10\"><!--" + padding +
           "--><rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>";
}

class ImageBoundsTest : public ::testing::Test {
  protected:
    fixtures::TempDir dir;
    fixtures::ScopedResources resources{UNINSTALLER_RESOURCES_DIR};
};

TEST_F(ImageBoundsTest, FilesPastTheBoundsAreRefusedAndDrawTheirFallback) {
    const std::string overBudget(NSImage::kMaxSvgFileBytes, ' ');
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        bool accepted;
    };
    const Case cases[] = {
        {"PNG 23000 x 23000", "huge.png", fixtures::blackPngBytes(23000, 23000), false},
        {"PNG 4096 x 4096", "big.png", fixtures::blackPngBytes(4096, 4096), false},
        {"PNG 1025 x 1", "wide.png", fixtures::blackPngBytes(1025, 1), false},
        {"PNG 1 x 1025", "tall.png", fixtures::blackPngBytes(1, 1025), false},
        {"PNG 1024 x 1024", "icon.png", fixtures::blackPngBytes(1024, 1024), true},
        {"SVG 100000 wide", "wide.svg", svg("100000", "10"), false},
        {"SVG 1025 high", "tall.svg", svg("10", "1025"), false},
        {"SVG 1024 a side", "icon.svg", svg("1024", "1024"), true},
        {"SVG over its weight", "heavy.svg", svg("10", "10", overBudget), false},
    };
    const Ref<NSImage> generic = NSImage::imageNamed("generic_app");
    ASSERT_TRUE(generic);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(c.file, c.bytes);
        auto alone = NSImage::initWithContentsOfFile(path);
        ASSERT_TRUE(alone);
        // Its size is not taken from a header past the bounds (a caller would draw into it).
        EXPECT_LE(alone->size().width, NSImage::kMaxFileSide);
        EXPECT_LE(alone->size().height, NSImage::kMaxFileSide);
        EXPECT_EQ(alone->isValid(), c.accepted);

        auto icon = NSImage::initWithContentsOfFile(path, generic);
        ASSERT_TRUE(icon);
        icon->setSize(NSMakeSize(32, 32));
        EXPECT_TRUE(icon->isValid());
        EXPECT_EQ(icon->usesFallback(), !c.accepted);
        const NSSize kept = icon->keptPixelSize();
        EXPECT_LE(kept.width, 32);
        EXPECT_LE(kept.height, 32);
    }
}

TEST_F(ImageBoundsTest, TheApplicationsOwnImagesAreNotBounded) {
    dir.write("images/bounds-wide-banner.svg", svg("2048", "64"));
    dir.write("images/bounds-wide-strip.png", fixtures::blackPngBytes(2048, 8));
    fixtures::ScopedResources own(dir.path());
    for (const char* name : {"bounds-wide-banner", "bounds-wide-strip"}) {
        SCOPED_TRACE(name);
        auto image = NSImage::imageNamed(name);
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->isValid());
        EXPECT_EQ(image->size().width, 2048);
    }
}

}  // namespace
