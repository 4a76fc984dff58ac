#include "removal/BundleFolderWalk.h"

#include <optional>

#include "platform/foundation/NSString.h"

BundleFolderWalk::BundleFolderWalk(Rules rules, Found found, FolderDone folderDone)
    : rules_(std::move(rules)), found_(std::move(found)), folderDone_(std::move(folderDone)) {}

bool BundleFolderWalk::firstMeeting(dev_t device, ino_t inode) {
    return met_.emplace(device, inode).second;
}

void BundleFolderWalk::walk(const std::string& folder) {
    walkFolder(folder, AMScanBound::forFolder(folder));
}

void BundleFolderWalk::walkFolder(const std::string& path, const AMScanBound& bound) {
    std::shared_ptr<const AMScanFolder> opened = AMScanFolder::open(path);
    // A folder whose place is unknown cannot be shown to lie inside the bound.
    if (!opened || !bound.contains(opened->canonicalPath())) return;
    if (!firstMeeting(opened->device(), opened->inode())) return;
    walkEntries(opened, bound);
    if (folderDone_) folderDone_();
}

void BundleFolderWalk::walkEntries(const std::shared_ptr<const AMScanFolder>& folder,
                                   const AMScanBound& bound) {
    // Entries are looked up by name inside the open folder; only folders and links need it.
    for (const AMScanFolder::Entry& entry : folder->entries()) {
        if (rules_.skipHidden && entry.name.front() == '.') continue;
        const bool isItem = rules_.isItem(entry.name);
        const std::optional<AMScanFolder::Target> target = folder->target(entry);
        if (!isItem || rules_.itemsAreFolders) {
            if (!target || !target->isFolder) continue;
            if (!isItem) {
                walkFolder(folder->pathOf(entry.name), bound);
                continue;
            }
        }
        std::optional<std::string> resolved = folder->resolvedPathOf(entry);
        if (resolved) {
            if (!bound.contains(*resolved)) continue;
        } else {
            // A bundle folder must be reached; a link of another kind of item that leads
            // nowhere is listed as the link itself.
            if (rules_.itemsAreFolders) continue;
            resolved = ns::stringByAppendingPathComponent(folder->canonicalPath(), entry.name);
        }
        // A bundle folder is listed once, however many links lead to it.
        if (target && target->isFolder && !firstMeeting(target->device, target->inode)) continue;
        found_(folder, entry.name, *resolved);
    }
}
