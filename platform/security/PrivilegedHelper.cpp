#include "platform/security/PrivilegedHelper.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/filesystem/EntryRemoval.h"
#include "platform/security/HelperProtocol.h"
#include "platform/security/ReviewedEntries.h"

// The helper runs as root: it trusts nothing of a request but its shape and its place on the
// list it was given first, and what it does with one is fixed (the recorded entry is found
// again and checked by RecordedEntry). It must not depend on other static state of the platform
// either, since some executables enter it very early.

namespace platform {

namespace detail {

namespace {

namespace hp = helper;

bool refuse(int channel, std::uint32_t id, int error) {
    return hp::sendMessage(channel, hp::kRefused, hp::PayloadWriter().u32(id).i32(error).data());
}

/// The parent of `pid` as /proc tells it; -1 when it cannot be read.
pid_t parentOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    char state = 0;
    int parent = -1;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2) return -1;
    return parent;
}

/// A pidfd of the application that sent the list, which claims to be `claimed`: the process
/// that made the socket (a socket pair carries its maker's credentials on both ends, whoever
/// holds a copy), still alive, and this helper's parent or its parent's parent (the escalation
/// command may run the helper in its own process or in a child). -1 otherwise.
int openApplication(int channel, pid_t claimed) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(channel, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.pid <= 0 ||
        peer.pid != claimed)
        return -1;
    // Called directly: glibc 2.36 declares pidfd_open for C only.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, claimed, 0));
    if (pidfd < 0) return -1;
    // Checked once the pidfd is held: a process that is still our ancestor now cannot have died
    // and handed its pid to another one before pidfd_open.
    const pid_t parent = ::getppid();
    const bool ancestor = parent == claimed || (parent > 1 && parentOf(parent) == claimed);
    pollfd p{pidfd, POLLIN, 0};
    if (!ancestor || ::poll(&p, 1, 0) != 0) {
        ::close(pidfd);
        return -1;
    }
    return pidfd;
}

/// Ends this process as soon as the application dies, whatever the helper is doing then.
void endWithApplication(int pidfd) {
    std::thread([pidfd] {
        pollfd p{pidfd, POLLIN, 0};
        while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }).detach();
}

/// Handles one frame; false once the application has gone (or the framing broke).
bool serveOneRequest(int channel, ReviewedEntries& list) {
    hp::Message m;
    // Descriptors sent along are closed unread: the helper works on nothing it is handed.
    hp::ReceiveResult r = hp::receiveMessage(channel, &m, nullptr);
    if (r != hp::ReceiveResult::kMessage) return false;
    std::uint32_t id = 0;
    FileEntryRecord record;
    if (m.type != hp::kRemove || !hp::decodeRemove(m.payload, &id, &record)) {
        // Any other request, or a removal that is not well formed: answered, not obeyed.
        std::uint32_t asked = hp::PayloadReader(m.payload).u32().value_or(0);
        return refuse(channel, asked, m.type == hp::kRemove ? EINVAL : EPERM);
    }
    switch (list.claim(record)) {
        case ReviewedEntries::Claim::kNotReviewed:
            return refuse(channel, id, EPERM);
        case ReviewedEntries::Claim::kAlreadyAsked:
            return refuse(channel, id, EALREADY);
        case ReviewedEntries::Claim::kClaimed:
            break;
    }
    EntryRemoval done = removeRecordedEntry(record);
    return hp::sendMessage(channel, hp::kRemoved,
                           hp::PayloadWriter()
                               .u32(id)
                               .u32(static_cast<std::uint32_t>(done.status))
                               .i32(done.error)
                               .data());
}

}  // namespace

int runPrivilegedHelper(int channel) {
    // No process of the user may trace the helper or take its descriptors (pkexec's helper is
    // root's anyway; one started otherwise may not be).
    ::prctl(PR_SET_DUMPABLE, 0);
    struct stat st {};
    if (::fstat(channel, &st) != 0 || !S_ISSOCK(st.st_mode)) {
        std::fprintf(stderr, "privileged helper: standard input is not the application\n");
        return 2;
    }
    ::signal(SIGPIPE, SIG_IGN);
    if (!hp::sendMessage(channel, hp::kReady, hp::PayloadWriter().u32(hp::kProtocolVersion).data()))
        return 2;

    // The list first; nothing else is served before it, and nothing after it but its entries.
    hp::Message first;
    if (hp::receiveMessage(channel, &first, nullptr, hp::kMaxListFrameLength) !=
        hp::ReceiveResult::kMessage)
        return 2;
    std::uint32_t pid = 0;
    std::vector<FileEntryRecord> records;
    if (first.type != hp::kList || !hp::decodeList(first.payload, &pid, &records)) {
        refuse(channel, 0, first.type == hp::kList ? EINVAL : EPERM);
        return 2;
    }
    const int application = openApplication(channel, static_cast<pid_t>(pid));
    if (application < 0) {
        refuse(channel, 0, EPERM);
        return 2;
    }
    endWithApplication(application);

    ReviewedEntries list(records);
    records.clear();
    if (!hp::sendMessage(channel, hp::kAccepted,
                         hp::PayloadWriter().u32(static_cast<std::uint32_t>(list.size())).data()))
        return 0;
    while (!list.done() && serveOneRequest(channel, list)) {
    }
    return 0;
}

}  // namespace detail

std::optional<int> runPrivilegedHelperIfRequested(int argc, char** argv) {
    if (argc != 2 || !argv[1] || std::strcmp(argv[1], kPrivilegedHelperArgument) != 0)
        return std::nullopt;
    return detail::runPrivilegedHelper(0);
}

}  // namespace platform
