// Catches tool tips that never show, show before the pointer has rested, show the wrong cell's
// text, stay after a move off, a press, a key, a scroll or the hiding of their window, wait
// again when the pointer moves from one tip to the next, leave the screen, take key status,
// or do not show inside a modal dialog (or show for the windows it blocks).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/NSScreen.h"
#include "platform/appkit/NSTableColumn.h"
#include "platform/appkit/NSTableView.h"
#include "platform/appkit/ToolTipManager.h"
#include "platform/appkit/ToolTipWindow.h"
#include "platform/appkit/theme/ToolTipTheme.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/testing/ManualClock.h"
#include "support/ControlTestSupport.h"

using namespace controltest;
namespace theme = platform::theme;

namespace {

/// Three rows; the first two have tips, the third has none.
class TipRows : public NSObject, public NSTableViewDataSource, public NSTableViewDelegate {
  public:
    long numberOfRowsInTableView(NSTableView*) override { return 3; }
    std::any objectValueForTableColumn(NSTableView*, NSTableColumn*, long row) override {
        return std::any("row " + std::to_string(row));
    }
    std::optional<std::string> toolTipForCell(NSTableView*, NSCell*, NSRect*, NSTableColumn*,
                                              long row, NSPoint) override {
        const char* tips[] = {"first row", "second row", ""};
        return tips[row];
    }
};

/// Whether `inner` lies wholly within `outer`.
bool liesWithin(NSRect outer, NSRect inner) {
    return NSEqualRects(NSIntersectionRect(outer, inner), inner);
}

/// A view that counts the presses it gets.
class PressCounter : public NSView {
  public:
    void mouseDown(NSEvent&) override { ++presses; }
    int presses = 0;
};

class ToolTips : public ::testing::Test {
  protected:
    void SetUp() override {
        registerPlatformClasses();
        NSApplication::resetSharedApplicationForTesting();
        app = NSApplication::sharedApplication();
        window = makeWindow(NSMakeRect(100, 300, 400, 300));
        rows = std::make_shared<TipRows>();
        table = NSTableView::make(NSMakeRect(0, 100, 200, 200));
        auto column = NSTableColumn::make("name");
        column->setWidth(200);
        table->addTableColumn(column);
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->contentView()->addSubview(table);
        plain = std::make_shared<PressCounter>();
        plain->initWithFrame(NSMakeRect(220, 200, 100, 50));
        plain->setToolTip("plain view");
        window->contentView()->addSubview(plain);
        bare = NSView::make(NSMakeRect(220, 100, 100, 50));
        window->contentView()->addSubview(bare);
        window->makeKeyAndOrderFront();
        pt::pumpEvents();
    }
    void TearDown() override {
        window->orderOut();
        pt::pumpEvents();
        NSApplication::resetSharedApplicationForTesting();
    }

    /// The middle of `row` in window coordinates.
    NSPoint inRow(long row) const {
        NSRect r = table->rectOfRow(row);
        return table->convertPointToView(NSMakePoint(NSMidX(r) - 40, NSMidY(r)), nullptr);
    }
    static NSPoint in(const NSView& view) {
        NSRect r = view.convertRectToView(view.bounds(), nullptr);
        return NSMakePoint(NSMidX(r), NSMidY(r));
    }
    void move(NSPoint point, NSWindow* in = nullptr) {
        pt::postMouse(in ? *in : *window, NSEventTypeMouseMoved, point);
        pt::pumpEvents();
    }
    void wait(double seconds) {
        clock->advance(seconds);
        pt::pumpEvents();
    }
    /// Moves to `point` and rests there long enough.
    void rest(NSPoint point) {
        move(point);
        wait(ToolTipManager::kRestDelay + 0.05);
    }
    static std::optional<std::string> shown() {
        ToolTipWindow* tip = ToolTipManager::shared().visibleToolTipWindow();
        return tip ? std::optional<std::string>(tip->text()) : std::nullopt;
    }

    ManualClock::Installed clock;
    Ref<NSApplication> app;
    Ref<KeyAndMainWindow> window;
    Ref<TipRows> rows;
    Ref<NSTableView> table;
    Ref<PressCounter> plain;
    Ref<NSView> bare;
};

TEST_F(ToolTips, ShowAfterThePointerRestsStillAndNotBefore) {
    move(in(*plain));
    wait(0.6);
    EXPECT_EQ(shown(), std::nullopt) << "shown before the rest delay";
    // A move on the same view starts the rest again: the pointer must stand still.
    move(NSMakePoint(in(*plain).x + 3, in(*plain).y));
    wait(0.6);
    EXPECT_EQ(shown(), std::nullopt) << "a move did not restart the rest";
    // A report of the pointer where it already is does not.
    move(NSMakePoint(in(*plain).x + 3, in(*plain).y));
    wait(0.5);
    ASSERT_EQ(shown(), "plain view");

    // Below and to the right of the pointer, above the window, never key, deaf to the mouse.
    ToolTipWindow* tip = ToolTipManager::shared().visibleToolTipWindow();
    const NSPoint pointer =
        window->convertBaseToScreen(NSMakePoint(in(*plain).x + 3, in(*plain).y));
    EXPECT_EQ(tip->frame().origin.x, pointer.x + theme::kToolTipPointerOffsetX);
    EXPECT_EQ(NSMaxY(tip->frame()), pointer.y - theme::kToolTipPointerOffsetY);
    EXPECT_GT(tip->level(), window->level());
    EXPECT_EQ(NSWindow::orderedWindows().back(), tip);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_TRUE(window->isMainWindow());
    EXPECT_TRUE(tip->ignoresMouseEvents());

    // Drawn through the window's views: a pale panel, a grey outline, dark text.
    Ref<NSGraphicsContext> surface = pt::renderWindow(*tip);
    ASSERT_TRUE(surface);
    EXPECT_TRUE(near(surface->pixelAt(0, 0), 115, 115, 115, 20));
    EXPECT_TRUE(near(surface->pixelAt(2, 2), 250, 247, 230, 8));
    int dark = 0;
    for (int y = 0; y < surface->pixelsHigh(); ++y)
        for (int x = 0; x < surface->pixelsWide(); ++x)
            dark += near(surface->pixelAt(x, y), 25, 25, 25, 60);
    EXPECT_GT(dark, 20) << "no text drawn";
}

TEST_F(ToolTips, FollowTheCellUnderThePointerAndSwitchAtOnce) {
    rest(inRow(0));
    EXPECT_EQ(shown(), "first row");
    // Moving inside the shown cell keeps the tip where it is.
    const NSRect before = ToolTipManager::shared().visibleToolTipWindow()->frame();
    move(NSMakePoint(inRow(0).x + 20, inRow(0).y + 2));
    EXPECT_EQ(shown(), "first row");
    EXPECT_EQ(ToolTipManager::shared().visibleToolTipWindow()->frame(), before);
    // Another cell with a tip takes over without a new rest, and the tip follows the pointer.
    move(inRow(1));
    EXPECT_EQ(shown(), "second row");
    EXPECT_NE(ToolTipManager::shared().visibleToolTipWindow()->frame(), before);
    // A cell without a tip takes it away; the next cell with one waits for a rest again.
    move(inRow(2));
    EXPECT_EQ(shown(), std::nullopt);
    wait(2);
    EXPECT_EQ(shown(), std::nullopt) << "a cell without a tip showed one";
    move(inRow(0));
    EXPECT_EQ(shown(), std::nullopt);
    wait(ToolTipManager::kRestDelay + 0.05);
    EXPECT_EQ(shown(), "first row");
    move(in(*plain));
    EXPECT_EQ(shown(), "plain view") << "a view's own tip did not take over";
}

TEST_F(ToolTips, GoAwayOnAMoveOffAPressAKeyOrAScroll) {
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"move to a view without a tip", [&] { move(in(*bare)); }},
        {"move out of the window", [&] { move(NSMakePoint(-50, -50)); }},
        {"left press", [&] { pt::postClick(*window, in(*plain)); }},
        {"right press",
         [&] {
             pt::postMouse(*window, NSEventTypeRightMouseDown, in(*plain));
             pt::postMouse(*window, NSEventTypeRightMouseUp, in(*plain));
         }},
        {"key", [&] { pt::postKey(*window, "a", 0); }},
        {"scroll", [&] { pt::postScroll(*window, in(*plain), 0, -3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rest(in(*plain));
        ASSERT_EQ(shown(), "plain view");
        c.act();
        pt::pumpEvents();
        EXPECT_EQ(shown(), std::nullopt);
        // A press, key or scroll keeps it away while the pointer stays on the same view.
        move(in(*plain));
        wait(2);
        const bool dismissedHere = std::string(c.name).find("move") == std::string::npos;
        EXPECT_EQ(shown(), dismissedHere ? std::nullopt : std::optional<std::string>("plain view"));
        move(in(*bare));
    }
    EXPECT_EQ(plain->presses, 1) << "the press did not reach the view under the tip";
}

TEST_F(ToolTips, GoWithTheirWindowOrView) {
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"window closed", [&] { window->close(); }},
        {"window hidden", [&] { window->orderOut(); }},
        {"view hidden", [&] { plain->setHidden(true); }},
        {"view removed", [&] { plain->removeFromSuperview(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->makeKeyAndOrderFront();
        plain->setHidden(false);
        if (!plain->superview()) window->contentView()->addSubview(plain);
        rest(in(*plain));
        ASSERT_EQ(shown(), "plain view");
        c.act();
        EXPECT_EQ(shown(), std::nullopt);
    }

    // A rest under way ends with its window too.
    window->makeKeyAndOrderFront();
    move(in(*plain));
    window->orderOut();
    wait(2);
    EXPECT_EQ(shown(), std::nullopt);

    // And with a window that goes away while its tip shows.
    auto other = makeWindow(NSMakeRect(600, 300, 200, 100));
    auto tipped = NSView::make(NSMakeRect(10, 10, 100, 50));
    tipped->setToolTip("in the other window");
    other->contentView()->addSubview(tipped);
    other->orderFront();
    move(in(*tipped), other.get());
    wait(ToolTipManager::kRestDelay + 0.05);
    ASSERT_EQ(shown(), "in the other window");
    other.reset();
    EXPECT_EQ(shown(), std::nullopt);
}

TEST_F(ToolTips, StayOnTheScreen) {
    const NSRect screen = NSMakeRect(0, 0, 1280, 800);
    const NSSize size = NSMakeSize(120, 30);
    struct Case {
        const char* name;
        NSPoint pointer;
        NSPoint origin;
    };
    const Case cases[] = {
        {"room below and right", {500, 400}, {508, 350}},
        {"near the right edge", {1270, 400}, {1160, 350}},
        {"near the bottom", {500, 20}, {508, 26}},
        {"in the bottom-right corner", {1279, 1}, {1160, 7}},
        {"near the left edge", {-30, 400}, {0, 350}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NSRect frame = ToolTipWindow::frameForSize(size, c.pointer, screen);
        EXPECT_EQ(frame.origin, c.origin);
        EXPECT_TRUE(liesWithin(screen, frame));
        EXPECT_FALSE(NSPointInRect(c.pointer, frame)) << "the tip lies under the pointer";
    }

    const NSRect huge = ToolTipWindow::frameForSize(NSMakeSize(2000, 900), {500, 400}, screen);
    EXPECT_EQ(huge, screen) << "a tip larger than the screen is cut to it";

    // A long text wraps at a readable width instead of running off the screen.
    const std::string path(400, 'a');
    const NSSize wrapped = theme::toolTipSize("/Users/someone/Library/" + path);
    EXPECT_LE(wrapped.width,
              theme::kToolTipMaxTextWidth + 2 * theme::kToolTipHorizontalPadding + 1);
    EXPECT_GT(wrapped.height, 3 * theme::kToolTipFontSize);

    // Shown for a view in the bottom-right corner of the screen.
    window->setFrameOrigin(NSMakePoint(1280 - 400, 0));
    auto corner = NSView::make(NSMakeRect(380, 0, 20, 20));
    corner->setToolTip("the corner's tip, which is long enough to need room");
    window->contentView()->addSubview(corner);
    rest(NSMakePoint(395, 5));
    ToolTipWindow* tip = ToolTipManager::shared().visibleToolTipWindow();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(liesWithin(NSScreen::mainScreen()->visibleFrame(), tip->frame()));
    EXPECT_FALSE(NSPointInRect(window->convertBaseToScreen(NSMakePoint(395, 5)), tip->frame()));
}

TEST_F(ToolTips, ShowInAModalDialogButNotForTheWindowsItBlocks) {
    auto dialog = makeWindow(NSMakeRect(600, 300, 200, 100));
    auto tipped = std::make_shared<PressCounter>();
    tipped->initWithFrame(NSMakeRect(10, 10, 100, 50));
    tipped->setToolTip("in the dialog");
    dialog->contentView()->addSubview(tipped);

    std::vector<std::optional<std::string>> seen;
    std::vector<bool> dialogKey;
    // Each step runs inside the modal loop, one turn after the other.
    const std::vector<std::function<void()>> steps = {
        [&] { pt::postMouse(*dialog, NSEventTypeMouseMoved, in(*tipped)); },
        [&] { clock->advance(ToolTipManager::kRestDelay + 0.05); },
        [&] {
            seen.push_back(shown());
            dialogKey.push_back(dialog->isKeyWindow());
            pt::postClick(*dialog, in(*tipped));
        },
        [&] {
            seen.push_back(shown());
            pt::postMouse(*window, NSEventTypeMouseMoved, in(*plain));
        },
        [&] { clock->advance(ToolTipManager::kRestDelay + 0.05); },
        [&] {
            seen.push_back(shown());
            app->stopModal();
        },
    };
    std::size_t next = 0;
    std::function<void()> step = [&] {
        steps[next++]();
        // A turn runs the blocks queued while it runs its first ones: the hop through a second
        // block lets the loop deliver this step's events before the next step.
        if (next < steps.size())
            NSRunLoop::mainRunLoop().enqueueBlock(
                [&] { NSRunLoop::mainRunLoop().enqueueBlock(step); });
    };
    NSRunLoop::mainRunLoop().enqueueBlock(step);
    app->runModalForWindow(dialog.get());

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "in the dialog");
    EXPECT_EQ(dialogKey, std::vector<bool>{true}) << "the tip took key status";
    EXPECT_EQ(tipped->presses, 1) << "the tip held back the dialog's click";
    EXPECT_EQ(seen[1], std::nullopt) << "the click left the tip";
    EXPECT_EQ(seen[2], std::nullopt) << "a tip showed for a window the dialog blocks";
    dialog->orderOut();
}

}  // namespace
