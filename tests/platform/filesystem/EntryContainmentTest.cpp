// Catches a containment check that compares paths as text ("/vol/Applications2" taken for a
// folder of "/vol/Applications"), records an entry of a resolved folder by following a link, or
// says where a link leads when it leads nowhere.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/filesystem/FileEntryRecord.h"
#include "support/FileFixtures.h"

namespace {

using platform::FileEntryRecord;
namespace fs = std::filesystem;

TEST(EntryContainment, InsideIsDecidedByWholeComponents) {
    struct Case {
        const char* path;
        const char* folder;
        bool inside;
    } cases[] = {
        {"/vol/Applications/Foo.app", "/vol/Applications", true},
        {"/vol/Applications", "/vol/Applications", true},
        {"/vol/Applications2/Foo.app", "/vol/Applications", false},
        {"/vol/Applications2", "/vol/Applications", false},
        {"/vol", "/vol/Applications", false},
        {"/elsewhere/Foo.app", "/vol", false},
        {"/anything/at/all", "/", true},
        {"/", "/", true},
        // Only canonical paths can be compared: anything else lies inside nothing.
        {"/vol/Applications/../../etc", "/vol/Applications", false},
        {"/vol/Applications/./Foo.app", "/vol/Applications", false},
        {"/vol/Applications/Foo.app", "/vol/Applications/", false},
        {"vol/Applications/Foo.app", "vol/Applications", false},
        {"", "/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in " + c.folder);
        EXPECT_EQ(platform::isPathInsideFolder(c.path, c.folder), c.inside);
    }
}

TEST(EntryContainment, RecordsAnEntryOfAResolvedFolderAsItIsAndSaysWhereItLeads) {
    fixtures::TempDir d;
    const std::string base = fs::canonical(d.path()).string();
    d.write("real/file", "x");
    d.mkdir("outside");
    fs::create_directory_symlink(base + "/outside", base + "/real/away");
    fs::create_symlink(base + "/missing", base + "/real/dangling");
    fs::create_directory_symlink(base + "/real", base + "/linked");

    struct Case {
        const char* what;
        std::string folder, name;
        std::optional<mode_t> type;           // nullopt: nothing is recorded
        std::optional<std::string> resolved;  // where the entry leads
    } cases[] = {
        {"a file", base + "/real", "file", S_IFREG, base + "/real/file"},
        {"a link to a folder is recorded as the link", base + "/real", "away", S_IFLNK,
         base + "/outside"},
        {"a link that leads nowhere", base + "/real", "dangling", S_IFLNK, std::nullopt},
        {"a link on the folder's own path", base + "/linked", "file", std::nullopt, std::nullopt},
        {"a name of two components", base, "real/file", std::nullopt, std::nullopt},
        {"a missing entry", base + "/real", "none", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<FileEntryRecord> record = platform::recordEntryInFolder(c.folder, c.name);
        ASSERT_EQ(record.has_value(), c.type.has_value());
        if (!record) continue;
        EXPECT_EQ(record->parent, c.folder);
        EXPECT_EQ(record->type, *c.type);
        EXPECT_EQ(platform::resolvedPathOf(*record), c.resolved);
        EXPECT_EQ(record, platform::recordEntryAtPath(c.folder + "/" + c.name))
            << "the same record as one made from the full path";
    }
}

}  // namespace
