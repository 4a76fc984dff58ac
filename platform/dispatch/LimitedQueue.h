#pragma once
// A queue whose blocks run on the global queue at most a few at a time. The blocks past that
// number wait here, in order, and hold no worker while they wait, so that the work they would
// crowd out (a scan's chunks) keeps the rest of the pool.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/dispatch/Dispatch.h"

class LimitedQueue {
  public:
    /// A queue that runs `width` blocks (at least one) at once.
    explicit LimitedQueue(unsigned width);
    LimitedQueue(const LimitedQueue&) = delete;
    LimitedQueue& operator=(const LimitedQueue&) = delete;

    /// Queues `block`; it runs on the global queue once fewer than `width` of this queue's
    /// blocks run. Any thread; the queue may go before its blocks have run.
    void async(dispatch_block_t block);

    /// Blocks of this queue running now, and waiting for their turn.
    unsigned running() const;
    std::size_t waiting() const;

  private:
    struct State {
        mutable std::mutex mutex;
        std::deque<dispatch_block_t> waiting;
        unsigned running = 0;
        unsigned width = 1;
    };
    static void launch(const std::shared_ptr<State>& state, dispatch_block_t block);

    std::shared_ptr<State> state_;
};
