// Catches a row icon loader that draws an icon the list waits for, makes a list wait for an
// icon it draws at once (a named image, or one decoded already), reads an icon twice, or never
// tells of an icon once it is read.
#include "removal/RowIconLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/NSColor.h"
#include "platform/testing/RunLoopPump.h"
#include "support/FileFixtures.h"
#include "support/ImageFixtures.h"

namespace {

namespace pt = platform::testing;
using Drawing = RowIconLoader::Drawing;

enum class Icon { File, Named, Decoded };

TEST(RowIconLoader, DrawsWhatItsDrawingAllowsAndTellsOfEachIconOnce) {
    struct Case {
        Drawing drawing;
        Icon icon;
        bool drawnAtOnce;       // the first frame shows the icon
        bool drawnWhenDecoded;  // decoded, its arrival not told yet
    } cases[] = {
        {Drawing::WhenDecoded, Icon::File, false, true},
        {Drawing::WhenDecoded, Icon::Named, true, true},
        {Drawing::WhenDecoded, Icon::Decoded, true, true},
        {Drawing::AfterArrival, Icon::File, false, false},
        {Drawing::AfterArrival, Icon::Named, false, false},
        {Drawing::AfterArrival, Icon::Decoded, true, true},
    };
    fixtures::TempDir dir;
    const Ref<NSImage> standIn = NSImage::initWithSize(NSMakeSize(16, 16));
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        const std::string path = dir / ("icon" + std::to_string(index++) + ".png");
        fixtures::writeSolidPng(path, 32, 32, NSColor::colorWithDeviceRed(1, 0, 0, 1));
        const Ref<NSImage> icon = NSImage::initWithContentsOfFile(path);
        ASSERT_TRUE(icon);
        icon->setSize(NSMakeSize(16, 16));
        if (c.icon == Icon::Named) {
            ASSERT_TRUE(icon->setName("row-icon-test-" + path));
        }
        if (c.icon == Icon::Decoded) {
            ASSERT_TRUE(icon->isValid());
        }

        std::vector<const NSImage*> told;
        RowIconLoader loader([&](const NSImage* arrived) { told.push_back(arrived); }, c.drawing);
        EXPECT_EQ(loader.imageToDraw(icon, standIn), c.drawnAtOnce ? icon : standIn);
        const bool loads = !c.drawnAtOnce;
        EXPECT_EQ(loader.isLoading(icon.get()), loads);

        // Decoded on the workers, its arrival still queued for the main thread.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!icon->isDecoded() && loads && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (loads) {
            EXPECT_EQ(loader.imageToDraw(icon, standIn), c.drawnWhenDecoded ? icon : standIn);
            ASSERT_TRUE(pt::runMainLoopUntil([&] { return !told.empty(); }));
        }
        pt::drainQueues();
        EXPECT_EQ(told,
                  loads ? std::vector<const NSImage*>{icon.get()} : std::vector<const NSImage*>{});
        EXPECT_FALSE(loader.isLoading(icon.get()));
        EXPECT_EQ(loader.imageToDraw(icon, standIn), icon);
        if (c.icon == Icon::Named) icon->setName("");
    }
}

}  // namespace
