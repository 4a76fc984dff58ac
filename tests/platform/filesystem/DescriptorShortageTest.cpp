// Catches walks that give up when descriptors run short: removals stopped part-way on EMFILE,
// and sizes smaller than the tree handed back as if complete.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/coreservices/TreeSize.h"
#include "platform/filesystem/EntryRemoval.h"
#include "platform/filesystem/FileEntryRecord.h"
#include "support/FileFixtures.h"
#include "support/TreeFixtures.h"

namespace {

using platform::EntryRemovalStatus;

// What a child with few descriptors saw: the size of the tree, then the removal of it.
struct Seen {
    std::uint64_t bytes = 0;
    bool complete = false;
    EntryRemovalStatus status = EntryRemovalStatus::kRemoved;
    int error = 0;
    bool gone = false;
};

// Lowers the soft and hard limit to `limit`, then, with `free` at or above 0, holds descriptors
// until only `free` are left, as a process whose other work holds the rest.
bool shortOfDescriptors(rlim_t limit, int free) {
    struct rlimit low = {limit, limit};
    if (setrlimit(RLIMIT_NOFILE, &low) != 0) return false;
    if (free < 0) return true;
    int last = -1;
    for (;;) {
        const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) break;
        last = fd;
    }
    if (errno != EMFILE || last < free) return false;
    for (int i = 0; i < free; ++i)
        close(last - i);
    return true;
}

TEST(DescriptorShortage, DeepWideTreesAreSizedWholeAndRemovedWhole) {
    struct Case {
        const char* label;
        rlim_t limit;
        int free;     // descriptors left to the walks; -1: all that the limit allows
        bool enough;  // whether the walks can get through at all
    };
    const Case cases[] = {
        {"limit 128", 128, -1, true},
        {"limit 144", 144, -1, true},
        {"limit 128, the rest of the process holding all but 20", 128, 20, true},
        {"limit 128, the rest of the process holding all but 6", 128, 6, true},
        // The tree's root opens and nothing more: no walk can get through.
        {"limit 128, the rest of the process holding all but 1", 128, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (fixtures::kSanitizerRuntime && c.free >= 0 && c.free < 2) continue;
        fixtures::TempDir tmp;
        const std::string root = tmp.mkdir("Cache");
        fixtures::MadeTree made;
        // Chains a hundred folders deep, past where tasks are shared, beside a wide part.
        ASSERT_TRUE(fixtures::makeTree(tmp.mkdir("Cache/deep"), {"", 6, 100, 8, 1}, made));
        ASSERT_TRUE(fixtures::makeTree(tmp.mkdir("Cache/wide"), {"", 150, 3, 5, 2}, made));

        int pipefd[2];
        ASSERT_EQ(pipe(pipefd), 0);
        auto result = fixtures::runInChild(
            [&] {
                Seen s;
                const TreeSize size = treeLogicalSize(root);
                s.bytes = size.bytes;
                s.complete = size.complete;
                const auto record = platform::recordEntryAtPath(root);
                const platform::EntryRemoval done = platform::removeRecordedEntry(*record);
                s.status = done.status;
                s.error = done.error;
                struct stat st {};
                s.gone = lstat(root.c_str(), &st) != 0;
                return write(pipefd[1], &s, sizeof s) == static_cast<ssize_t>(sizeof s) ? 0 : 1;
            },
            [&] { return shortOfDescriptors(c.limit, c.free); });
        close(pipefd[1]);
        Seen s;
        const ssize_t got = read(pipefd[0], &s, sizeof s);
        close(pipefd[0]);
        ASSERT_TRUE(result) << "could not lower the limit";
        ASSERT_EQ(*result, 0);
        ASSERT_EQ(got, static_cast<ssize_t>(sizeof s));
        if (c.enough) {
            EXPECT_EQ(s.bytes, made.bytes);
            EXPECT_TRUE(s.complete);
            EXPECT_EQ(s.status, EntryRemovalStatus::kRemoved) << s.error;
            EXPECT_TRUE(s.gone);
        } else {
            EXPECT_LT(s.bytes, made.bytes);
            EXPECT_FALSE(s.complete) << "an under-count given as the size";
            EXPECT_EQ(s.status, EntryRemovalStatus::kFailed);
            EXPECT_EQ(s.error, EMFILE) << "a shortage is not a refusal: no password helps";
            EXPECT_FALSE(s.gone);
        }
    }
}

}  // namespace
