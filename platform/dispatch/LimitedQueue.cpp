#include "platform/dispatch/LimitedQueue.h"

#include <algorithm>
#include <utility>

LimitedQueue::LimitedQueue(unsigned width) : state_(std::make_shared<State>()) {
    state_->width = std::max(1u, width);
}

void LimitedQueue::async(dispatch_block_t block) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->running == state_->width) {
            state_->waiting.push_back(std::move(block));
            return;
        }
        ++state_->running;
    }
    launch(state_, std::move(block));
}

void LimitedQueue::launch(const std::shared_ptr<State>& state, dispatch_block_t block) {
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0),
                   [state, block = std::move(block)] {
                       block();
                       // The place goes to the next block waiting, if any.
                       dispatch_block_t next;
                       {
                           std::lock_guard lock(state->mutex);
                           if (state->waiting.empty()) {
                               --state->running;
                               return;
                           }
                           next = std::move(state->waiting.front());
                           state->waiting.pop_front();
                       }
                       launch(state, std::move(next));
                   });
}

unsigned LimitedQueue::running() const {
    std::lock_guard lock(state_->mutex);
    return state_->running;
}

std::size_t LimitedQueue::waiting() const {
    std::lock_guard lock(state_->mutex);
    return state_->waiting.size();
}
