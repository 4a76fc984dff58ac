// Catches frames that draw only what changed but leave on screen something a whole frame would
// not show (a strip not drawn after a scroll, a highlight or a tick left behind, a caret, a
// pop-up or a dialog leaving marks, a stale progress bar), and a wheel step that draws more
// than the strip it uncovers and the scroller.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appsManager/AMAppsViewController.h"
#include "appsManager/AMMainViewController.h"
#include "controls/buttons/TCImageButton.h"
#include "controls/lists/CustemOutlineView.h"
#include "controls/lists/CustomTableView.h"
#include "controls/searchbox/NewSearchTextFiled.h"
#include "controls/sidebar/LeftTypeButton.h"
#include "languages/ZRLanguagesViewController.h"
#include "platform/appkit/KeyEquivalent.h"
#include "platform/appkit/NSClipView.h"
#include "platform/appkit/NSProgressIndicator.h"
#include "platform/appkit/NSScrollView.h"
#include "platform/appkit/NSScroller.h"
#include "platform/appkit/NSTextField.h"
#include "platform/appkit/NibLoader.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/testing/RunLoopPump.h"
#include "platform/testing/WindowTesting.h"
#include "shell/ApplicationClasses.h"
#include "shell/MyNSApplication.h"
#include "shell/ZRAppDelegate.h"
#include "support/FileFixtures.h"
#include "support/RealResources.h"
#include "support/ScopedResources.h"
#include "windows/TCImageWindow.h"

namespace pt = platform::testing;
namespace fs = std::filesystem;

namespace {

class IncrementalDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        registerApplicationClasses();
        fixtures::makeStartupResources(dir.path());
        resources = std::make_unique<fixtures::ScopedResources>(dir.path());
        fs::create_directories(home / "Library");
        for (int i = 0; i < 40; ++i)
            application("Application " + std::to_string(100 + i), 1000 * (i + 1));
        NSApplication::resetSharedApplicationForTesting();
        app = std::make_shared<MyNSApplication>();
        NSApplication::setSharedApplication(app);
        NibLoadResult result = NibLoader::load("MainMenu", app);
        ASSERT_TRUE(result.ok()) << result.error;
        app->retainTopLevelObjects(result.topLevelObjects);
        delegate = dynamic_cast<ZRAppDelegate*>(app->delegate());
        ASSERT_TRUE(delegate);
        app->finishLaunching();
        window = delegate->window();
        ASSERT_TRUE(window && window->isVisible());
        ASSERT_TRUE(pt::runMainLoopUntil([&] { return !list()->isScan(); }));
        settle();
    }
    void TearDown() override {
        pt::drainQueues();
        NSApplication::resetSharedApplicationForTesting();
    }

    void application(const std::string& name, int bytes) {
        const std::string path = root / ("Applications/" + name + ".app");
        fs::create_directories(path + "/Contents/MacOS");
        std::ofstream(path + "/Contents/Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            << "<key>CFBundleName</key><string>" << name << "</string>"
            << "<key>CFBundleIdentifier</key><string>test.app" << bytes << "</string>"
            << "<key>CFBundleShortVersionString</key><string>1.0</string></dict></plist>\n";
        std::ofstream(path + "/Contents/MacOS/main", std::ios::binary) << std::string(bytes, 'x');
        // Two of 25 languages, so that the languages screen has a long list too.
        static const char* const codes[] = {"fr", "de", "es", "it", "ja", "ko", "nl", "pt", "ru",
                                            "sv", "da", "fi", "nb", "pl", "tr", "cs", "hu", "el",
                                            "he", "ar", "th", "uk", "ro", "hr", "sk"};
        for (int k : {0, 7}) {
            const std::string code = codes[(appCount_ + k) % 25];
            const std::string folder = path + "/Contents/Resources/" + code + ".lproj";
            fs::create_directories(folder);
            std::ofstream(folder + "/Localizable.strings") << "\"a\" = \"b\";\n";
        }
        ++appCount_;
    }

    /// Delivers what is queued and lets the main queue and the frames that follow run.
    void settle() {
        for (int i = 0; i < 4; ++i)
            pt::pumpEvents();
    }
    AMAppsViewController* list() const { return delegate->amMainVC()->currentList(); }
    CustomTableView* table() const { return list()->tableView(); }
    NSTableView* languagesOutline() const {
        return delegate->languagesViewController()->outlineView().get();
    }
    /// Wheel lines over the middle of `view`.
    void wheelOver(NSView* view, double lines) {
        pt::postScroll(*window, middleOf(view), 0, lines);
        settle();
    }
    NSScrollView* scrollView() const {
        return dynamic_cast<NSScrollView*>(table()->superview()->superview());
    }
    /// A point of `view` (its coordinates) in the window's.
    NSPoint at(NSView* view, NSPoint point) const {
        return view->convertPointToView(point, nullptr);
    }
    NSPoint middleOf(NSView* view) const {
        const NSRect b = view->visibleRect();
        return at(view, NSMakePoint(NSMidX(b), NSMidY(b)));
    }
    /// The middle of the visible row `k` rows below the first one shown, in the window.
    NSPoint row(int k) const {
        const NSRange rows = table()->rowsInRect(table()->visibleRect());
        const NSRect r = table()->rectOfRow(long(rows.location) + 1 + k);
        return at(table(), NSMakePoint(NSMidX(r) - 200, NSMidY(r)));
    }
    NSPoint tickOf(int k) const {
        const NSRange rows = table()->rowsInRect(table()->visibleRect());
        const long column = table()->columnWithIdentifier("CheckBox");
        const NSRect r = table()->frameOfCellAtColumn(column, long(rows.location) + 1 + k);
        return at(table(), NSMakePoint(NSMidX(r), NSMidY(r)));
    }
    void wheel(double lines) {
        pt::postScroll(*window, middleOf(table()), 0, lines);
        settle();
    }
    void typeIntoSearch(const std::string& text) {
        pt::postClick(*window, middleOf(delegate->amMainVC()->seachTextField()->textField().get()));
        settle();
        for (char c : text)
            pt::postKey(*window, std::string(1, c));
        settle();
    }
    /// Every shown window's kept surface against a whole frame of it.
    void expectWholeFramesEverywhere(const std::string& step) {
        for (NSWindow* w : NSWindow::orderedWindows())
            EXPECT_EQ(pt::differenceFromWholeFrame(*w), "")
                << step << " (window \"" << w->title() << "\")";
    }

    fixtures::TempDir dir, home, root;
    fixtures::ScopedEnv homeEnv{"HOME", home.path()};
    fixtures::ScopedEnv rootEnv{"UNINSTALLER_ROOT", root.path()};
    std::unique_ptr<fixtures::ScopedResources> resources;
    Ref<MyNSApplication> app;
    ZRAppDelegate* delegate = nullptr;
    TCImageWindow* window = nullptr;
    int appCount_ = 0;
};

TEST_F(IncrementalDrawing, EveryStepShowsWhatAWholeFrameDraws) {
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    NSScroller* scroller = scrollView()->verticalScroller().get();
    ASSERT_TRUE(scroller);
    const Step steps[] = {
        {"wheel down", [&] { wheel(-3); }},
        {"wheel down again", [&] { wheel(-1); }},
        {"wheel down twice in one frame",
         [&] {
             pt::postScroll(*window, middleOf(table()), 0, -2);
             pt::postScroll(*window, middleOf(table()), 0, -1);
             settle();
         }},
        {"wheel up", [&] { wheel(2); }},
        {"scroller dragged",
         [&] {
             const NSRect knob = scroller->rectForPart(NSScrollerKnob);
             const NSPoint from = at(scroller, NSMakePoint(NSMidX(knob), NSMidY(knob)));
             pt::postMouse(*window, NSEventTypeLeftMouseDown, from);
             pt::postMouse(*window, NSEventTypeLeftMouseDragged, {from.x, from.y - 37});
             pt::postMouse(*window, NSEventTypeLeftMouseDragged, {from.x, from.y - 61});
             pt::postMouse(*window, NSEventTypeLeftMouseUp, {from.x, from.y - 61});
             settle();
         }},
        {"pointer over a row",
         [&] {
             pt::postMouse(*window, NSEventTypeMouseMoved, row(1));
             settle();
         }},
        {"pointer over the next row",
         [&] {
             pt::postMouse(*window, NSEventTypeMouseMoved, row(2));
             settle();
         }},
        {"row clicked",
         [&] {
             pt::postClick(*window, row(2));
             settle();
         }},
        {"another row clicked",
         [&] {
             pt::postClick(*window, row(4));
             settle();
         }},
        {"pointer leaves the list",
         [&] {
             pt::postMouse(*window, NSEventTypeMouseMoved, {5, 5});
             settle();
         }},
        {"row ticked",
         [&] {
             pt::postClick(*window, tickOf(3));
             settle();
         }},
        {"row unticked",
         [&] {
             pt::postClick(*window, tickOf(3));
             settle();
         }},
        {"search typed", [&] { typeIntoSearch("Application 12"); }},
        {"search cleared",
         [&] {
             for (int i = 0; i < 14; ++i)
                 pt::postKey(*window, "", platform::keycode::kDelete);
             settle();
         }},
        {"wheel down after the search", [&] { wheel(-4); }},
        {"sort pop-up opened",
         [&] {
             pt::postClick(*window, middleOf(delegate->amMainVC()->sortByBut()));
             settle();
         }},
        {"sort pop-up closed",
         [&] {
             pt::postClick(*window, middleOf(table()));
             settle();
         }},
        {"progress bar advancing",
         [&] {
             NSProgressIndicator* bar = delegate->amMainVC()->progressView();
             bar->setHidden(false);
             bar->setIndeterminate(false);
             for (double v : {10.0, 35.0, 70.0}) {
                 bar->setDoubleValue(v);
                 settle();
             }
         }},
        {"progress bar hidden",
         [&] {
             delegate->amMainVC()->progressView()->setHidden(true);
             settle();
         }},
        {"languages screen",
         [&] {
             delegate->selectSmailView("");
             ASSERT_TRUE(pt::runMainLoopUntil(
                 [&] { return !delegate->languagesViewController()->isScanning(); }));
             settle();
             ASSERT_GT(languagesOutline()->numberOfRows(), 20);
         }},
        {"languages wheel down", [&] { wheelOver(languagesOutline(), -3); }},
        {"languages wheel down twice in one frame",
         [&] {
             pt::postScroll(*window, middleOf(languagesOutline()), 0, -1);
             pt::postScroll(*window, middleOf(languagesOutline()), 0, -2);
             settle();
         }},
        {"languages wheel up", [&] { wheelOver(languagesOutline(), 1); }},
        {"languages row clicked",
         [&] {
             pt::postClick(*window, middleOf(languagesOutline()));
             settle();
         }},
        {"languages wheel after the click", [&] { wheelOver(languagesOutline(), -2); }},
        {"tool box screen",
         [&] {
             delegate->selectOtherAppView("");
             settle();
         }},
        {"plug-ins screen",
         [&] {
             delegate->selectUninstallView("1");
             settle();
         }},
        {"applications screen again",
         [&] {
             delegate->selectUninstallView("0");
             settle();
             wheel(-2);
         }},
        {"about dialog opened and closed",
         [&] {
             // The dialog runs a modal loop: it is checked and closed from inside it.
             NSRunLoop::mainRunLoop().enqueueBlock([&] {
                 settle();
                 expectWholeFramesEverywhere("about dialog open");
                 if (NSWindow* key = NSWindow::keyWindow(); key && key != window) key->orderOut();
                 app->stopModal();
             });
             delegate->showAboutWindow(nullptr);
             settle();
         }},
        {"window uncovered",
         [&] {
             // What the backend does when the window system says the window was exposed.
             window->noteNeedsDisplay();
             settle();
             EXPECT_EQ(window->lastDrawnRects().size(), 1u);
         }},
    };
    for (const Step& step : steps) {
        step.run();
        expectWholeFramesEverywhere(step.name);
    }
}

// A wheel step of one line moves the pixels already shown and draws only the strip uncovered
// and the scroller's knob, where it was and where it is.
TEST_F(IncrementalDrawing, AWheelStepDrawsTheUncoveredStripAndTheKnob) {
    wheel(-1);
    const long framesBefore = window->displayCount();
    wheel(-1);
    EXPECT_GT(window->displayCount(), framesBefore);
    const NSRect listOnWindow =
        table()->superview()->convertRectToView(table()->superview()->visibleRect(), nullptr);
    double drawn = 0;
    for (const NSRect& r : window->lastDrawnRects())
        drawn += r.size.width * r.size.height;
    // One line is ten points; the knob is a few points wide.
    EXPECT_LT(drawn, listOnWindow.size.width * 12 + 16 * listOnWindow.size.height)
        << "drew " << drawn << " pixels of a list of "
        << listOnWindow.size.width * listOnWindow.size.height;
    EXPECT_EQ(pt::differenceFromWholeFrame(*window), "");
}

}  // namespace
