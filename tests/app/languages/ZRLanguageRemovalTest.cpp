// Catches a language removal whose folder reports reach the screen off the main thread, before
// they are counted, or after the screen (and the removal it owns) is gone.
#include "languages/ZRLanguageRemoval.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/RunLoopPump.h"

namespace {

namespace pt = platform::testing;

Ref<ZRTreeNode> leaf(const std::string& path, const std::string& size) {
    auto node = ZRTreeNode::initLeaf();
    node->setPath(path);
    node->setSize(size);
    return node;
}

TEST(ZRLanguageRemoval, AReportFromTheExecutorsThreadIsCountedThenToldOnTheMainThread) {
    struct Told {
        std::thread::id thread;
        bool removed;
        int doneBefore;
        int failedBefore;
    };
    std::vector<Told> told;
    std::unique_ptr<ZRLanguageRemoval> removal;
    removal = std::make_unique<ZRLanguageRemoval>([&](const Ref<ZRTreeNode>&, bool removed) {
        told.push_back({std::this_thread::get_id(), removed, removal->run().doneCount(),
                        removal->run().failedCount()});
    });
    std::thread executor([&] {
        removal->report(leaf("/tmp/a.lproj", "1.00 KB"), true);
        removal->report(leaf("/tmp/b.lproj", "2.00 KB"), false);
    });
    executor.join();
    EXPECT_TRUE(told.empty()) << "the screen heard of a report on the executor's thread";
    pt::drainQueues();

    ASSERT_EQ(told.size(), 2u);
    const Told expected[] = {{std::this_thread::get_id(), true, 1, 0},
                             {std::this_thread::get_id(), false, 2, 1}};
    for (std::size_t i = 0; i < told.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(told[i].thread, expected[i].thread);
        EXPECT_EQ(told[i].removed, expected[i].removed);
        EXPECT_EQ(told[i].doneBefore, expected[i].doneBefore);
        EXPECT_EQ(told[i].failedBefore, expected[i].failedBefore);
    }
    EXPECT_EQ(removal->run().freed(), 1000u) << "only the removed folder frees space";
}

TEST(ZRLanguageRemoval, AReportHandledAfterTheRemovalIsGoneIsDropped) {
    bool told = false;
    auto removal =
        std::make_unique<ZRLanguageRemoval>([&](const Ref<ZRTreeNode>&, bool) { told = true; });
    removal->report(leaf("/tmp/a.lproj", "1.00 KB"), true);
    removal.reset();
    pt::drainQueues();
    EXPECT_FALSE(told);
}

}  // namespace
