// Catches a kept text layout drawn or measured in place of another: text that differs from one
// already drawn only in colour, face, size, underline, background, width, alignment, line
// breaking, a run's range or the context's orientation must draw exactly what a fresh layout
// draws, and the cache must stay within its capacity.
#include "platform/graphics/detail/TextLayoutCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/NSColor.h"
#include "platform/graphics/NSFont.h"
#include "platform/graphics/NSGraphicsContext.h"
#include "platform/graphics/NSParagraphStyle.h"
#include "platform/graphics/TextLayout.h"

namespace {

using platform::detail::TextLayoutCache;

constexpr int kWidth = 160, kHeight = 40;
const std::string kText = "Adobe Photoshop Lightroom Classic";

NSAttributes base() {
    return {{NSFontAttributeName, NSFont::fontWithName("DejaVuSans", 12)},
            {NSForegroundColorAttributeName, NSColor::blackColor()}};
}

NSAttributes styled(NSTextAlignment alignment, NSLineBreakMode mode) {
    auto style = NSParagraphStyle::defaultParagraphStyle();
    style->setAlignment(alignment);
    style->setLineBreakMode(mode);
    NSAttributes a = base();
    a[NSParagraphStyleAttributeName] = style;
    return a;
}

struct Variant {
    const char* name;
    bool flipped;
    std::function<void()> draw;
};

std::vector<Variant> variants() {
    auto inRect = [](NSAttributes a, double width = kWidth) {
        return [a, width] { ns::drawInRect(kText, NSMakeRect(2, 2, width, kHeight - 4), a); };
    };
    NSAttributes red = base(), bold = base(), big = base(), underlined = base(), marked = base();
    red[NSForegroundColorAttributeName] = NSColor::redColor();
    bold[NSFontAttributeName] = NSFont::fontWithName("DejaVuSans-Bold", 12);
    big[NSFontAttributeName] = NSFont::fontWithName("DejaVuSans", 14);
    underlined[NSUnderlineStyleAttributeName] = long{NSUnderlineStyleSingle};
    marked[NSBackgroundColorAttributeName] = NSColor::yellowColor();
    return {
        {"plain", true, inRect(base())},
        {"red", true, inRect(red)},
        {"bold", true, inRect(bold)},
        {"larger", true, inRect(big)},
        {"underlined", true, inRect(underlined)},
        {"background", true, inRect(marked)},
        {"narrower", true, inRect(base(), 90)},
        {"truncated", true, inRect(styled(NSLeftTextAlignment, NSLineBreakByTruncatingTail), 90)},
        {"truncated middle", true,
         inRect(styled(NSLeftTextAlignment, NSLineBreakByTruncatingMiddle), 90)},
        {"centred", true, inRect(styled(NSCenterTextAlignment, NSLineBreakByClipping))},
        {"right", true, inRect(styled(NSRightTextAlignment, NSLineBreakByWordWrapping))},
        {"one run red", true,
         [] {
             NSMutableAttributedString text(kText, base());
             text.addAttribute(NSForegroundColorAttributeName, NSColor::redColor(),
                               NSMakeRange(6, 9));
             ns::drawInRect(text, NSMakeRect(2, 2, kWidth, kHeight - 4));
         }},
        {"another run red", true,
         [] {
             NSMutableAttributedString text(kText, base());
             text.addAttribute(NSForegroundColorAttributeName, NSColor::redColor(),
                               NSMakeRange(16, 9));
             ns::drawInRect(text, NSMakeRect(2, 2, kWidth, kHeight - 4));
         }},
        {"at a point", true, [] { ns::drawAtPoint(kText, NSMakePoint(2, 2), base()); }},
        {"unflipped", false, inRect(base())},
        {"unflipped at a point", false, [] { ns::drawAtPoint(kText, NSMakePoint(2, 8), base()); }},
    };
}

std::vector<NSGraphicsContext::Pixel> pixelsOf(const Variant& variant) {
    auto context = NSGraphicsContext::contextWithBitmap(kWidth + 4, kHeight, variant.flipped);
    NSGraphicsContext::setCurrentContext(context);
    variant.draw();
    NSGraphicsContext::setCurrentContext(nullptr);
    std::vector<NSGraphicsContext::Pixel> pixels;
    for (int y = 0; y < context->pixelsHigh(); ++y)
        for (int x = 0; x < context->pixelsWide(); ++x)
            pixels.push_back(context->pixelAt(x, y));
    return pixels;
}

std::size_t differing(const std::vector<NSGraphicsContext::Pixel>& a,
                      const std::vector<NSGraphicsContext::Pixel>& b) {
    std::size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        n += a[i] == b[i] ? 0 : 1;
    return n;
}

TEST(TextLayoutCache, KeptLayoutsDrawWhatAFreshLayoutDraws) {
    const std::vector<Variant> all = variants();
    std::vector<std::vector<NSGraphicsContext::Pixel>> fresh;
    for (const Variant& v : all) {
        TextLayoutCache::current().clear();
        fresh.push_back(pixelsOf(v));
    }
    // Every variant kept at once, then each drawn again from what is kept, in both orders.
    TextLayoutCache::current().clear();
    for (const Variant& v : all)
        pixelsOf(v);
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(differing(pixelsOf(all[i]), fresh[i]), 0u) << all[i].name;
    for (std::size_t i = all.size(); i-- > 0;)
        EXPECT_EQ(differing(pixelsOf(all[i]), fresh[i]), 0u) << all[i].name;
}

TEST(TextLayoutCache, MeasuresEachWidthAndSizeForItself) {
    TextLayoutCache::current().clear();
    NSAttributes big = base();
    big[NSFontAttributeName] = NSFont::fontWithName("DejaVuSans", 24);
    const NSSize small = ns::sizeWithAttributes(kText, base());
    const NSSize large = ns::sizeWithAttributes(kText, big);
    EXPECT_GT(large.width, small.width * 1.8);
    const NSRect wide = ns::boundingRectWithSize(kText, {1000, 1000},
                                                 NSStringDrawingUsesLineFragmentOrigin, base());
    const NSRect narrow =
        ns::boundingRectWithSize(kText, {60, 1000}, NSStringDrawingUsesLineFragmentOrigin, base());
    EXPECT_GT(narrow.size.height, wide.size.height * 2);
    TextLayoutCache::current().clear();
    EXPECT_EQ(ns::sizeWithAttributes(kText, big).width, large.width);
}

TEST(TextLayoutCache, KeepsAtMostItsCapacityAndDropsTheLeastRecentlyUsed) {
    TextLayoutCache& cache = TextLayoutCache::current();
    cache.clear();
    for (std::size_t i = 0; i <= TextLayoutCache::kCapacity; ++i)
        ns::sizeWithAttributes("row " + std::to_string(i), base());
    EXPECT_EQ(cache.size(), TextLayoutCache::kCapacity);
    // The first was dropped; measuring it again still gives its own size.
    EXPECT_EQ(ns::sizeWithAttributes("row 0", base()).width,
              ns::sizeWithAttributes("row 9", base()).width);
    EXPECT_LT(ns::sizeWithAttributes("row 0", base()).width,
              ns::sizeWithAttributes("row 100", base()).width);
    EXPECT_EQ(cache.size(), TextLayoutCache::kCapacity);
}

}  // namespace
