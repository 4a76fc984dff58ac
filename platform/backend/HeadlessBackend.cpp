#include "platform/backend/HeadlessBackend.h"

#include <chrono>
#include <cmath>

#include "platform/appkit/NSEvent.h"
#include "platform/graphics/NSGraphicsContext.h"
#include "platform/graphics/detail/CairoGraphics.h"

HeadlessBackend::HeadlessBackend() : waiter_(std::make_shared<Waiter>(*this)) {}

WindowBackend::WindowId HeadlessBackend::createWindow(NSWindow* owner, NSRect frame) {
    std::lock_guard lock(mutex_);
    WindowId id = ++lastId_;
    Window entry;
    entry.owner = owner;
    entry.frame = frame;
    windows_[id] = std::move(entry);
    return id;
}

void HeadlessBackend::destroyWindow(WindowId window) {
    std::lock_guard lock(mutex_);
    windows_.erase(window);
}

void HeadlessBackend::setWindowFrame(WindowId window, NSRect frame) {
    std::lock_guard lock(mutex_);
    if (auto it = windows_.find(window); it != windows_.end()) it->second.frame = frame;
}

void HeadlessBackend::setWindowVisible(WindowId window, bool visible) {
    std::lock_guard lock(mutex_);
    if (auto it = windows_.find(window); it != windows_.end()) it->second.visible = visible;
}

Ref<NSGraphicsContext> HeadlessBackend::beginFrame(WindowId window) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(window);
    if (it == windows_.end()) return nullptr;
    Window& entry = it->second;
    int w = std::max(1, int(std::lround(entry.frame.size.width)));
    int h = std::max(1, int(std::lround(entry.frame.size.height)));
    // The surface lives while the size stays: the window draws only what changed into it.
    entry.kept =
        entry.drawing && entry.drawing->pixelsWide() == w && entry.drawing->pixelsHigh() == h;
    if (!entry.kept) entry.drawing = NSGraphicsContext::contextWithBitmap(w, h, false);
    return entry.drawing;
}

bool HeadlessBackend::frameKeepsContent(WindowId window) const {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(window);
    return it != windows_.end() && it->second.kept;
}

void HeadlessBackend::presentFrame(WindowId window) {
    presentFrameRects(window, {NSMakeRect(0, 0, 1e9, 1e9)}, {});
}

namespace {

/// Copies `rects` (base coordinates) of `from` into `to`, bitmaps of one size.
void copyRects(const NSGraphicsContext& from, const NSGraphicsContext& to,
               const std::vector<NSRect>& rects) {
    cairo_surface_t* source = cairo_get_target(platform::detail::cairoOf(from));
    cairo_surface_flush(source);
    cairo_t* cr = cairo_create(cairo_get_target(platform::detail::cairoOf(to)));
    const double height = from.pixelsHigh();
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    for (const NSRect& r : rects)
        cairo_rectangle(cr, r.origin.x, height - NSMaxY(r), r.size.width, r.size.height);
    cairo_fill(cr);
    cairo_destroy(cr);
}

}  // namespace

void HeadlessBackend::presentFrameRects(WindowId window, const std::vector<NSRect>& drawn,
                                        const std::vector<WindowScrollCopy>& moved) {
    std::vector<NSRect> rects = drawn;
    for (const WindowScrollCopy& copy : moved)
        rects.push_back(copy.destination());
    std::lock_guard lock(mutex_);
    auto it = windows_.find(window);
    if (it == windows_.end() || !it->second.drawing) return;
    Window& entry = it->second;
    const int w = entry.drawing->pixelsWide(), h = entry.drawing->pixelsHigh();
    // A presented surface that a caller still holds stays as it was shown.
    if (!entry.presented || entry.presented.use_count() > 1 || entry.presented->pixelsWide() != w ||
        entry.presented->pixelsHigh() != h) {
        entry.presented = NSGraphicsContext::contextWithBitmap(w, h, false);
        copyRects(*entry.drawing, *entry.presented, {NSMakeRect(0, 0, w, h)});
    } else {
        copyRects(*entry.drawing, *entry.presented, rects);
    }
    ++entry.presents;
}

Ref<NSGraphicsContext> HeadlessBackend::presentedSurface(WindowId window) const {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.presented;
}

bool HeadlessBackend::isWindowVisible(WindowId window) const {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(window);
    return it != windows_.end() && it->second.visible;
}

NSRect HeadlessBackend::windowFrame(WindowId window) const {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(window);
    return it == windows_.end() ? NSZeroRect : it->second.frame;
}

int HeadlessBackend::presentCount(WindowId window) const {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(window);
    return it == windows_.end() ? 0 : it->second.presents;
}

void HeadlessBackend::postEvent(Ref<NSEvent> event) {
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    cv_.notify_all();
}

Ref<NSEvent> HeadlessBackend::nextEvent() {
    std::lock_guard lock(mutex_);
    if (events_.empty()) return nullptr;
    Ref<NSEvent> event = std::move(events_.front());
    events_.pop_front();
    return event;
}

std::size_t HeadlessBackend::queuedEventCount() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

bool HeadlessBackend::Waiter::wait(double timeout) {
    std::unique_lock lock(backend_.mutex_);
    auto ready = [&] { return woken_ || !backend_.events_.empty(); };
    if (timeout < 0)
        backend_.cv_.wait(lock, ready);
    else
        backend_.cv_.wait_for(lock, std::chrono::duration<double>(timeout), ready);
    woken_ = false;
    return !backend_.events_.empty();
}

void HeadlessBackend::Waiter::wake() {
    {
        std::lock_guard lock(backend_.mutex_);
        woken_ = true;
    }
    backend_.cv_.notify_all();
}
