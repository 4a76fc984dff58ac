// Catches a size shown for an item whose tree could not all be read, with nothing to tell that
// the figure is short.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "appsManager/RelatedAppFilesScanner.h"
#include "platform/testing/LogCapture.h"
#include "support/FileFixtures.h"

namespace {

TEST(PartialSize, AnItemPartlyUnreadableShowsWhatWasReadAndLogsItAsALowerBound) {
    struct Case {
        const char* label;
        bool locked;  // a sub-folder the unprivileged user cannot read
        const char* text;
        bool logged;
    };
    const Case cases[] = {
        {"all readable", false, "1.10 KB", false},
        {"a sub-folder unreadable", true, "0.10 KB", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fixtures::TempDir tmp;
        const std::string item = tmp.mkdir("Caches/Foo");
        ASSERT_TRUE(fixtures::makeFile(item + "/readable", 100));
        ASSERT_TRUE(fixtures::makeFolder(item + "/locked"));
        ASSERT_TRUE(fixtures::makeFile(item + "/locked/secret", 1000));
        if (c.locked) {
            ASSERT_EQ(chmod((item + "/locked").c_str(), 0000), 0);
        }

        // 1: another size text, 2: the log says nothing of it, 3: it speaks of a whole size.
        auto result = fixtures::runUnprivileged([&] {
            platform::LogCapture log;
            if (RelatedAppFilesScanner::getFileSizeItem(item) != c.text) return 1;
            bool saysShort = false;
            for (const std::string& line : log.lines())
                saysShort = saysShort || (line.find(item) != std::string::npos &&
                                          line.find("at least") != std::string::npos);
            if (saysShort != c.logged) return c.logged ? 2 : 3;
            return 0;
        });
        if (!result) GTEST_SKIP() << "cannot drop privileges";
        EXPECT_EQ(*result, 0);
    }
}

}  // namespace
