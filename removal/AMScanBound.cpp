#include "removal/AMScanBound.h"

#include <filesystem>
#include <optional>

#include "platform/filesystem/FileEntryRecord.h"
#include "platform/foundation/NSPathUtilities.h"

namespace {

/// `path` made absolute, with "." and ".." taken out by its text alone and no trailing slash: it
/// only tells which bound a searched folder belongs to; where it lies is resolved afterwards.
std::string lexicalPath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return {};
    std::string normal = absolute.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

}  // namespace

AMScanBound AMScanBound::forFolder(const std::string& folder) {
    AMScanBound bound;
    if (folder.empty()) return bound;
    const std::string searched = lexicalPath(folder);
    bool onADomain = false;
    for (const std::string& root : {platformVolumeRoot(), NSHomeDirectory()}) {
        if (!platform::isPathInsideFolder(searched, lexicalPath(root))) continue;
        onADomain = true;
        if (std::optional<std::string> canonical = platform::canonicalPath(root))
            bound.roots_.push_back(*canonical);
    }
    if (!onADomain)
        if (std::optional<std::string> canonical = platform::canonicalPath(folder))
            bound.roots_.push_back(*canonical);
    return bound;
}

bool AMScanBound::contains(const std::string& path) const {
    for (const std::string& root : roots_)
        if (platform::isPathInsideFolder(path, root)) return true;
    return false;
}
