#pragma once
// The update description that the maker's server publishes, as the update check reads it: the
// newest build number, the version text of the dialog's headline and the feature lines in
// number order. It comes from the network, so it is read with care: its size is bounded, a
// property list nested too deeply or whose top level is no dictionary reads as nothing, and a
// description without a build number that is a number is not usable at all.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/PlistValue.h"

class UpdateDescription {
  public:
    /// A feature line: the number of its key ("1", "2", ...) and its text.
    struct FeatureLine {
        int number = 0;
        std::string text;
        bool operator==(const FeatureLine&) const = default;
    };

    /// The most a description may weigh.
    static constexpr std::size_t kMaxBytes = 256 * 1024;

    /// Fetches the description from the link "IniURL", blocking the caller: unusable when
    /// there is no link or the fetch fails (the transfer stops once it passes kMaxBytes).
    static UpdateDescription fetch();
    /// The description in `bytes`, an XML or binary property list: unusable when they weigh
    /// more than kMaxBytes or are not a property-list dictionary.
    static UpdateDescription fromBytes(std::string_view bytes);
    /// The description of a property list; nil (a failed fetch or parse) and anything but a
    /// dictionary read as an unusable description.
    explicit UpdateDescription(const std::optional<PlistValue>& plist = std::nullopt);

    /// Whether it has a build number to compare: without one it counts as a failed fetch.
    bool isUsable() const { return buildNumber_.has_value(); }
    /// "VersionCheck": a number (read through its integer value) or a string of decimal
    /// digits; nil for anything else.
    const std::optional<long long>& buildNumber() const { return buildNumber_; }
    /// "Version": a string as it is, a number in decimal, empty for anything else.
    const std::string& versionText() const { return versionText_; }
    /// The string values under the keys "1", "2", ... in number order, gaps allowed; other
    /// keys and values that are not strings are left out.
    const std::vector<FeatureLine>& featureLines() const { return featureLines_; }

    /// The build number of this copy, which a description's is compared with: "VersionCheck"
    /// of the settings file, 0 when missing.
    static long long localBuildNumber();

  private:
    std::optional<long long> buildNumber_;
    std::string versionText_;
    std::vector<FeatureLine> featureLines_;
};
