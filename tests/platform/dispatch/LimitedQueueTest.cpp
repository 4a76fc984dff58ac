// Catches a limited queue that runs more blocks at once than its width, loses or reorders the
// blocks that wait, or makes them wait on workers (a row's icon decodes held the workers that
// the catalogue scan needed).
#include "platform/dispatch/LimitedQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/WorkerPool.h"

namespace {

using namespace std::chrono_literals;

TEST(LimitedQueueTest, RunsAtMostItsWidthAtOnceAndEveryBlockInTurn) {
    for (unsigned width : {1u, 2u, 3u}) {
        SCOPED_TRACE(width);
        LimitedQueue queue(width);
        std::atomic<int> inside{0}, most{0};
        std::mutex mutex;
        std::vector<int> started;
        std::promise<void> allDone;
        std::atomic<int> left{12};
        for (int i = 0; i < 12; ++i)
            queue.async([&, i] {
                {
                    std::lock_guard lock(mutex);
                    started.push_back(i);
                }
                const int now = ++inside;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::sleep_for(5ms);
                --inside;
                if (--left == 0) allDone.set_value();
            });
        ASSERT_EQ(allDone.get_future().wait_for(10s), std::future_status::ready);
        EXPECT_EQ(most, static_cast<int>(width));
        if (width == 1) {
            std::vector<int> order(12);
            for (int i = 0; i < 12; ++i)
                order[static_cast<std::size_t>(i)] = i;
            std::lock_guard lock(mutex);
            EXPECT_EQ(started, order) << "the blocks that wait run in the order queued";
        }
        for (int i = 0; i < 100 && queue.running() > 0; ++i)
            std::this_thread::sleep_for(1ms);
        EXPECT_EQ(queue.running(), 0u);
        EXPECT_EQ(queue.waiting(), 0u);
    }
}

TEST(LimitedQueueTest, BlocksThatWaitHoldNoWorker) {
    ASSERT_GT(WorkerPool::shared().threads(), 2u);
    LimitedQueue queue(2);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Far more blocks than there are workers, all stuck until released.
    const unsigned blocks = WorkerPool::shared().threads() * 4;
    std::atomic<unsigned> ran{0};
    for (unsigned i = 0; i < blocks; ++i)
        queue.async([released, &ran] {
            released.wait();
            ++ran;
        });
    for (int i = 0; i < 1000 && queue.running() < 2; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(queue.running(), 2u);
    EXPECT_EQ(queue.waiting(), blocks - 2);

    // Other work on the global queue still finds a worker.
    std::promise<void> other;
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0),
                   [&] { other.set_value(); });
    EXPECT_EQ(other.get_future().wait_for(5s), std::future_status::ready);

    release.set_value();
    for (int i = 0; i < 5000 && ran < blocks; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(ran, blocks);
}

}  // namespace
