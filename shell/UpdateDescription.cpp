#include "shell/UpdateDescription.h"

#include <algorithm>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLConnection.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/foundation/PropertyList.h"
#include "services/EULinkUrl.h"
#include "services/SettingsFile.h"

namespace {

std::optional<long long> buildNumberOf(const PlistValue* value) {
    if (!value) return std::nullopt;
    if (value->isInteger() || value->isReal()) return value->integerValue();
    if (!value->isString()) return std::nullopt;
    const std::string text = *value->stringValue();
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return value->integerValue();
}

std::string versionTextOf(const PlistValue* value) {
    if (!value) return "";
    if (value->isString()) return *value->stringValue();
    if (value->isInteger() || value->isReal()) return value->description();
    return "";
}

/// A key made of decimal digits without a leading zero that fits an int, as "%d" writes it.
std::optional<int> lineNumberOf(const std::string& key) {
    if (key.empty() || key.size() > 9 || key[0] == '0') return std::nullopt;
    int number = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

std::vector<UpdateDescription::FeatureLine> featureLinesOf(const PlistValue::Dictionary& entries) {
    std::vector<UpdateDescription::FeatureLine> lines;
    for (const auto& [key, value] : entries) {
        std::optional<int> number = lineNumberOf(key);
        if (number && value.isString()) lines.push_back({*number, *value.stringValue()});
    }
    std::sort(lines.begin(), lines.end(),
              [](const auto& a, const auto& b) { return a.number < b.number; });
    return lines;
}

}  // namespace

UpdateDescription UpdateDescription::fetch() {
    auto link = EULinkUrl::GetUrl("IniURL");
    if (!link) return UpdateDescription();
    auto url = NSURL::URLWithString(*link);
    if (!url) return UpdateDescription();
    auto body =
        NSURLConnection::sendSynchronousRequest(NSURLRequest::requestWithURL(*url), kMaxBytes);
    if (!body) return UpdateDescription();
    return fromBytes(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
}

UpdateDescription UpdateDescription::fromBytes(std::string_view bytes) {
    // The reader of property lists refuses what is nested too deeply.
    if (bytes.size() > kMaxBytes) return UpdateDescription();
    return UpdateDescription(PropertyList::readData(bytes));
}

UpdateDescription::UpdateDescription(const std::optional<PlistValue>& plist) {
    const PlistValue::Dictionary* entries = plist ? plist->dictionaryValue() : nullptr;
    if (!entries) return;
    buildNumber_ = buildNumberOf(plist->objectForKey("VersionCheck"));
    versionText_ = versionTextOf(plist->objectForKey("Version"));
    featureLines_ = featureLinesOf(*entries);
}

long long UpdateDescription::localBuildNumber() {
    auto settings = SettingsFile::load();
    const PlistValue* value = settings ? settings->objectForKey("VersionCheck") : nullptr;
    return value ? value->integerValue() : 0;
}
