// Catches a clip view that moves the pixels it shows when it must not (something translucent
// over it or around it, a rounded mask, a move by part of a pixel) or moves them wrongly (the
// strip uncovered left blank, marks made before the move left where they were, two moves in
// one frame, sideways moves), and a window that keeps its pixels but shows something a whole
// frame would not.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/appkit/CALayer.h"
#include "platform/appkit/NSClipView.h"
#include "platform/appkit/NSScrollView.h"
#include "platform/appkit/NSView.h"
#include "platform/appkit/NSWindow.h"
#include "platform/graphics/NSColor.h"
#include "platform/graphics/NSGraphics.h"
#include "platform/testing/WindowTesting.h"

namespace pt = platform::testing;

namespace {

/// A document of bands that differ every few points in both directions, with a spot whose
/// colour a test changes.
class Stripes : public NSView {
  public:
    bool isFlipped() const override { return true; }
    bool isOpaque() const override { return true; }
    void drawRect(NSRect dirty) override {
        for (double y = std::floor(NSMinY(dirty) / 7) * 7; y < NSMaxY(dirty); y += 7) {
            for (double x = std::floor(NSMinX(dirty) / 50) * 50; x < NSMaxX(dirty); x += 50) {
                const int band = int(y / 7), column = int(x / 50);
                NSColor::colorWithDeviceRed((band * 37 % 256) / 255.0, (column * 60 % 256) / 255.0,
                                            ((band + column) * 13 % 256) / 255.0, 1)
                    ->setFill();
                NSRectFill(NSMakeRect(x, y, 50, 7));
            }
        }
        spot->setFill();
        NSRectFill(NSMakeRect(20, 60, 30, 30));
    }
    Ref<NSColor> spot = NSColor::redColor();
};

/// Fills its bounds with a translucent colour.
class Tint : public NSView {
  public:
    void drawRect(NSRect) override {
        NSColor::colorWithDeviceRed(0, 0, 1, 0.4)->setFill();
        NSRectFillUsingOperation(bounds(), NSCompositingOperationSourceOver);
    }
};

class ScrollCopy : public ::testing::Test {
  public:
    void SetUp() override {
        window = NSWindow::make(NSMakeRect(0, 0, 300, 220), NSWindowStyleMaskBorderless);
        window->setBackgroundColor(NSColor::whiteColor());
        scroll = NSScrollView::make(NSMakeRect(10, 10, 200, 150));
        scroll->setHasVerticalScroller(true);
        document = std::make_shared<Stripes>();
        document->initWithFrame(NSMakeRect(0, 0, 400, 1000));
        scroll->setDocumentView(document);
        window->contentView()->addSubview(scroll);
        window->orderFront();
        window->displayIfNeeded();
    }
    void TearDown() override { window->orderOut(); }
    NSClipView& clip() { return *scroll->contentView(); }
    void scrollBy(double dx, double dy) {
        const NSPoint o = clip().bounds().origin;
        clip().scrollToPoint(NSMakePoint(o.x + dx, o.y + dy));
    }
    /// The pixels the last frame drew.
    double drawnArea() const {
        double area = 0;
        for (const NSRect& r : window->lastDrawnRects())
            area += r.size.width * r.size.height;
        return area;
    }

    Ref<NSWindow> window;
    Ref<NSScrollView> scroll;
    Ref<Stripes> document;
};

TEST_F(ScrollCopy, WhatShowsAfterAMoveIsWhatAWholeFrameDraws) {
    struct Case {
        const char* name;
        std::function<void(ScrollCopy&)> arrange;
        std::function<void(ScrollCopy&)> move;
        bool copies;  // whether the frame after the move draws a small part only
    };
    const Case cases[] = {
        {"down", [](ScrollCopy&) {}, [](ScrollCopy& t) { t.scrollBy(0, 10); }, true},
        {"up", [](ScrollCopy& t) { t.scrollBy(0, 300); }, [](ScrollCopy& t) { t.scrollBy(0, -13); },
         true},
        {"sideways", [](ScrollCopy&) {}, [](ScrollCopy& t) { t.scrollBy(17, 0); }, true},
        {"twice before a frame", [](ScrollCopy&) {},
         [](ScrollCopy& t) {
             t.scrollBy(0, 10);
             t.scrollBy(0, 5);
         },
         true},
        {"after a mark inside the clip view", [](ScrollCopy&) {},
         [](ScrollCopy& t) {
             t.document->spot = NSColor::greenColor();
             t.document->setNeedsDisplayInRect(NSMakeRect(20, 60, 30, 30));
             t.scrollBy(0, 20);
         },
         true},
        {"a mark between two moves", [](ScrollCopy&) {},
         [](ScrollCopy& t) {
             t.scrollBy(0, 10);
             t.document->spot = NSColor::yellowColor();
             t.document->setNeedsDisplayInRect(NSMakeRect(20, 60, 30, 30));
             t.scrollBy(0, 10);
         },
         true},
        {"a translucent view over the clip view",
         [](ScrollCopy& t) {
             auto tint = std::make_shared<Tint>();
             tint->initWithFrame(NSMakeRect(40, 30, 60, 40));
             t.scroll->addSubview(tint);
         },
         [](ScrollCopy& t) { t.scrollBy(0, 10); }, true},
        {"a translucent scroll view", [](ScrollCopy& t) { t.scroll->setAlphaValue(0.6); },
         [](ScrollCopy& t) { t.scrollBy(0, 10); }, false},
        {"a rounded mask around it",
         [](ScrollCopy& t) {
             t.scroll->setWantsLayer(true);
             t.scroll->layer()->setCornerRadius(12);
             t.scroll->layer()->setMasksToBounds(true);
         },
         [](ScrollCopy& t) { t.scrollBy(0, 10); }, false},
        {"a clip view showing what lies beneath",
         [](ScrollCopy& t) {
             t.document->setFrameSize(NSMakeSize(120, 1000));
             t.clip().setDrawsBackground(false);
         },
         [](ScrollCopy& t) { t.scrollBy(0, 10); }, false},
        {"part of a pixel", [](ScrollCopy&) {}, [](ScrollCopy& t) { t.scrollBy(0, 2.5); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange(*this);
        window->displayIfNeeded();
        const NSRect shown = clip().convertRectToView(clip().visibleRect(), nullptr);
        c.move(*this);
        window->displayIfNeeded();
        if (c.copies)
            EXPECT_LT(drawnArea(), shown.size.width * shown.size.height / 2);
        else
            EXPECT_GE(drawnArea(), shown.size.width * shown.size.height);
        EXPECT_EQ(pt::differenceFromWholeFrame(*window), "");
    }
}

// The clip view of a window that is not shown, or that is being drawn whole anyway, has no
// pixels to move: its frame draws whole.
TEST_F(ScrollCopy, AMoveBeforeAWholeFrameIsDrawnWhole) {
    window->setViewsNeedDisplay(true);
    scrollBy(0, 10);
    window->displayIfNeeded();
    ASSERT_EQ(window->lastDrawnRects().size(), 1u);
    EXPECT_EQ(window->lastDrawnRects()[0], NSMakeRect(0, 0, 300, 220));
    EXPECT_EQ(pt::differenceFromWholeFrame(*window), "");
}

}  // namespace
