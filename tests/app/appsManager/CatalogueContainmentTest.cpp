// Catches a catalogue that lists, and an uninstall that then removes, a bundle reached through a
// link out of the volume while the list shows a path on it; and one that stops listing
// bundles behind links that stay on the volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CatalogueFixture.h"
#include "appsManager/RelatedAppFilesScanner.h"
#include "platform/filesystem/EntryRemoval.h"

namespace {

using namespace catalogue;
namespace fs = std::filesystem;

TEST_F(CatalogueTest, ListsAndRemovesOnlyBundlesThatLieOnTheVolume) {
    // The volume is a folder of its own here, beside one whose name begins with its name.
    fixtures::ScopedEnv volume{"UNINSTALLER_ROOT", root / "vol"};
    const std::string vol = root / "vol", away = root / "vol2";
    bundle(vol + "/Applications/Plain.app", {{"CFBundleIdentifier", "test.plain"}});
    bundle(away + "/Away.app", {{"CFBundleIdentifier", "test.away"}});
    bundle(vol + "/Extra/Tools/Inner.app", {{"CFBundleIdentifier", "test.inner"}});
    // Applications/ext leads out of the volume, Applications/Tools to a folder on it, and
    // Linked.app is a link to a bundle off the volume.
    fs::create_directory_symlink(away, vol + "/Applications/ext");
    fs::create_directory_symlink(vol + "/Extra/Tools", vol + "/Applications/Tools");
    fs::create_directory_symlink(away + "/Away.app", vol + "/Applications/Linked.app");
    // A search folder that is itself a link off the volume.
    fs::create_directories(vol + "/Developer");
    fs::create_directory_symlink(away, vol + "/Developer/Applications");

    makeList(0, {vol + "/Applications", vol + "/Developer/Applications"});
    std::vector<std::string> listed;
    for (const auto& item : list->allApplications())
        listed.push_back(item->path());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{vol + "/Applications/Plain.app",
                                                vol + "/Applications/Tools/Inner.app"}));

    // Uninstalling a bundle behind the link that stays on the volume removes it where it is.
    AMAppItemGroup inner = RelatedAppFilesScanner::relatedFilesToApplicationAtPath(
        vol + "/Applications/Tools/Inner.app");
    ASSERT_FALSE(inner.empty());
    ASSERT_TRUE(inner[0]->entryRecord());
    std::unique_ptr<platform::RecordedEntry> entry;
    ASSERT_TRUE(platform::RecordedEntry::open(*inner[0]->entryRecord(), &entry).succeeded());
    EXPECT_EQ(entry->remove().status, platform::EntryRemovalStatus::kRemoved);
    EXPECT_FALSE(fs::exists(vol + "/Extra/Tools/Inner.app"));

    // A path that leads off the volume by the time the uninstall looks again lists nothing.
    for (const std::string& path :
         {vol + "/Applications/ext/Away.app", vol + "/Applications/Linked.app"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(RelatedAppFilesScanner::relatedFilesToApplicationAtPath(path).empty());
    }
    EXPECT_TRUE(fs::exists(away + "/Away.app/Contents/MacOS/main"));
}

}  // namespace
