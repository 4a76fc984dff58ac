#pragma once
// What is recorded of an entry when it is found, so that it can be removed later without its
// path being resolved again: the canonical path of its folder (every link resolved once, when
// the record is made), its name in that folder, and its identity (device, inode and file type of
// the entry itself, never of what a link names). See EntryRemoval.h for the removal.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// One entry of the file system as it was found.
struct FileEntryRecord {
    std::string parent;  ///< absolute and canonical: no link, no "." or ".." component
    std::string name;    ///< one component: no "/", not "." nor ".."
    dev_t device = 0;
    ino_t inode = 0;
    mode_t type = 0;  ///< st_mode & S_IFMT of the entry itself

    /// The parent joined with the name.
    std::string path() const;
    /// Whether the fields can name an entry at all (as the comments above say; no NUL byte).
    bool isWellFormed() const;
    bool operator==(const FileEntryRecord&) const = default;
};

/// Records the entry at `path` (a final link is recorded as the link): realpath() of its
/// folder, once, then the entry's identity read beneath that folder opened without following
/// links. nullopt when nothing is there, or when the path names no entry of a folder ("/", a
/// last component "." or "..").
std::optional<FileEntryRecord> recordEntryAtPath(const std::string& path);

/// Records the entry `name` of the folder whose absolute, canonical path the caller resolved
/// already (nothing is resolved again): the folder is opened from the root without following
/// links and the entry's identity read beneath it (a link is recorded as the link). nullopt
/// when the folder or the entry is not there, a link stands on the folder's path now, or
/// `name` is no single component.
std::optional<FileEntryRecord> recordEntryInFolder(const std::string& folder,
                                                   const std::string& name);

/// realpath() of `path`, once: every link resolved, no "." or ".." left; nullopt when some
/// component is missing or cannot be searched.
std::optional<std::string> canonicalPath(const std::string& path);

/// The canonical path of what the recorded entry names: its own path for anything but a link,
/// the link resolved (once) for a link; nullopt for a link that leads nowhere.
std::optional<std::string> resolvedPathOf(const FileEntryRecord& record);

/// Whether the absolute, canonical `path` is `folder` or lies beneath it, compared component
/// by component ("/vol/Applications2" is not inside "/vol/Applications"); everything lies
/// inside "/". False when either is not absolute and canonical.
bool isPathInsideFolder(std::string_view path, std::string_view folder);

namespace detail {

/// Opens the folder at the absolute, canonical `path` from the root of the file system without
/// following any link on the way: openat2 with RESOLVE_NO_SYMLINKS where the kernel has it
/// (and `allowOpenat2`), else component by component, each opened with O_NOFOLLOW and checked
/// to be a folder. Answers an O_PATH descriptor (close-on-exec), or -errno: -ELOOP when a
/// component is a link, -ENOTDIR when one is something else, -ENOENT when one is missing,
/// -EINVAL for a path that is not absolute and canonical.
int openFolderWithoutLinks(const std::string& path, bool allowOpenat2 = true);

}  // namespace detail

}  // namespace platform
