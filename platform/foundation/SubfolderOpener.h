#pragma once
// How the walks open a folder they enter: beneath its parent's descriptor, never through a link,
// and never into another mount (another file system, or a bind mount of some folder of the same
// one), so that a removal or a size keeps to the file system it started on, as
// `rm --one-file-system` and `du -x` keep to theirs.

namespace platform::detail {

class SubfolderOpener {
  public:
    SubfolderOpener() = delete;

    /// Opens the folder `name` of the folder open as `dirfd` for reading: the descriptor, or the
    /// negated errno: -ELOOP for a link, -ENOTDIR for anything else that is no folder, -EXDEV
    /// for a folder something is mounted on.
    static int open(int dirfd, const char* name);
};

}  // namespace platform::detail
