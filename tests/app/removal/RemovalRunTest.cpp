// Catches run tallies that count a failure as space freed or not as a step done, free a path
// twice, keep counts from the run before, or divide by a run without items.
#include "removal/RemovalRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

class Item : public RemovalItem {
  public:
    Item(const std::string& path, std::string size) : size_(std::move(size)) { setPath(path); }
    const std::string& size() const override { return size_; }

  private:
    std::string size_;
};

struct Outcome {
    const char* path;
    const char* size;
    bool removed;
};

TEST(RemovalRun, TalliesEachOutcome) {
    struct Case {
        const char* what;
        int all;
        std::vector<Outcome> outcomes;
        int done, failed, percent;
        std::uint64_t freed;
    };
    const Case cases[] = {
        {"all removed", 2, {{"/a", "1KB", true}, {"/b", "2KB", true}}, 2, 0, 100, 3000},
        {"a failure is a step done but frees nothing",
         4,
         {{"/a", "1KB", true}, {"/b", "2KB", false}, {"/c", "4KB", false}},
         3,
         2,
         75,
         1000},
        {"a path reported twice frees once",
         3,
         {{"/L/x", "1MB", true}, {"/L/x", "1MB", true}, {"/L/x/y", "5KB", true}},
         3,
         0,
         100,
         1000000},
        {"nothing reported yet", 5, {}, 0, 0, 0, 0},
        {"reports without items to remove", 0, {{"/a", "1KB", true}}, 1, 0, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemovalRun run;
        // Counts of an earlier run are gone once a new one begins.
        run.begin(1, nullptr);
        run.count(Item("/old", "9KB"), false);
        run.begin(c.all, nullptr);
        for (const Outcome& o : c.outcomes)
            run.report(Item(o.path, o.size), o.removed);
        EXPECT_EQ(run.allCount(), c.all);
        EXPECT_EQ(run.doneCount(), c.done);
        EXPECT_EQ(run.failedCount(), c.failed);
        EXPECT_EQ(run.percent(), c.percent);
        EXPECT_EQ(run.freed(), c.freed);
    }
}

}  // namespace
