#include "platform/filesystem/SubfolderOpener.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform::detail {

namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Set once openat2 turns out to be missing (kernels before 5.6) or filtered out.
std::atomic<bool> gNoOpenat2{false};

// The kernel refuses to cross a mount point on the way, bind mounts included: one system call.
int openWithinMount(int dirfd, const char* name) {
    struct open_how how {};
    how.flags = kDirFlags;
    how.resolve = RESOLVE_NO_XDEV;
    return static_cast<int>(syscall(SYS_openat2, dirfd, name, &how, sizeof how));
}

// Without openat2: the mount of the folder opened against its parent's, or at least the device.
bool onTheSameMount(int parent, int child) {
    struct statx a {};
    struct statx b {};
    if (statx(parent, "", AT_EMPTY_PATH, STATX_MNT_ID, &a) == 0 &&
        statx(child, "", AT_EMPTY_PATH, STATX_MNT_ID, &b) == 0 &&
        (a.stx_mask & b.stx_mask & STATX_MNT_ID))
        return a.stx_mnt_id == b.stx_mnt_id;
    struct stat sa {};
    struct stat sb {};
    return fstat(parent, &sa) == 0 && fstat(child, &sb) == 0 && sa.st_dev == sb.st_dev;
}

}  // namespace

SubfolderOpener::SubfolderOpener(int rootfd) {
    struct stat st {};
    if (fstat(rootfd, &st) == 0) device_ = st.st_dev;
}

int SubfolderOpener::open(int dirfd, const char* name) const {
    for (;;) {
        // EPERM too: a system-call filter may refuse openat2 that way.
        bool refused = false;
        int fd = -1;
        if (!gNoOpenat2.load(std::memory_order_relaxed)) {
            fd = openWithinMount(dirfd, name);
            if (fd < 0) {
                if (errno == EINTR) continue;
                if (errno != ENOSYS && errno != EPERM) return -errno;
                refused = true;
            }
        }
        if (fd < 0) {
            fd = openat(dirfd, name, kDirFlags);
            if (fd < 0) {
                if (errno == EINTR) continue;
                return -errno;
            }
            if (refused) gNoOpenat2.store(true, std::memory_order_relaxed);
            if (!onTheSameMount(dirfd, fd)) {
                ::close(fd);
                return -EXDEV;
            }
        }
        // One file system may hold others without a mount between them (subvolumes).
        struct stat st {};
        if (device_ && (fstat(fd, &st) != 0 || st.st_dev != *device_)) {
            const int error = st.st_dev != 0 ? EXDEV : errno;
            ::close(fd);
            return -error;
        }
        return fd;
    }
}

}  // namespace platform::detail
