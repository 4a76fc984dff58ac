// Scrolling the applications list with its icons shown, seen from the main thread, and the
// memory the list holds, against a table frame without icons and a bare window in the same run;
// on request in a real window too.
//
//   bench_scroll [--quick] [--window | --xvfb] [FOLDER]
//
// Builds (inside FOLDER, default $TMPDIR or /tmp) a home and a volume root holding 3,000
// application bundles (600 with --quick), each with a 1024 x 1024 PNG icon member, as
// bench_app_scan does. Then it runs two children of its own executable, one after the other,
// both on the headless backend:
//   - a bare window: one empty 800 x 480 NSWindow, shown and drawn; it reports its resident
//     memory (VmRSS). This is the memory reference.
//   - the list: a real AMAppsViewController, loaded from its interface file into an 800 x 480
//     window. Once the scan is over and the visible rows' icons and sizes have arrived, it
//     reports its resident memory ("after start"). It then scrolls through the whole list with
//     wheel events of eight lines, so that every row is displayed and its icon read, lets the
//     last icons arrive and reports its resident memory again ("after scrolling"). Timed: runs
//     of 100 wheel steps of one line from the top of the list (every icon on the way already
//     read), posted through the backend's event queue and delivered by the application's loop
//     (NSApplication::nextEventMatchingMask and sendEvent, the dirty window drawn), main-thread
//     busy time from NSRunLoop's turn observer divided by the steps; best of 3. Reference: the
//     same runs once every row's image is removed, so that each step draws the table without
//     icons.
// Printed: ms per step, the reference and the ratio; resident memory after start and after
// scrolling, the bare window's, and the growth while scrolling. Full runs also print the goals
// (3 ms per step, 60 MB after start, 80 MB after scrolling).
//
// Real windows (--window: SDL on the display that DISPLAY names; --xvfb: on an Xvfb of its own,
// 1280 x 800, on a display that the server finds free), besides the above. Two more volumes of
// 300 applications each: one whose icon files hold one 1024 x 1024 PNG member, one without icon
// files (generic icons only). Each measuring child starts afresh, as a user would start the
// application, shows a 1040 x 658 window (the application's main window) on the SDL backend
// and waits for the scan and the first page's icons; xdotool then turns the wheel 160 times
// over it, one step every 40 ms, and the application's loop delivers, draws and presents each
// step on the main thread. Measured: the main thread's CPU time (CLOCK_THREAD_CPUTIME_ID) from
// the first step until the last one is presented, divided by the steps, and the peak resident
// memory (VmHWM) at the end. Children: the list with icons, the list with generic icons (the
// reference of the first), and a bare window of the same size that repaints and presents its
// whole content at each step (the reference of the second, and of the memory); best of 3
// fresh starts each (one with --quick). Needs Xvfb (with --xvfb) and xdotool.
//
// Exits 1 when a step takes more than 12 ms of main-thread time or the memory grows by more
// than 40 MB while scrolling (generous limits for noisy machines), or, in a real window, when a
// step with icons takes more than 12 ms of main-thread CPU or the peak resident memory passes
// 200 MB; 2 on a setup failure. The generated folders are removed at the end.

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "appsManager/AMAppsViewController.h"
#include "appsManager/AppsManagerClasses.h"
#include "bench/BenchListLoop.h"
#include "bench/BenchVolume.h"
#include "bench/BenchXvfb.h"
#include "controls/lists/CustomTableView.h"
#include "controls/lists/ListViewClasses.h"
#include "controls/rowcells/RowCellClasses.h"
#include "platform/appkit/ControlClasses.h"
#include "platform/appkit/ListClasses.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSClipView.h"
#include "platform/appkit/NSEvent.h"
#include "platform/appkit/NSScreen.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/PlatformClasses.h"
#include "platform/appkit/ScrollClasses.h"
#include "platform/appkit/WindowBackend.h"
#include "platform/backend/BackendSelection.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/NSColor.h"
#include "platform/graphics/NSGraphics.h"
#include "platform/graphics/NSImage.h"
#include "removal/AMPublicUtilities.h"

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

constexpr double kGoalStepMs = 3.0;
constexpr double kGoalStartMB = 60.0;
constexpr double kGoalScrolledMB = 80.0;
constexpr double kLimitStepMs = 4 * kGoalStepMs;
constexpr double kLimitGrowthMB = 2 * (kGoalScrolledMB - kGoalStartMB);
constexpr double kTimeoutSeconds = 300.0;
constexpr int kStepsPerRun = 100;
constexpr double kPassLines = 8;  // wheel lines per event while scrolling through the list
// A safety stop: the scroll through the list ends early past this resident size.
constexpr double kMaxResidentMB = 3000;

// Real windows: a volume and a wheel like a user's, in a window of the application's size.
constexpr int kWindowApplications = 300;
constexpr int kWindowSteps = 160;
constexpr int kWindowStepGapMs = 40;
constexpr NSRect kWindowFrame{{120, 71}, {1040, 658}};  // centred on 1280 x 800
constexpr NSRect kWindowListFrame{{240, 0}, {800, 480}};
constexpr double kGoalWindowStepMs = 2.0;
constexpr double kGoalWindowGenericStepMs = 1.5;
constexpr double kGoalWindowPeakMB = 64.0;
constexpr double kLimitWindowStepMs = 12.0;
constexpr double kLimitWindowPeakMB = 200.0;

/// The resident memory of this process in MB (VmRSS), or -1.
double residentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

/// The peak resident memory of this process in MB (VmHWM), or -1.
double peakResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

/// The CPU time of the calling thread in ms.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

/// Pumps until `done` answers true; false after kTimeoutSeconds.
bool pumpUntil(NSApplication& app, const std::function<bool()>& done) {
    return bench::pumpUntil(app, done, kTimeoutSeconds);
}

/// Pumps for `seconds` (blocks that are still on their way arrive).
void pumpFor(NSApplication& app, double seconds) {
    const auto end = Steady::now() + std::chrono::duration<double>(seconds);
    while (Steady::now() < end)
        bench::pumpOnce(app, 0.005);
}

/// A borderless window of `frame` (800 x 480 by default, the list's size).
Ref<NSWindow> makeWindow(NSRect frame = NSMakeRect(0, 0, 800, 480)) {
    auto window = std::make_shared<NSWindow>();
    window->initWithContentRect(frame, NSWindowStyleMaskBorderless, NSBackingStoreBuffered, false);
    window->setBackgroundColor(NSColor::blackColor());
    return window;
}

/// The bare-window child: prints "rss <MB>".
int runBareWindow() {
    bench::registerListClasses();
    Ref<NSApplication> app = NSApplication::sharedApplication();
    Ref<NSWindow> window = makeWindow();
    window->orderFront();
    window->display();
    pumpFor(*app, 0.2);
    std::printf("rss %.2f\n", residentMB());
    return 0;
}

/// Whether the rows in the visible rectangle have their icons decoded and their sizes in.
bool visibleRowsSettled(const AMAppsViewController& list) {
    CustomTableView* table = list.tableView();
    const NSRange rows = table->rowsInRect(table->visibleRect());
    const auto& shown = list.showAllValues();
    for (std::size_t i = rows.location; i < rows.location + rows.length && i < shown.size(); ++i) {
        const Ref<AMAppItem>& item = shown[i];
        if (item->image() && !item->image()->isDecoded()) return false;
        if (item->size() == "0KB") return false;
    }
    return true;
}

/// Posts one wheel event of `lines` over the middle of the window and lets the loop deliver it
/// and draw the result.
void wheel(NSApplication& app, NSWindow& window, double lines) {
    WindowBackend::shared().postEvent(NSEvent::scrollEventWithLocation(
        NSMakePoint(400, 240), 0, ::Clock::shared()->now(), &window, 0, lines));
    bench::pumpOnce(app, 0);  // delivers the event
    bench::pumpOnce(app, 0);  // draws the dirty window and runs the main queue
}

/// Main-thread ms per wheel step over kStepsPerRun one-line steps from the top; best of 3.
double msPerStep(NSApplication& app, NSWindow& window, NSClipView& clip, double down) {
    double best = 1e300;
    for (int run = 0; run < 4; ++run) {  // the first run warms
        clip.scrollToPoint(NSMakePoint(0, 0));
        pumpFor(app, 0.05);
        double busy = 0;
        NSRunLoop::mainRunLoop().setTurnObserver([&](double seconds) { busy += seconds; });
        for (int step = 0; step < kStepsPerRun; ++step)
            wheel(app, window, down);
        NSRunLoop::mainRunLoop().setTurnObserver(nullptr);
        if (run > 0) best = std::min(best, busy * 1000.0 / kStepsPerRun);
    }
    return best;
}

/// The list child: prints "rss_start", "rss_scrolled", "step_ms", "reference_ms", "rows" and
/// "stopped" lines.
/// Shows the Applications list of the volume in `window` (in `listFrame` when given) and pumps
/// until its scan has listed `expectedRows` rows and the first page's sizes and icons are in;
/// answers the list's clip view, or null (said on standard error).
NSClipView* showSettledList(NSApplication& app, const Ref<AMAppsViewController>& list,
                            NSWindow& window, long expectedRows,
                            std::optional<NSRect> listFrame = std::nullopt) {
    list->setAppsType(0);
    list->setSearchPaths(AMPublicUtilities::applicationPaths());
    if (listFrame) list->view()->setFrame(*listFrame);
    window.contentView()->addSubview(list->viewRef());
    auto* clip =
        list->tableView() ? dynamic_cast<NSClipView*>(list->tableView()->superview()) : nullptr;
    if (!clip) {
        std::fprintf(stderr, "the list's interface file did not load\n");
        return nullptr;
    }
    window.orderFront();
    if (!pumpUntil(app, [&] {
            return !list->isScan() &&
                   static_cast<long>(list->allApplications().size()) == expectedRows &&
                   visibleRowsSettled(*list);
        })) {
        std::fprintf(stderr, "the scan or the first page's icons did not arrive\n");
        return nullptr;
    }
    pumpFor(app, 0.3);
    return clip;
}

int runList(long expectedRows) {
    bench::registerListClasses();
    Ref<NSApplication> app = NSApplication::sharedApplication();
    Ref<AMAppsViewController> list = AMAppsViewController::make();
    Ref<NSWindow> window = makeWindow();
    NSClipView* clip = showSettledList(*app, list, *window, expectedRows);
    if (!clip) return 2;
    std::printf("rss_start %.2f\n", residentMB());

    // Which wheel direction moves down the list.
    const double top = clip->bounds().origin.y;
    wheel(*app, *window, -1);
    const double down = clip->bounds().origin.y > top ? -1 : 1;
    clip->scrollToPoint(NSMakePoint(0, 0));

    // Through the whole list, every row displayed on the way.
    const NSRect doc = list->tableView()->frame();
    bool stopped = false;
    for (;;) {
        const double before = clip->bounds().origin.y;
        wheel(*app, *window, down * kPassLines);
        if (clip->bounds().origin.y <= before) break;  // the end
        if (residentMB() > kMaxResidentMB) {
            stopped = true;
            break;
        }
    }
    if (!pumpUntil(*app, [&] { return visibleRowsSettled(*list); })) {
        std::fprintf(stderr, "the last page's icons did not arrive\n");
        return 2;
    }
    pumpFor(*app, 0.5);
    std::printf("rss_scrolled %.2f\n", residentMB());
    std::printf("stopped %d at %.0f of %.0f points\n", stopped ? 1 : 0,
                clip->bounds().origin.y + clip->bounds().size.height, doc.size.height);
    std::printf("rows %ld\n", static_cast<long>(list->showAllValues().size()));

    std::printf("step_ms %.4f\n", msPerStep(*app, *window, *clip, down));
    for (const Ref<AMAppItem>& item : list->allApplications())
        item->setImage(nullptr);
    list->tableView()->reloadData();
    std::printf("reference_ms %.4f\n", msPerStep(*app, *window, *clip, down));
    std::fflush(stdout);
    window->orderOut();
    return 0;
}

// --- Real windows ----------------------------------------------------------------------------

/// Installs the SDL backend on the display that DISPLAY names; false (after a line on stderr)
/// when the window system cannot be used.
bool useRealWindows() {
    setenv("PLATFORM_BACKEND", "sdl", 1);
    std::string problem;
    const std::optional<platform::BackendKind> kind = platform::installApplicationBackend(&problem);
    if (kind == platform::BackendKind::Sdl) return true;
    std::fprintf(stderr, "no real window: %s\n",
                 problem.empty() ? "SDL did not start" : problem.c_str());
    return false;
}

/// One pass of the application's loop (as bench::pumpOnce) that counts the wheel events it
/// delivers.
void pumpCounting(NSApplication& app, double seconds, int& wheels) {
    if (Ref<NSEvent> event =
            app.nextEventMatchingMask(NSEventMaskAny, NSDate::dateWithTimeIntervalSinceNow(seconds),
                                      NSDefaultRunLoopMode, true)) {
        if (event->type() == NSEventTypeScrollWheel) ++wheels;
        app.sendEvent(*event);
    }
}

/// xdotool turns the wheel (towards the user, down the list) kWindowSteps times over `at`
/// (the window's base coordinates), one step every kWindowStepGapMs, while the loop delivers,
/// draws and presents each step. Answers the main thread's CPU ms per step from the first step
/// until the window has presented the last; -1 (after a line on stderr) when steps were lost.
double wheelStepsCpuMs(NSApplication& app, NSWindow& window, NSPoint at) {
    const NSRect screen = NSScreen::mainScreen()->frame();
    const NSRect frame = window.frame();
    const long x = std::lround(frame.origin.x + at.x);
    const long y = std::lround(screen.size.height - (frame.origin.y + at.y));
    if (!bench::runQuiet(
            {"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)})) {
        std::fprintf(stderr, "xdotool could not move the pointer\n");
        return -1;
    }
    pumpFor(app, 0.3);  // the pointer's entry and movement

    int wheels = 0;
    const double start = threadCpuMs();
    const pid_t wheel =
        bench::spawnQuiet({"xdotool", "click", "--repeat", std::to_string(kWindowSteps), "--delay",
                           std::to_string(kWindowStepGapMs), "5"});
    if (wheel < 0) {
        std::fprintf(stderr, "cannot start xdotool\n");
        return -1;
    }
    // Steps that a slow machine could not keep up with wait in the window system's queue: they
    // are given a while after xdotool has ended.
    bool ended = false;
    Steady::time_point endedAt;
    const auto deadline = Steady::now() + std::chrono::duration<double>(kTimeoutSeconds);
    while (wheels < kWindowSteps && Steady::now() < deadline) {
        pumpCounting(app, 0.02, wheels);
        if (!ended && waitpid(wheel, nullptr, WNOHANG) == wheel) {
            ended = true;
            endedAt = Steady::now();
        }
        if (ended && Steady::now() - endedAt > std::chrono::seconds(20)) break;
    }
    // The last step drawn and presented.
    for (int i = 0; i < 20 && window.viewsNeedDisplay(); ++i)
        pumpCounting(app, 0, wheels);
    const double cpu = threadCpuMs() - start;
    if (!ended) bench::stopProcess(wheel);
    if (wheels < kWindowSteps) {
        std::fprintf(stderr, "%d of %d wheel steps arrived\n", wheels, kWindowSteps);
        return -1;
    }
    return cpu / kWindowSteps;
}

/// A view that repaints its whole self at every wheel step: a window's cost of drawing nothing
/// and presenting.
class RepaintOnWheel : public NSView {
  public:
    void scrollWheel(NSEvent&) override { setNeedsDisplay(true); }
    void drawRect(NSRect) override {
        NSColor::darkGrayColor()->setFill();
        NSRectFill(bounds());
    }
};

/// The bare real-window child: prints "step_cpu_ms" and "peak".
int runWindowBare() {
    if (!useRealWindows()) return 2;
    bench::registerListClasses();
    Ref<NSApplication> app = NSApplication::sharedApplication();
    Ref<NSWindow> window = makeWindow(kWindowFrame);
    auto view = std::make_shared<RepaintOnWheel>();
    view->initWithFrame(window->contentView()->bounds());
    window->contentView()->addSubview(view);
    window->orderFront();
    pumpFor(*app, 0.5);
    const double ms = wheelStepsCpuMs(
        *app, *window, NSMakePoint(NSMidX(kWindowListFrame), NSMidY(kWindowListFrame)));
    if (ms < 0) return 2;
    std::printf("step_cpu_ms %.4f\n", ms);
    std::printf("peak %.2f\n", peakResidentMB());
    std::fflush(stdout);
    window->orderOut();
    return 0;
}

/// The real-window list child, on the volume that HOME and UNINSTALLER_ROOT name: prints
/// "step_cpu_ms", "scrolled" (points) and "peak".
int runWindowList(long expectedRows) {
    if (!useRealWindows()) return 2;
    bench::registerListClasses();
    Ref<NSApplication> app = NSApplication::sharedApplication();
    Ref<AMAppsViewController> list = AMAppsViewController::make();
    Ref<NSWindow> window = makeWindow(kWindowFrame);
    NSClipView* clip = showSettledList(*app, list, *window, expectedRows, kWindowListFrame);
    if (!clip) return 2;
    const double top = clip->bounds().origin.y;
    const double ms = wheelStepsCpuMs(
        *app, *window, NSMakePoint(NSMidX(kWindowListFrame), NSMidY(kWindowListFrame)));
    if (ms < 0) return 2;
    std::printf("step_cpu_ms %.4f\n", ms);
    std::printf("scrolled %.0f\n", std::abs(clip->bounds().origin.y - top));
    std::printf("peak %.2f\n", peakResidentMB());
    std::fflush(stdout);
    window->orderOut();
    return 0;
}

/// Runs this executable with `args` and returns its "key value" lines; nil when it fails.
/// `environment` ("NAME=value" entries) is added to this process's own.
std::optional<std::map<std::string, std::string>> runChild(
    const std::string& self, const std::vector<std::string>& args,
    const std::vector<std::string>& environment = {}) {
    std::string command = "env";
    for (const std::string& entry : environment)
        command += " '" + entry + "'";
    command += " '" + self + "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::map<std::string, std::string> values;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line(buffer);
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
        const std::size_t space = line.find(' ');
        if (space != std::string::npos) values[line.substr(0, space)] = line.substr(space + 1);
    }
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return values;
}

double number(const std::map<std::string, std::string>& values, const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? -1 : std::atof(it->second.c_str());
}

/// What the real-window children of one kind measured, a value per fresh start.
struct WindowRuns {
    std::vector<double> stepMs;
    std::vector<double> peakMB;
    double scrolled = -1;
    double bestStep() const { return *std::min_element(stepMs.begin(), stepMs.end()); }
    double bestPeak() const { return *std::min_element(peakMB.begin(), peakMB.end()); }
    /// "a, b, c" with two decimals.
    static std::string all(const std::vector<double>& values) {
        std::string text;
        char buffer[32];
        for (double value : values) {
            std::snprintf(buffer, sizeof buffer, "%.2f", value);
            text += (text.empty() ? "" : ", ") + std::string(buffer);
        }
        return text;
    }
};

/// A real-window child with `args` in `environment`, added to `runs`; false when it failed.
bool runWindowChild(const std::string& self, const std::vector<std::string>& args,
                    const std::vector<std::string>& environment, WindowRuns& runs) {
    auto values = runChild(self, args, environment);
    if (!values || number(*values, "step_cpu_ms") < 0 || number(*values, "peak") < 0) return false;
    runs.stepMs.push_back(number(*values, "step_cpu_ms"));
    runs.peakMB.push_back(number(*values, "peak"));
    if (values->count("scrolled")) runs.scrolled = number(*values, "scrolled");
    return true;
}

/// Makes a volume of kWindowApplications applications under `folder` (with `icon` in each, or
/// none) and answers the environment that points a child at it; empty on failure.
std::vector<std::string> windowVolume(const fs::path& folder, const std::string& icon,
                                      const std::string& display) {
    const fs::path home = folder / "home", root = folder / "root";
    std::error_code error;
    fs::create_directories(home, error);
    fs::create_directories(root, error);
    bench::Volume volume;
    if (error || !bench::makeVolume(home, root, kWindowApplications, 0, icon, volume) ||
        static_cast<int>(volume.listedIdentifiers.size()) != kWindowApplications)
        return {};
    return {"DISPLAY=" + display, "HOME=" + home.string(), "UNINSTALLER_ROOT=" + root.string()};
}

/// The real-window figures on `display`: prints them and answers 0, 1 past a limit, 2 when
/// a child failed.
int measureRealWindows(const std::string& self, const fs::path& top, const std::string& icon,
                       const std::string& display, bool quick) {
    if (!bench::onPath("xdotool")) {
        std::fprintf(stderr, "xdotool is missing (scripts/setup installs it)\n");
        return 2;
    }
    const std::vector<std::string> withIcons = windowVolume(top / "window-icons", icon, display);
    const std::vector<std::string> generic = windowVolume(top / "window-generic", "", display);
    if (withIcons.empty() || generic.empty()) {
        std::fprintf(stderr, "cannot write the real-window volumes under %s\n", top.c_str());
        return 2;
    }
    const std::string rows = std::to_string(kWindowApplications);
    WindowRuns icons, generics, bare;
    // Fresh starts, the three kinds in turn, so that a noisy moment does not hit one kind alone.
    for (int run = 0; run < (quick ? 1 : 3); ++run) {
        if (!runWindowChild(self, {"--window-list", rows}, withIcons, icons) ||
            !runWindowChild(self, {"--window-list", rows}, generic, generics) ||
            !runWindowChild(self, {"--window-bare"}, {"DISPLAY=" + display}, bare)) {
            std::fprintf(stderr, "a real-window child failed\n");
            return 2;
        }
    }
    if (icons.scrolled <= 0 || generics.scrolled <= 0) {
        std::fprintf(stderr, "the wheel did not move the list\n");
        return 2;
    }
    const double iconMs = icons.bestStep(), genericMs = generics.bestStep(),
                 bareMs = bare.bestStep();
    const double iconPeak = icons.bestPeak(), genericPeak = generics.bestPeak(),
                 barePeak = bare.bestPeak();
    std::printf(
        "\nreal window on %s (SDL, %.0f x %.0f): %d applications, %d wheel steps from xdotool "
        "%d ms apart; best of %zu fresh starts\n",
        display.c_str(), kWindowFrame.size.width, kWindowFrame.size.height, kWindowApplications,
        kWindowSteps, kWindowStepGapMs, icons.stepMs.size());
    std::printf("main-thread CPU per wheel step, icons shown: %.2f ms (each start: %s)\n", iconMs,
                WindowRuns::all(icons.stepMs).c_str());
    std::printf("reference, the same steps with generic icons only: %.2f ms; ratio %.2f\n",
                genericMs, genericMs > 0 ? iconMs / genericMs : 0.0);
    std::printf("main-thread CPU per wheel step, generic icons only: %.2f ms (each start: %s)\n",
                genericMs, WindowRuns::all(generics.stepMs).c_str());
    std::printf(
        "reference, a bare window repainted and presented at each step: %.2f ms; ratio %.2f\n",
        bareMs, bareMs > 0 ? genericMs / bareMs : 0.0);
    std::printf("peak resident memory (VmHWM), icons shown: %.1f MB (each start: %s)\n", iconPeak,
                WindowRuns::all(icons.peakMB).c_str());
    std::printf("peak resident memory, generic icons only: %.1f MB (each start: %s)\n", genericPeak,
                WindowRuns::all(generics.peakMB).c_str());
    std::printf(
        "reference, a bare window: %.1f MB (icons shown %+.1f MB, generic icons %+.1f MB)\n",
        barePeak, iconPeak - barePeak, genericPeak - barePeak);
    std::printf("the list moved %.0f points in the %d steps\n", icons.scrolled, kWindowSteps);
    if (!quick)
        std::printf(
            "goals: %.1f ms per step with icons, %.1f ms with generic icons, %.0f MB peak\n",
            kGoalWindowStepMs, kGoalWindowGenericStepMs, kGoalWindowPeakMB);
    int status = 0;
    if (iconMs > kLimitWindowStepMs) {
        std::fprintf(stderr,
                     "a wheel step in a real window took %.1f ms of main-thread CPU (limit %.0f)\n",
                     iconMs, kLimitWindowStepMs);
        status = 1;
    }
    if (iconPeak > kLimitWindowPeakMB) {
        std::fprintf(stderr, "the real-window list peaked at %.1f MB resident (limit %.0f)\n",
                     iconPeak, kLimitWindowPeakMB);
        status = 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--window-bare") == 0) return runWindowBare();
    if (argc >= 3 && std::strcmp(argv[1], "--window-list") == 0)
        return runWindowList(std::atol(argv[2]));
    setenv("PLATFORM_BACKEND", "headless", 0);
    platform::useHeadlessBackendByDefault();  // windows are image surfaces
    if (argc >= 2 && std::strcmp(argv[1], "--bare-window") == 0) return runBareWindow();
    if (argc >= 3 && std::strcmp(argv[1], "--list") == 0) return runList(std::atol(argv[2]));

    // --window and --xvfb are this benchmark's own; the rest is what every volume benchmark takes.
    bool onDisplay = false, ownXvfb = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--window") == 0)
            onDisplay = true;
        else if (i > 0 && std::strcmp(argv[i], "--xvfb") == 0)
            ownXvfb = true;
        else
            rest.push_back(argv[i]);
    }
    const std::optional<bench::Arguments> arguments =
        bench::parseArguments(static_cast<int>(rest.size()), rest.data());
    if (!arguments) {
        std::fprintf(stderr, "       %s [--quick] [--window | --xvfb] [FOLDER]\n", argv[0]);
        return 2;
    }
    std::string display;
    if (onDisplay && !ownXvfb) {
        const char* named = std::getenv("DISPLAY");
        if (!named || !*named) {
            std::fprintf(stderr, "--window needs DISPLAY (or --xvfb for an Xvfb of its own)\n");
            return 2;
        }
        display = named;
    }
    const bool quick = arguments->quick;
    const int bundles = quick ? 600 : 3000;
    const int appleBundles = quick ? 10 : 50;

    const std::string top = bench::makeScratchFolder(arguments->base, "bench-scroll");
    if (top.empty()) return 2;
    bench::RemoveOnExit cleanup{top};
    const fs::path home = fs::path(top) / "home", root = fs::path(top) / "root";
    std::error_code error;
    fs::create_directories(home, error);
    fs::create_directories(root, error);
    if (!fs::is_directory(home) || !fs::is_directory(root)) {
        std::fprintf(stderr, "cannot make the home and the volume under %s\n", top.c_str());
        return 2;
    }
    setenv("HOME", home.c_str(), 1);
    setenv("UNINSTALLER_ROOT", root.c_str(), 1);
    bench::findResources();
    const std::string icon = bench::makeIcon(top);
    bench::Volume volume;
    if (icon.empty() || !bench::makeVolume(home, root, bundles, appleBundles, icon, volume)) {
        std::fprintf(stderr, "cannot write the bundles under %s\n", top.c_str());
        return 2;
    }
    const long expectedRows = static_cast<long>(volume.listedIdentifiers.size());

    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "cannot find this executable\n");
        return 2;
    }
    self[length] = '\0';
    // The X server outlives every child that needs it.
    std::unique_ptr<bench::Xvfb> xvfb;
    if (ownXvfb) {
        xvfb = std::make_unique<bench::Xvfb>();
        if (xvfb->display().empty()) return 2;
        display = xvfb->display();
    }

    auto bare = runChild(self, {"--bare-window"});
    auto measured = runChild(self, {"--list", std::to_string(expectedRows)});
    if (!bare || !measured) {
        std::fprintf(stderr, "a measuring child failed\n");
        return 2;
    }
    const double bareMB = number(*bare, "rss");
    const double startMB = number(*measured, "rss_start");
    const double scrolledMB = number(*measured, "rss_scrolled");
    const double stepMs = number(*measured, "step_ms");
    const double referenceMs = number(*measured, "reference_ms");
    const double growthMB = scrolledMB - startMB;

    std::printf("bundles: %d (%ld rows listed)\n", bundles, expectedRows);
    std::printf("main-thread time per wheel step, icons shown (best of 3): %.2f ms\n", stepMs);
    std::printf("reference, the same steps without icons (best of 3): %.2f ms\n", referenceMs);
    std::printf("ratio: %.2f\n", referenceMs > 0 ? stepMs / referenceMs : 0.0);
    std::printf("resident memory after start: %.1f MB, after scrolling through: %.1f MB\n", startMB,
                scrolledMB);
    std::printf(
        "reference, a bare window: %.1f MB (after start %+.1f MB, after scrolling %+.1f MB)\n",
        bareMB, startMB - bareMB, scrolledMB - bareMB);
    std::printf("growth while scrolling: %.1f MB\n", growthMB);
    if (measured->count("stopped") && measured->at("stopped").rfind("1", 0) == 0)
        std::printf("the scroll stopped early (memory past %.0f MB): %s\n", kMaxResidentMB,
                    measured->at("stopped").c_str());
    if (!quick)
        std::printf("goals: %.0f ms per step, %.0f MB after start, %.0f MB after scrolling\n",
                    kGoalStepMs, kGoalStartMB, kGoalScrolledMB);

    int status = 0;
    if (stepMs > kLimitStepMs) {
        std::fprintf(stderr, "a wheel step took %.1f ms of main-thread time (limit %.0f)\n", stepMs,
                     kLimitStepMs);
        status = 1;
    }
    if (growthMB > kLimitGrowthMB) {
        std::fprintf(stderr, "memory grew by %.1f MB while scrolling (limit %.0f)\n", growthMB,
                     kLimitGrowthMB);
        status = 1;
    }
    if (!display.empty()) {
        std::fflush(stdout);
        const int windowStatus = measureRealWindows(self, top, icon, display, quick);
        if (windowStatus == 2) return 2;
        status = std::max(status, windowStatus);
    }
    return status;
}
