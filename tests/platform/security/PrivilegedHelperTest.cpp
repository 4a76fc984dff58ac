// Catches a privileged helper that does anything but remove the recorded entries of the list it
// was given first (runs a program, obeys a malformed request or one for an entry off its list,
// removes an entry twice, keeps a descriptor it was handed), takes its list from a process that
// did not start it, serves a copy of the channel after its application died, removes an entry
// whose parent's path holds a link or that is another object now, or keeps serving a peer that
// sends nonsense. Where the tests run as root (CI), so does the helper, on root's files.
#include "platform/security/PrivilegedHelper.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/filesystem/EntryRemoval.h"
#include "platform/security/HelperProtocol.h"
#include "platform/security/ToolProcess.h"
#include "support/FileFixtures.h"

namespace {

namespace hp = platform::detail::helper;
namespace fs = std::filesystem;
using fixtures::TempDir;
using platform::EntryRemovalStatus;
using platform::FileEntryRecord;
using platform::recordEntryAtPath;

std::string thisExecutable() {
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

/// Whether `pid` is a process that has not ended (a zombie has).
bool running(pid_t pid) {
    std::string stat = fixtures::readFile("/proc/" + std::to_string(pid) + "/stat");
    auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return false;
    char state = stat[close + 2];
    return state != 'Z' && state != 'X';
}

/// This test binary started as the helper, unprivileged, on one end of a socket pair (made
/// here, or handed over).
class HelperProcess {
  public:
    HelperProcess() {
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends_), 0);
        start();
    }
    explicit HelperProcess(const int ends[2]) : ends_{ends[0], ends[1]} { start(); }
    ~HelperProcess() {
        ::close(ends_[0]);
        if (pid_ > 0) exitCode();
    }
    int channel() const { return ends_[0]; }
    pid_t pid() const { return pid_; }

    hp::Message receive() {
        hp::Message m;
        EXPECT_EQ(hp::receiveMessage(ends_[0], &m, nullptr), hp::ReceiveResult::kMessage);
        return m;
    }
    /// Takes the greeting and hands over `records` as this process's list; true when the
    /// helper accepted it.
    bool begin(const std::vector<FileEntryRecord>& records) {
        hp::Message ready = receive();
        EXPECT_EQ(ready.type, hp::kReady);
        EXPECT_TRUE(hp::sendMessage(ends_[0], hp::kList, hp::encodeList(::getpid(), records)));
        hp::Message accepted = receive();
        return accepted.type == hp::kAccepted;
    }
    /// Waits for the helper to end and answers its exit code.
    int exitCode() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    void start() {
        std::string exe = thisExecutable();
        int error = 0;
        pid_ = platform::detail::spawnProgram(exe, {exe, platform::kPrivilegedHelperArgument},
                                              ends_[1], ends_[1], STDERR_FILENO, &error);
        ::close(ends_[1]);
        EXPECT_GT(pid_, 0) << error;
    }

    int ends_[2] = {-1, -1};
    pid_t pid_ = -1;
};

struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    void closeWrite() {
        ::close(fds[1]);
        fds[1] = -1;
    }
    std::string readAll() {
        std::string out;
        char b[256];
        for (ssize_t n; (n = ::read(fds[0], b, sizeof b)) > 0;)
            out.append(b, n);
        return out;
    }
};

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

struct Reply {
    std::uint32_t type = 0;
    std::uint32_t id = 0;
    std::optional<EntryRemovalStatus> status;  // kRemoved replies only
    int error = -1;
};

Reply decode(const hp::Message& m) {
    Reply reply;
    reply.type = m.type;
    hp::PayloadReader r(m.payload);
    reply.id = r.u32().value_or(0);
    if (m.type == hp::kRemoved) reply.status = static_cast<EntryRemovalStatus>(*r.u32());
    reply.error = r.i32().value_or(-1);
    EXPECT_TRUE(r.atEnd());
    return reply;
}

/// Sends one removal request and answers the helper's reply.
Reply askToRemove(HelperProcess& helper, std::uint32_t id, const FileEntryRecord& record) {
    EXPECT_TRUE(hp::sendMessage(helper.channel(), hp::kRemove, hp::encodeRemove(id, record)));
    return decode(helper.receive());
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

FileEntryRecord recordOf(const std::string& path) {
    auto record = recordEntryAtPath(path);
    EXPECT_TRUE(record) << path;
    return record.value_or(FileEntryRecord{});
}

TEST(PrivilegedHelperTest, GreetsTakesItsListRemovesItsEntriesAndEndsWithTheApplication) {
    TempDir d;
    std::string file = d.write("Library/Logs/app.log", "12345");
    d.write("outside/precious", "p");
    d.write("Library/Caches/app/sub/f", "f");
    ::symlink((d / "outside").c_str(), (d / "Library/Caches/app/sub/link").c_str());
    std::string spare = d.write("Library/Logs/spare.log", "s");
    FileEntryRecord fileRecord = recordOf(file);
    FileEntryRecord folderRecord = recordOf(d / "Library/Caches/app");

    HelperProcess helper;
    hp::Message ready = helper.receive();
    EXPECT_EQ(ready.type, hp::kReady);
    EXPECT_EQ(hp::PayloadReader(ready.payload).u32(), hp::kProtocolVersion);
    // The same record twice counts once.
    ASSERT_TRUE(hp::sendMessage(
        helper.channel(), hp::kList,
        hp::encodeList(::getpid(), {fileRecord, folderRecord, recordOf(spare), fileRecord})));
    hp::Message accepted = helper.receive();
    EXPECT_EQ(accepted.type, hp::kAccepted);
    EXPECT_EQ(hp::PayloadReader(accepted.payload).u32(), 3u);

    Reply removed = askToRemove(helper, 9, fileRecord);
    EXPECT_EQ(removed.type, hp::kRemoved);
    EXPECT_EQ(removed.id, 9u);
    EXPECT_EQ(removed.status, EntryRemovalStatus::kRemoved);
    EXPECT_EQ(removed.error, 0);
    EXPECT_FALSE(exists(file));

    EXPECT_EQ(askToRemove(helper, 10, folderRecord).status, EntryRemovalStatus::kRemoved);
    EXPECT_FALSE(exists(d / "Library/Caches/app"));
    EXPECT_TRUE(exists(d / "outside/precious")) << "the helper followed a link inside the folder";

    ::shutdown(helper.channel(), SHUT_WR);  // the application is done with the helper
    hp::Message none;
    EXPECT_EQ(hp::receiveMessage(helper.channel(), &none, nullptr), hp::ReceiveResult::kEnd);
    EXPECT_EQ(helper.exitCode(), 0);
    EXPECT_TRUE(exists(spare));
}

TEST(PrivilegedHelperTest, RemovesOnlyTheEntriesOfItsListEachOnceThenEnds) {
    // Root's files where the tests run as root: what a second process of the user would ask a
    // helper that obeyed any well-formed request to remove.
    TempDir d;
    std::string listed = d.write("Library/Caches/listed", "l");
    std::string second = d.write("Library/Caches/second", "2");
    std::string other = d.write("etc/not-reviewed", "n");
    FileEntryRecord listedRecord = recordOf(listed);
    FileEntryRecord secondRecord = recordOf(second);
    FileEntryRecord otherInode = listedRecord;
    otherInode.inode = recordOf(other).inode;
    FileEntryRecord otherParent = recordOf(other);
    otherParent.name = listedRecord.name;  // a name of the list, in another folder
    otherParent.inode = listedRecord.inode;
    otherParent.device = listedRecord.device;

    HelperProcess helper;
    ASSERT_TRUE(helper.begin({listedRecord, secondRecord}));
    struct Case {
        const char* what;
        FileEntryRecord record;
        int error;
    } refused[] = {
        {"an entry off the list", recordOf(other), EPERM},
        {"a listed path with another identity", otherInode, EPERM},
        {"a listed identity and name in another folder", otherParent, EPERM},
    };
    std::uint32_t id = 20;
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        Reply reply = askToRemove(helper, ++id, c.record);
        EXPECT_EQ(reply.type, hp::kRefused);
        EXPECT_EQ(reply.id, id);
        EXPECT_EQ(reply.error, c.error);
    }
    EXPECT_TRUE(exists(other));

    EXPECT_EQ(askToRemove(helper, 30, listedRecord).status, EntryRemovalStatus::kRemoved);
    EXPECT_FALSE(exists(listed));
    // Asked again: refused before anything is looked at.
    Reply again = askToRemove(helper, 31, listedRecord);
    EXPECT_EQ(again.type, hp::kRefused);
    EXPECT_EQ(again.error, EALREADY);

    // The last entry of the list: answered, then the helper ends by itself.
    EXPECT_EQ(askToRemove(helper, 32, secondRecord).status, EntryRemovalStatus::kRemoved);
    hp::Message none;
    EXPECT_EQ(hp::receiveMessage(helper.channel(), &none, nullptr), hp::ReceiveResult::kEnd);
    EXPECT_EQ(helper.exitCode(), 0);
    EXPECT_TRUE(exists(other));
}

TEST(PrivilegedHelperTest, RefusesEveryOtherRequest) {
    TempDir d;
    const std::string marker = d / "ran";
    FileEntryRecord record = recordOf(d.write("kept", "k"));
    // What a helper that runs tools would have taken: a program, its arguments, a descriptor.
    auto program = [&](std::uint32_t id) {
        hp::PayloadWriter w;
        w.u32(id).u32(0).u32(3).bytes("/bin/sh").bytes("-c").bytes("touch '" + marker + "'");
        return w.data();
    };
    std::string good = hp::encodeRemove(7, record);
    struct Case {
        const char* what;
        std::uint32_t type;
        std::string payload;
        std::uint32_t id;
        int error;
    } cases[] = {
        {"run a program", 2, program(1), 1, EPERM},
        {"an unknown request", 99, program(2), 2, EPERM},
        {"a reply sent back to the helper", hp::kRemoved, good, 7, EPERM},
        {"a second list", hp::kList, hp::encodeList(::getpid(), {record}),
         static_cast<std::uint32_t>(::getpid()), EPERM},
        {"a removal cut short", hp::kRemove, good.substr(0, good.size() - 1), 7, EINVAL},
        {"a removal with more after it", hp::kRemove, good + "x", 7, EINVAL},
        {"an empty removal", hp::kRemove, "", 0, EINVAL},
    };
    HelperProcess helper;
    ASSERT_TRUE(helper.begin({record, recordOf(d.write("spare", "s"))}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pipe handed;
        ASSERT_TRUE(hp::sendMessage(helper.channel(), c.type, c.payload, handed.fds[1]));
        handed.closeWrite();
        Reply reply = decode(helper.receive());
        EXPECT_EQ(reply.type, hp::kRefused);
        EXPECT_EQ(reply.id, c.id);
        EXPECT_EQ(reply.error, c.error);
        EXPECT_EQ(handed.readAll(), "") << "the helper kept the descriptor it was handed";
    }
    EXPECT_FALSE(exists(marker)) << "the helper ran a program";
    EXPECT_TRUE(exists(d / "kept"));

    // Well-formed but naming no entry of a folder: on no list either.
    FileEntryRecord relative = record;
    relative.parent = "tmp";
    Reply refused = askToRemove(helper, 8, relative);
    EXPECT_EQ(refused.type, hp::kRefused);
    EXPECT_EQ(refused.error, EPERM);

    // Still serving after all of them; then a frame longer than allowed ends the session.
    EXPECT_EQ(askToRemove(helper, 12, record).status, EntryRemovalStatus::kRemoved);
    std::string oversized = hp::PayloadWriter().u32(hp::kMaxFrameLength + 1).u32(6).data();
    ASSERT_EQ(::send(helper.channel(), oversized.data(), oversized.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(oversized.size()));
    hp::Message none;
    EXPECT_EQ(hp::receiveMessage(helper.channel(), &none, nullptr), hp::ReceiveResult::kEnd);
    EXPECT_EQ(helper.exitCode(), 0);
}

/// A socket pair made by another process, which waits until `release` is called (or this
/// process ends); its pid in `maker`.
class ForeignSocketPair {
  public:
    ForeignSocketPair() {
        int transport[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, transport), 0);
        maker_ = ::fork();
        if (maker_ == 0) {
            ::close(transport[0]);
            int pair[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) ::_exit(1);
            hp::sendMessage(transport[1], 1, "", pair[0]);
            hp::sendMessage(transport[1], 1, "", pair[1]);
            ::close(pair[0]);  // what is in flight stays open
            ::close(pair[1]);
            char c;
            (void)!::read(transport[1], &c, 1);  // until released
            ::_exit(0);
        }
        ::close(transport[1]);
        transport_ = transport[0];
        for (int& end : ends_) {
            hp::Message m;
            std::vector<int> received;
            EXPECT_EQ(hp::receiveMessage(transport_, &m, &received), hp::ReceiveResult::kMessage);
            end = received.empty() ? -1 : received[0];
        }
    }
    ~ForeignSocketPair() {
        ::close(transport_);
        while (::waitpid(maker_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    const int* ends() const { return ends_; }
    pid_t maker() const { return maker_; }

  private:
    int transport_ = -1;
    pid_t maker_ = -1;
    int ends_[2] = {-1, -1};
};

TEST(PrivilegedHelperTest, TakesItsListOnlyFirstAndOnlyFromTheProcessThatStartedIt) {
    TempDir d;
    const std::string marker = d / "ran";
    FileEntryRecord record = recordOf(d.write("kept", "k"));
    std::string list = hp::encodeList(::getpid(), {record});
    FileEntryRecord malformed = record;
    malformed.name = "../kept";
    struct Case {
        const char* what;
        bool foreignSocket;  // the socket pair is made by a process that is not our parent
        std::function<std::string(pid_t maker)> list;
        std::uint32_t type;
        int error;
    } cases[] = {
        {"a removal first", false, [&](pid_t) { return hp::encodeRemove(1, record); }, hp::kRemove,
         EPERM},
        {"a program first", false,
         [&](pid_t) {
             return hp::PayloadWriter()
                 .u32(1)
                 .bytes("/bin/sh")
                 .bytes("-c")
                 .bytes("touch '" + marker + "'")
                 .data();
         },
         2, EPERM},
        {"a list cut short", false, [&](pid_t) { return list.substr(0, list.size() - 1); },
         hp::kList, EINVAL},
        {"a list with a malformed record", false,
         [&](pid_t) { return hp::encodeList(::getpid(), {malformed}); }, hp::kList, EINVAL},
        {"a list that claims another process", false,
         [&](pid_t) { return hp::encodeList(1, {record}); }, hp::kList, EPERM},
        {"a list that claims the parent over another's socket", true, [&](pid_t) { return list; },
         hp::kList, EPERM},
        {"a list from the socket's maker, who did not start the helper", true,
         [&](pid_t maker) { return hp::encodeList(maker, {record}); }, hp::kList, EPERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<ForeignSocketPair> foreign;
        std::optional<HelperProcess> helper;
        if (c.foreignSocket) {
            foreign.emplace();
            helper.emplace(foreign->ends());
        } else {
            helper.emplace();
        }
        EXPECT_EQ(helper->receive().type, hp::kReady);
        ASSERT_TRUE(
            hp::sendMessage(helper->channel(), c.type, c.list(foreign ? foreign->maker() : -1)));
        Reply reply = decode(helper->receive());
        EXPECT_EQ(reply.type, hp::kRefused);
        EXPECT_EQ(reply.error, c.error);
        // Nothing more is served: the helper has ended.
        if (hp::sendMessage(helper->channel(), hp::kRemove, hp::encodeRemove(2, record))) {
            hp::Message m;
            EXPECT_NE(hp::receiveMessage(helper->channel(), &m, nullptr),
                      hp::ReceiveResult::kMessage);
        }
        EXPECT_EQ(helper->exitCode(), 2);
        EXPECT_TRUE(exists(d / "kept"));
    }
    EXPECT_FALSE(exists(marker));
}

TEST(PrivilegedHelperTest, EndsAsSoonAsItsApplicationDiesThoughACopyOfTheChannelLives) {
    TempDir d;
    std::string first = d.write("Library/first", "1");
    std::string second = d.write("Library/second", "2");
    std::vector<FileEntryRecord> list = {recordOf(first), recordOf(second)};

    // The application: starts the helper, hands it the list, and gives a copy of its end of
    // the channel away, as a process that took it with pidfd_getfd would hold one.
    int transport[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, transport), 0);
    pid_t application = ::fork();
    ASSERT_GE(application, 0);
    if (application == 0) {
        ::close(transport[0]);
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) ::_exit(1);
        std::string exe = thisExecutable();
        int error = 0;
        pid_t helper =
            platform::detail::spawnProgram(exe, {exe, platform::kPrivilegedHelperArgument}, ends[1],
                                           ends[1], STDERR_FILENO, &error);
        hp::Message m;
        if (helper < 0 || hp::receiveMessage(ends[0], &m, nullptr) != hp::ReceiveResult::kMessage ||
            !hp::sendMessage(ends[0], hp::kList, hp::encodeList(::getpid(), list)) ||
            hp::receiveMessage(ends[0], &m, nullptr) != hp::ReceiveResult::kMessage ||
            m.type != hp::kAccepted)
            ::_exit(1);
        hp::sendMessage(transport[1], 1, hp::PayloadWriter().u32(helper).data(), ends[0]);
        for (;;)
            ::pause();
    }
    ::close(transport[1]);
    hp::Message handed;
    std::vector<int> copies;
    ASSERT_EQ(hp::receiveMessage(transport[0], &handed, &copies), hp::ReceiveResult::kMessage);
    ::close(transport[0]);
    ASSERT_EQ(copies.size(), 1u);
    const int copy = copies[0];
    const pid_t helper = static_cast<pid_t>(*hp::PayloadReader(handed.payload).u32());

    // While the application lives, the channel is its own and serves its list.
    ASSERT_TRUE(hp::sendMessage(copy, hp::kRemove, hp::encodeRemove(1, list[0])));
    hp::Message reply;
    ASSERT_EQ(hp::receiveMessage(copy, &reply, nullptr), hp::ReceiveResult::kMessage);
    EXPECT_EQ(reply.type, hp::kRemoved);
    EXPECT_FALSE(exists(first));

    ASSERT_EQ(::kill(application, SIGKILL), 0);
    while (::waitpid(application, nullptr, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(eventually([&] { return !running(helper); }, std::chrono::seconds(1)))
        << "the helper outlived its application by more than a second";
    // The copy serves nothing any more.
    if (hp::sendMessage(copy, hp::kRemove, hp::encodeRemove(2, list[1]))) {
        EXPECT_NE(hp::receiveMessage(copy, &reply, nullptr), hp::ReceiveResult::kMessage);
    }
    EXPECT_TRUE(exists(second));
    ::close(copy);
    if (running(helper)) ::kill(helper, SIGKILL);
}

TEST(PrivilegedHelperTest, LeavesEntriesWhoseParentPathHoldsALinkOrThatChanged) {
    TempDir d;
    auto recordOf = [&](const std::string& relative) {
        auto record = platform::recordEntryAtPath(d / relative);
        EXPECT_TRUE(record) << relative;
        return record.value_or(FileEntryRecord{});
    };
    d.write("Library/Logs/app.log", "log");
    d.write("Home/Preferences/id.plist", "12345");
    d.write("Users/me/Caches/app/f", "f");
    FileEntryRecord log = recordOf("Library/Logs/app.log");
    FileEntryRecord prefs = recordOf("Home/Preferences/id.plist");
    FileEntryRecord cache = recordOf("Users/me/Caches/app");

    // The same file reached through a link on the parent's path: identity alone would pass.
    fs::rename(d / "Library", d / "Moved");
    ::symlink((d / "Moved").c_str(), (d / "Library").c_str());
    // A reviewed 5-byte file is a folder now.
    fs::remove(d / "Home/Preferences/id.plist");
    d.write("Home/Preferences/id.plist/everything", "never reviewed");
    // A folder of another user's home put where the reviewed one was.
    fs::rename(d / "Users/me/Caches/app", d / "app.reviewed");
    d.write("Users/me/Caches/app/other", "o");

    HelperProcess helper;
    ASSERT_TRUE(helper.begin({log, prefs, cache}));
    struct Case {
        const char* what;
        FileEntryRecord record;
        std::string kept;
    } cases[] = {
        {"a link on the parent's path", log, "Moved/Logs/app.log"},
        {"a file that became a folder", prefs, "Home/Preferences/id.plist/everything"},
        {"a folder that is another one now", cache, "Users/me/Caches/app/other"},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply reply = askToRemove(helper, id++, c.record);
        EXPECT_EQ(reply.type, hp::kRemoved);
        EXPECT_EQ(reply.status, EntryRemovalStatus::kChanged);
        EXPECT_TRUE(exists(d / c.kept));
    }
    EXPECT_TRUE(exists(d / "app.reviewed/f"));
}

TEST(PrivilegedHelperTest, WillNotServeATerminalOrFile) {
    Pipe notASocket;
    std::string exe = thisExecutable();
    int error = 0;
    pid_t pid = platform::detail::spawnProgram(exe, {exe, platform::kPrivilegedHelperArgument},
                                               notASocket.fds[0], notASocket.fds[1],
                                               notASocket.fds[1], &error);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    EXPECT_EQ(platform::runPrivilegedHelperIfRequested(1, nullptr), std::nullopt);
}

}  // namespace
