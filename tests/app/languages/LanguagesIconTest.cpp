// Catches a Languages screen that reads and decodes the bundles' icon files on the main thread
// when it shows the by-application list (a click waited seconds for icon files of many broken
// members), and one whose rows never show an icon once the workers have read it.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include "app/languages/LanguagesScreenFixture.h"
#include "controls/rowcells/NewButton.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/graphics/NSImage.h"
#include "support/ImageFixtures.h"

using namespace languagestest;

namespace {

class LanguagesIconTest : public LanguagesScreen {
  protected:
    /// An application with two localisations and an icon file of one PNG member.
    void applicationWithIcon(const std::string& name) {
        const std::string contents = "Applications/" + name + ".app/Contents/";
        root.write(contents + "Info.plist",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>CFBundleIdentifier</key><string>test." +
                       name +
                       "</string><key>CFBundleIconFile</key><string>AppIcon</string>"
                       "</dict></plist>\n");
        for (const char* code : {"de", "fr"})
            root.write(contents + "Resources/" + code + ".lproj/Localizable.strings", "x");
        const std::string png = fixtures::blackPngBytes(64, 64);
        const auto be32 = [](std::size_t v) {
            return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        };
        const std::string member = "ic12" + be32(png.size() + 8) + png;
        root.write(contents + "Resources/AppIcon.icns", "icns" + be32(member.size() + 8) + member);
    }

    /// Occupies every worker until the returned promise is kept.
    std::promise<void> holdWorkers() {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        const unsigned workers = WorkerPool::shared().threads();
        auto started = std::make_shared<std::atomic<unsigned>>(0);
        for (unsigned i = 0; i < workers; ++i)
            dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0),
                           [released, started] {
                               ++*started;
                               released.wait();
                           });
        EXPECT_TRUE(pt::runMainLoopUntil([&] { return *started == workers; }));
        return release;
    }

    /// The icon the name cell of `row` draws.
    Ref<NSImage> shownIcon(long row) {
        const long name = outline().columnWithIdentifier("Name");
        auto cell = std::dynamic_pointer_cast<NewButton>(outline().preparedCellAtColumn(name, row));
        return cell && cell->iconImageCell() ? cell->iconImageCell()->image() : nullptr;
    }
};

TEST_F(LanguagesIconTest, TheByApplicationListReadsItsIconsOnTheWorkers) {
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        applicationWithIcon(name);
    openScreen();
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(pt::renderWindow(*window));
    ASSERT_EQ(screen->appLanguages().size(), 3u);
    for (const auto& node : screen->appLanguages()) {
        ASSERT_TRUE(node->image());
        ASSERT_FALSE(node->image()->sourcePath().empty());
        ASSERT_FALSE(node->image()->isDecoded()) << "nothing has drawn the icon yet";
    }

    // With every worker busy, only the main thread could read an icon now.
    std::promise<void> release = holdWorkers();
    showTree(1);
    ASSERT_TRUE(pt::renderWindow(*window));  // draws every row
    const Ref<NSImage> generic = NSImage::imageNamed("generic_app");
    for (long row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        auto node = std::dynamic_pointer_cast<ZRTreeNode>(outline().itemAtRow(row));
        ASSERT_TRUE(node);
        EXPECT_FALSE(node->image()->isDecoded()) << "the main thread decoded the icon";
        EXPECT_EQ(shownIcon(row), generic) << "the row shows the generic icon meanwhile";
    }

    // What the window holds now: the rows with the generic icon.
    const std::string before = home / "before.png", after = home / "after.png";
    ASSERT_TRUE(window->surface()->writePNG(before));

    release.set_value();
    pt::drainQueues();  // the reads, and what they hand to the main queue
    for (long row = 0; row < 3; ++row) {
        auto node = std::dynamic_pointer_cast<ZRTreeNode>(outline().itemAtRow(row));
        ASSERT_TRUE(node);
        EXPECT_EQ(shownIcon(row), node->image()) << "an icon never reached its row";
    }
    for (const auto& node : screen->appLanguages()) {
        EXPECT_TRUE(node->image()->isDecoded());
        EXPECT_FALSE(node->image()->usesFallback());
    }
    // The rows were redrawn with their own icons: the window's pixels changed without a
    // full redraw asked for here.
    window->displayIfNeeded();
    ASSERT_TRUE(window->surface()->writePNG(after));
    EXPECT_NE(fixtures::readFile(before), fixtures::readFile(after));
}

}  // namespace
