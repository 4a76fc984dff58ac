#include "removal/RowIconLoader.h"

#include <utility>

#include "platform/dispatch/Dispatch.h"
#include "platform/graphics/DecodeGate.h"

RowIconLoader::RowIconLoader(Arrived arrived, Drawing drawing)
    : drawing_(drawing), state_(std::make_shared<State>()) {
    state_->arrived = std::move(arrived);
}

Ref<NSImage> RowIconLoader::imageToDraw(const Ref<NSImage>& icon, const Ref<NSImage>& standIn) {
    if (!icon || drawsNow(*icon)) return icon;
    if (state_->loading.insert(icon.get()).second) {
        std::weak_ptr<State> weak = state_;
        decodeQueue().async([weak, icon] {
            icon->isValid();  // reads the file and keeps the icon at its size
            dispatch_async(dispatch_get_main_queue(), [weak, icon] {
                auto state = weak.lock();
                if (!state) return;
                state->loading.erase(icon.get());
                if (state->arrived) state->arrived(icon.get());
            });
        });
    }
    return standIn;
}

bool RowIconLoader::drawsNow(const NSImage& icon) const {
    if (drawing_ == Drawing::WhenDecoded) return !icon.name().empty() || icon.isDecoded();
    // An icon decoded while its arrival is on its way waits for it, with the rows to redraw.
    return !isLoading(&icon) && icon.isDecoded();
}

LimitedQueue& RowIconLoader::decodeQueue() {
    static auto* queue = new LimitedQueue(DecodeGate::kLargeDecodesAtOnce);  // blocks outlive main
    return *queue;
}

bool RowIconLoader::isLoading(const NSImage* icon) const {
    return state_->loading.count(icon) != 0;
}
