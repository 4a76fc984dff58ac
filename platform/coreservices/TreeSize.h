#pragma once
// The fast tree-size walk: the logical size of everything at or below a path, as the sizes
// column of the application shows it, and whether all of it could be read.

#include <cstdint>
#include <string>

/// The answer of a size walk.
struct TreeSize {
    std::uint64_t bytes = 0;
    /// False when part of the tree could not be read (a folder that could not be opened or
    /// listed, an entry that could not be examined): `bytes` is then less than the tree holds.
    bool complete = true;
};

/// Sum of the logical sizes (st_size) of every item at or below `path` that is not a folder:
/// regular files at any depth (hidden files and package contents included), symbolic links with
/// their own size (the length of their target text; links are never followed), and fifos,
/// sockets and devices with whatever st_size they report (0 on Linux). Folders themselves count
/// nothing, and nothing is counted inside a folder something is mounted on (the removal keeps to
/// its file system, and so does its size). A file or link path gives its own size, a missing
/// path 0; a sub-folder that cannot be opened or listed contributes nothing while its siblings
/// are still counted, and makes the answer incomplete. Hard links count once per link. Safe at
/// any depth and on any thread; a large tree is shared with idle workers of the global queue,
/// and counted again by one thread when descriptors run short.
TreeSize treeLogicalSize(const std::string& path);

/// The same for the item `name` of the folder open as `dirfd` (AT_FDCWD for the current folder).
TreeSize treeLogicalSizeAt(int dirfd, const char* name);
