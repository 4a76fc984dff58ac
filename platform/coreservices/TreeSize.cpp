#include "platform/coreservices/TreeSize.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "platform/filesystem/DirectoryWalker.h"
#include "platform/filesystem/ParallelTreeWalk.h"

namespace {

using platform::detail::DirectoryWalker;
using platform::detail::ParallelTreeWalk;

// One thread's share of the walk: adds the size of each non-folder entry; folders known from d_type
// are entered unstat'ed. Anything that could not be read makes the total incomplete.
class SizeVisitor final : public DirectoryWalker::Visitor {
  public:
    DirectoryWalker::Step entry(int dirfd, const char* name, unsigned char type) override {
        if (type == DT_DIR) return DirectoryWalker::Step::Descend;
        return countUnlessFolder(dirfd, name);
    }

    DirectoryWalker::Step failed(int dirfd, const char* name, int error) override {
        if (error == ENOTDIR || error == ELOOP) {
            // Listed as a folder but replaced meanwhile by something else: count that instead.
            countUnlessFolder(dirfd, name);
        } else if (error != ENOENT && error != EXDEV) {
            // Gone meanwhile, or another file system (which a removal leaves alone): nothing
            // missed. Anything else was there and could not be read.
            complete = false;
        }
        return DirectoryWalker::Step::Next;
    }

    std::uint64_t total = 0;
    bool complete = true;

  private:
    DirectoryWalker::Step countUnlessFolder(int dirfd, const char* name) {
        struct stat st {};
        if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) complete = false;
            return DirectoryWalker::Step::Next;
        }
        if (S_ISDIR(st.st_mode)) return DirectoryWalker::Step::Descend;
        if (st.st_size > 0) total += static_cast<std::uint64_t>(st.st_size);
        return DirectoryWalker::Step::Next;
    }
};

TreeSize sizeOfFolder(int fd) {
    std::deque<SizeVisitor> visitors;  // one per thread of the walk
    ParallelTreeWalk walk([&]() -> DirectoryWalker::Visitor& { return visitors.emplace_back(); });
    const bool through = walk.walk(fd);
    if (walk.starved()) {
        // Short of descriptors part-way: counted again from the start by one thread, which
        // needs only a few, rather than answering the part that was counted.
        SizeVisitor serial;
        DirectoryWalker walker(serial);
        const bool again = walker.walk(fd);
        return {serial.total, again && serial.complete};
    }
    TreeSize size;
    size.complete = through;
    for (const SizeVisitor& visitor : visitors) {
        size.bytes += visitor.total;
        size.complete = size.complete && visitor.complete;
    }
    return size;
}

}  // namespace

TreeSize treeLogicalSizeAt(int dirfd, const char* name) {
    if (name == nullptr || *name == '\0') return {};
    struct stat st {};
    if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return {0, errno == ENOENT};
    if (!S_ISDIR(st.st_mode))
        return {st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0, true};
    int fd = openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {0, errno == ENOENT};
    const TreeSize size = sizeOfFolder(fd);
    close(fd);
    return size;
}

TreeSize treeLogicalSize(const std::string& path) {
    // "link/" would make the kernel resolve the link: the path names the link itself.
    std::string item = path;
    while (item.size() > 1 && item.back() == '/')
        item.pop_back();
    return treeLogicalSizeAt(AT_FDCWD, item.c_str());
}
