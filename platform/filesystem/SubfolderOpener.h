#pragma once
// How the walks open a folder they enter: beneath its parent's descriptor, never through a link,
// never into another mount (another file system, or a bind mount of some folder of the same one)
// and never onto another device than the walk's root, so that a removal or a size keeps to the
// file system it started on, as `rm --one-file-system` and `du -x` keep to theirs.

#include <sys/types.h>

#include <optional>

namespace platform::detail {

class SubfolderOpener {
  public:
    /// Keeps to the mount of each parent, whatever the device.
    SubfolderOpener() = default;
    /// Keeps to the device of the folder open as `rootfd` as well (when it can be read).
    explicit SubfolderOpener(int rootfd);

    /// Opens the folder `name` of the folder open as `dirfd` for reading: the descriptor, or the
    /// negated errno: -ELOOP for a link, -ENOTDIR for anything else that is no folder, -EXDEV
    /// for a folder something is mounted on or one on another device.
    int open(int dirfd, const char* name) const;

  private:
    std::optional<dev_t> device_;
};

}  // namespace platform::detail
