#include "platform/graphics/DecodeGate.h"

#include <algorithm>

DecodeGate::DecodeGate(unsigned limit) : limit_(std::max(1u, limit)) {}

DecodeGate& DecodeGate::largeImages() {
    static DecodeGate* gate = new DecodeGate(kLargeDecodesAtOnce);  // workers may outlive main
    return *gate;
}

DecodeGate::Pass::Pass(DecodeGate& gate) : gate_(gate) {
    gate_.enter();
}

DecodeGate::Pass::~Pass() {
    gate_.leave();
}

void DecodeGate::enter() {
    std::unique_lock lock(mutex_);
    turn_.wait(lock, [this] { return inside_ < limit_; });
    ++inside_;
    peak_ = std::max(peak_, inside_);
}

void DecodeGate::leave() {
    {
        std::lock_guard lock(mutex_);
        --inside_;
    }
    turn_.notify_one();
}

unsigned DecodeGate::inside() const {
    std::lock_guard lock(mutex_);
    return inside_;
}

unsigned DecodeGate::peak() const {
    std::lock_guard lock(mutex_);
    return peak_;
}

void DecodeGate::resetPeak() {
    std::lock_guard lock(mutex_);
    peak_ = inside_;
}
