// Catches removal and size walks that cross into a file system mounted inside the tree: they
// emptied a tmpfs or a bind-mounted folder, counted its files, and reported the removal done.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/coreservices/TreeSize.h"
#include "platform/filesystem/EntryRemoval.h"
#include "platform/filesystem/FileEntryRecord.h"
#include "platform/filesystem/NSFileManager.h"
#include "support/FileFixtures.h"

namespace {

using platform::EntryRemovalStatus;

bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// Runs `mountThem` then `compute` in a child with a mount namespace of its own, made private
// before anything is mounted: the mounts never reach this process and end with the child.
// nullopt when the namespace or a mount is not permitted (the caller skips).
template <class T>
std::optional<std::optional<T>> computeWithMounts(const std::function<bool()>& mountThem,
                                                  const std::function<T()>& compute) {
    return fixtures::computeInChild<T>(
        [&](const std::function<int()>& check) {
            return fixtures::runInChild(check, [&] {
                return unshare(CLONE_NEWNS) == 0 &&
                       mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                       mountThem();
            });
        },
        compute);
}

// What the child saw: the size of the leftover, the removal's outcome, and what stayed.
struct Seen {
    std::uint64_t bytes = 0;
    bool complete = false;
    EntryRemovalStatus status = EntryRemovalStatus::kRemoved;
    int error = 0;
    bool insideKept = false;      // the file on the mounted file system
    bool mountPointKept = false;  // the folder mounted on
};

enum class Kind { kTmpfs, kBind };
enum class Remover { kRecordedEntry, kFileManager };

TEST(OneFileSystem, AMountInsideALeftoverIsNeitherEmptiedNorCounted) {
    struct Case {
        const char* label;
        Kind kind;
        int depth;  // folders between the leftover and the mount point
        Remover remover;
    };
    // Shallow mounts are met by the parallel part of the walks, deep ones by their serial part.
    const Case cases[] = {
        {"tmpfs one level down", Kind::kTmpfs, 1, Remover::kRecordedEntry},
        {"tmpfs forty levels down", Kind::kTmpfs, 40, Remover::kRecordedEntry},
        {"bind mount one level down", Kind::kBind, 1, Remover::kRecordedEntry},
        {"bind mount forty levels down", Kind::kBind, 40, Remover::kRecordedEntry},
        {"bind mount, removed by path", Kind::kBind, 3, Remover::kFileManager},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fixtures::TempDir tmp;
        const std::string outside = tmp.mkdir("outside");
        ASSERT_TRUE(fixtures::makeFile(outside + "/kept", 100));
        const std::string leftover = tmp.mkdir("Leftover");
        ASSERT_TRUE(fixtures::makeFile(leftover + "/a", 10));
        std::string folder = leftover;
        for (int i = 0; i < c.depth; ++i) {
            folder += "/d";
            ASSERT_TRUE(fixtures::makeFolder(folder));
            ASSERT_TRUE(fixtures::makeFile(folder + "/f", 1));
        }
        const std::string mountPoint = folder + "/m";
        ASSERT_TRUE(fixtures::makeFolder(mountPoint));
        ASSERT_TRUE(fixtures::makeFile(folder + "/sibling", 5));
        const std::string inside = mountPoint + (c.kind == Kind::kBind ? "/kept" : "/inside");
        const std::uint64_t ownBytes = 10 + static_cast<std::uint64_t>(c.depth) + 5;

        auto seen = computeWithMounts<Seen>(
            [&] {
                if (c.kind == Kind::kBind)
                    return mount(outside.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) ==
                           0;
                return mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") == 0 &&
                       fixtures::makeFile(inside, 1000);
            },
            [&] {
                Seen s;
                const TreeSize size = treeLogicalSize(leftover);
                s.bytes = size.bytes;
                s.complete = size.complete;
                if (c.remover == Remover::kRecordedEntry) {
                    const auto record = platform::recordEntryAtPath(leftover);
                    const platform::EntryRemoval done = platform::removeRecordedEntry(*record);
                    s.status = done.status;
                    s.error = done.error;
                } else {
                    int code = 0;
                    std::string error;
                    s.status =
                        NSFileManager::defaultManager()->removeItemAtPath(leftover, &error, &code)
                            ? EntryRemovalStatus::kRemoved
                            : EntryRemovalStatus::kFailed;
                    s.error = code;
                }
                s.insideKept = exists(inside);
                s.mountPointKept = exists(mountPoint);
                return s;
            });
        if (!seen) GTEST_SKIP() << "mounting is not permitted here";
        ASSERT_TRUE(*seen) << "the child reported nothing";
        const Seen& s = **seen;
        EXPECT_EQ(s.bytes, ownBytes) << "only what the removal may remove is counted";
        EXPECT_TRUE(s.complete);
        EXPECT_EQ(s.status, EntryRemovalStatus::kFailed);
        EXPECT_EQ(s.error, EXDEV);
        EXPECT_TRUE(s.insideKept) << "the mounted file system was emptied";
        EXPECT_TRUE(s.mountPointKept);
        EXPECT_TRUE(exists(leftover)) << "the folders above the mount point stay";
        EXPECT_TRUE(exists(outside + "/kept")) << "the bind mount's source was emptied";
    }
}

TEST(OneFileSystem, ALeftoverThatIsItselfAMountPointIsLeftWhole) {
    fixtures::TempDir tmp;
    const std::string leftover = tmp.mkdir("Leftover");
    const std::string inside = leftover + "/inside";
    auto seen = computeWithMounts<Seen>(
        [&] {
            return mount("tmpfs", leftover.c_str(), "tmpfs", 0, "size=1m") == 0 &&
                   fixtures::makeFile(inside, 1000);
        },
        [&] {
            Seen s;
            const auto record = platform::recordEntryAtPath(leftover);
            const platform::EntryRemoval done = platform::removeRecordedEntry(*record);
            s.status = done.status;
            s.error = done.error;
            s.insideKept = exists(inside);
            return s;
        });
    if (!seen) GTEST_SKIP() << "mounting is not permitted here";
    ASSERT_TRUE(*seen) << "the child reported nothing";
    EXPECT_EQ((*seen)->status, EntryRemovalStatus::kFailed);
    EXPECT_EQ((*seen)->error, EBUSY);
    EXPECT_TRUE((*seen)->insideKept) << "the file system mounted on the leftover was emptied";
}

}  // namespace
