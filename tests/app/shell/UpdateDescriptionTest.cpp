// Catches an update-description reader that trusts a hostile description (larger than its cap,
// nested too deeply, no dictionary, a build number that is no number), refuses one of exactly
// the cap or in binary form, misreads a build number or the version text, or takes values that
// are no strings or keys that are no line numbers for feature lines, drops the lines after a gap
// or gives them out of number order.
#include "shell/UpdateDescription.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/shell/UpdateTestSupport.h"
#include "platform/foundation/PropertyList.h"

namespace {

using namespace update_testing;

/// The feature lines as the dialog writes them, "1:text".
std::vector<std::string> lineTexts(const UpdateDescription& description) {
    std::vector<std::string> texts;
    for (const auto& line : description.featureLines())
        texts.push_back(std::to_string(line.number) + ":" + line.text);
    return texts;
}

/// A description padded with an entry that is no feature line so that it weighs `size` bytes.
std::string descriptionOfSize(std::size_t size) {
    const std::string bare = description(integer(120), str("5.7"), {{"padding", str("")}});
    return description(integer(120), str("5.7"),
                       {{"padding", str(std::string(size - bare.size(), ' '))}});
}

std::string binaryOf(const std::string& xml) {
    const NSData bytes = PropertyList::binaryData(*PropertyList::readData(xml));
    return std::string(bytes.begin(), bytes.end());
}

TEST(UpdateDescriptionReader, ReadsValidDescriptionsAndRefusesHostileOnes) {
    std::string deep = "<dict><key>VersionCheck</key><integer>999</integer><key>1</key>";
    for (int i = 0; i < 600; ++i)
        deep += "<array>";
    for (int i = 0; i < 600; ++i)
        deep += "</array>";
    deep += "</dict>";
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<long long> build;  // nil: not usable
        std::string version;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"features",
         description(integer(120), str("5.7"),
                     {{"1", str("Faster scans")}, {"2", str("Fewer leftovers")}}),
         120,
         "5.7",
         {"1:Faster scans", "2:Fewer leftovers"}},
        {"binary",
         binaryOf(description(integer(120), str("5.7"), {{"1", str("a")}})),
         120,
         "5.7",
         {"1:a"}},
        {"build as a string of digits", description(str("120"), str("5.7")), 120, "5.7", {}},
        {"build as a real", description("<real>120.7</real>", str("5.7")), 120, "5.7", {}},
        {"version missing", description(integer(120), ""), 120, "", {}},
        {"version as a number", description(integer(120), "<real>5.5</real>"), 120, "5.5", {}},
        {"version as a dictionary", description(integer(120), "<dict/>"), 120, "", {}},
        {"gaps, other keys and values that are no strings",
         description(integer(120), str("5.7"),
                     {{"4", str("four")},
                      {"1", str("one")},
                      {"10", str("ten")},
                      {"2", integer(7)},
                      {"3", "<dict><key>a</key><string>b</string></dict>"},
                      {"02", str("leading zero")},
                      {"note", str("not a line")},
                      {"-1", str("negative")},
                      {"9999999999", str("past an int")}}),
         120,
         "5.7",
         {"1:one", "4:four", "10:ten"}},
        {"exactly the cap", descriptionOfSize(UpdateDescription::kMaxBytes), 120, "5.7", {}},
        {"a byte over the cap", descriptionOfSize(UpdateDescription::kMaxBytes + 1), {}, "", {}},
        {"too deep", plist(deep), {}, "", {}},
        {"empty", "", {}, "", {}},
        {"not a property list", "VersionCheck=999", {}, "", {}},
        {"an array", plist("<array><integer>999</integer></array>"), {}, "", {}},
        {"no build", description("", str("9.9"), {{"1", str("x")}}), {}, "", {}},
        {"build of letters", description(str("12a"), str("9.9")), {}, "", {}},
        {"build with a sign", description(str("-5"), str("9.9")), {}, "", {}},
        {"build of an empty string", description(str(""), str("9.9")), {}, "", {}},
        {"build that is a dictionary", description("<dict/>", str("9.9")), {}, "", {}},
        {"build that is a boolean", description("<true/>", str("9.9")), {}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UpdateDescription read = UpdateDescription::fromBytes(c.bytes);
        EXPECT_EQ(read.isUsable(), c.build.has_value());
        EXPECT_EQ(read.buildNumber(), c.build);
        if (!read.isUsable()) continue;
        EXPECT_EQ(read.versionText(), c.version);
        EXPECT_EQ(lineTexts(read), c.lines);
    }
}

}  // namespace
