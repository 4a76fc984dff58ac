// Catches privileged removal that asks for the password more than once per authorization, loses
// or mangles a record on its way to the helper, removes an entry that was not reviewed or one a
// second time, removes an entry that changed, leaves zombies and helpers behind, leaves the
// application open to other processes of the user while a helper runs, accepts forged or stale
// external forms, maps a refused prompt to the wrong status, or starts the escalation command as
// root.
#include "platform/security/Authorization.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/filesystem/EntryRemoval.h"
#include "platform/security/PrivilegedHelper.h"
#include "platform/testing/LogCapture.h"
#include "support/FileFixtures.h"

namespace {

using fixtures::readFile;
using fixtures::TempDir;
using platform::EntryRemovalStatus;
using platform::FileEntryRecord;

/// A stand-in for pkexec: records each invocation ("<pid> <arguments>") and then either runs
/// the helper it was given, unprivileged, or exits with `refusal`.
class FakeEscalation {
  public:
    explicit FakeEscalation(int refusal = 0) {
        log_ = dir_ / "invocations";
        fixtures::makeFile(log_);
        ::chmod(log_.c_str(), 0666);  // the fake may run as the unprivileged user
        std::string body = "#!/bin/sh\nprintf '%s\\n' \"$$ $*\" >> '" + log_ + "'\n" +
                           (refusal ? "exit " + std::to_string(refusal) + "\n" : "exec \"$@\"\n");
        script_ = dir_.write("escalate", body);
        ::chmod(script_.c_str(), 0755);
    }
    const std::string& path() const { return script_; }
    std::vector<std::string> invocations() const {
        std::vector<std::string> lines;
        std::istringstream in(readFile(log_));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    /// The pid of the last invocation, which became the helper when granting.
    pid_t lastPid() const {
        auto lines = invocations();
        return lines.empty() ? -1 : static_cast<pid_t>(std::stol(lines.back()));
    }

  private:
    TempDir dir_;
    std::string log_, script_;
};

AuthorizationItem adminItem{kAuthorizationRightExecute, 0, nullptr, 0};
AuthorizationRights adminRights{1, &adminItem};
constexpr AuthorizationFlags kObtain = kAuthorizationFlagInteractionAllowed |
                                       kAuthorizationFlagExtendRights |
                                       kAuthorizationFlagPreAuthorize;

bool processExists(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

/// Whether `pid` is a process that has not ended (a zombie has).
bool running(pid_t pid) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return false;
    return stat[close + 2] != 'Z' && stat[close + 2] != 'X';
}

/// Children of this process that have ended but were not reaped.
std::vector<pid_t> zombieChildren() {
    std::vector<pid_t> zombies;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string stat = readFile(entry.path().string() + "/stat");
        auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && state == 'Z' &&
            parent == ::getpid())
            zombies.push_back(std::stoi(entry.path().filename().string()));
    }
    return zombies;
}

bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 200; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

struct RemovalRun {
    OSStatus status = errAuthorizationInternal;
    platform::EntryRemoval outcome;
};

/// Removes the entry of `record` as the executors do.
RemovalRun removeWith(AuthorizationRef authorization, const FileEntryRecord& record) {
    RemovalRun run;
    run.status = AuthorizationRemoveEntryWithPrivileges(authorization, record, &run.outcome);
    return run;
}

FileEntryRecord recordOf(const std::string& path) {
    std::optional<FileEntryRecord> record = platform::recordEntryAtPath(path);
    EXPECT_TRUE(record) << path;
    return record.value_or(FileEntryRecord{});
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

/// A reviewed entry for tests whose list does not matter.
const FileEntryRecord kSomeEntry{"/reviewed", "entry", 1, 1, S_IFREG};

/// An authorization for `reviewed`, with the right obtained.
AuthorizationRef obtainAdmin(const std::vector<FileEntryRecord>& reviewed = {kSomeEntry}) {
    AuthorizationRef authorization = nullptr;
    EXPECT_EQ(AuthorizationCreate(nullptr, nullptr, kAuthorizationFlagDefaults, &authorization),
              errAuthorizationSuccess);
    EXPECT_EQ(AuthorizationSetReviewedEntries(authorization, reviewed), errAuthorizationSuccess);
    EXPECT_EQ(AuthorizationCopyRights(authorization, &adminRights, nullptr, kObtain, nullptr),
              errAuthorizationSuccess);
    return authorization;
}

/// An authorization for `reviewed` without rights yet.
AuthorizationRef reviewing(const std::vector<FileEntryRecord>& reviewed = {kSomeEntry}) {
    AuthorizationRef authorization = nullptr;
    EXPECT_EQ(AuthorizationCreate(nullptr, nullptr, kAuthorizationFlagDefaults, &authorization),
              errAuthorizationSuccess);
    EXPECT_EQ(AuthorizationSetReviewedEntries(authorization, reviewed), errAuthorizationSuccess);
    return authorization;
}

/// Each test runs as a user who is not root, with the fake in place of pkexec.
class AuthorizationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::setRunsAsRootForTesting(false);
        useEscalation(granting_);
    }
    void TearDown() override {
        platform::setRunsAsRootForTesting(std::nullopt);
        platform::setEscalationCommand(std::nullopt);
        platform::setPrivilegedHelperPath(std::nullopt);
    }
    void useEscalation(const FakeEscalation& fake) { platform::setEscalationCommand(fake.path()); }

    FakeEscalation granting_;
};

TEST_F(AuthorizationTest, BadArgumentsFailWithoutAskingTheUser) {
    AuthorizationRef authorization = nullptr;
    ASSERT_EQ(AuthorizationCreate(nullptr, nullptr, kAuthorizationFlagDefaults, &authorization),
              errAuthorizationSuccess);
    ASSERT_NE(authorization, nullptr);
    AuthorizationRef bogus = reinterpret_cast<AuthorizationRef>(0xdead0000);
    AuthorizationItem unnamed{nullptr, 0, nullptr, 0};
    AuthorizationRights unnamedRights{1, &unnamed};
    AuthorizationItem other{"system.privilege.other", 0, nullptr, 0};
    AuthorizationRights otherRights{1, &other};
    AuthorizationExternalForm form{};
    TempDir d;
    FileEntryRecord record = recordOf(d.write("kept", "k"));
    platform::EntryRemoval outcome;
    FileEntryRecord malformed = record;
    malformed.name = "../kept";
    AuthorizationRef listed = reviewing({kSomeEntry});

    struct Case {
        const char* what;
        std::function<OSStatus()> call;
        OSStatus expected;
    } cases[] = {
        {"copy into an unknown reference",
         [&] { return AuthorizationCopyRights(bogus, &adminRights, nullptr, kObtain, nullptr); },
         errAuthorizationInvalidRef},
        {"copy without a set",
         [&] { return AuthorizationCopyRights(authorization, nullptr, nullptr, kObtain, nullptr); },
         errAuthorizationInvalidSet},
        {"copy a right without a name",
         [&] {
             return AuthorizationCopyRights(authorization, &unnamedRights, nullptr, kObtain,
                                            nullptr);
         },
         errAuthorizationInvalidSet},
        {"copy a right the layer does not know",
         [&] {
             return AuthorizationCopyRights(authorization, &otherRights, nullptr, kObtain, nullptr);
         },
         errAuthorizationDenied},
        {"external form into nothing",
         [&] { return AuthorizationMakeExternalForm(authorization, nullptr); },
         errAuthorizationInvalidPointer},
        {"external form of an unknown reference",
         [&] { return AuthorizationMakeExternalForm(bogus, &form); }, errAuthorizationInvalidRef},
        {"reference from no form",
         [&] { return AuthorizationCreateFromExternalForm(nullptr, &authorization); },
         errAuthorizationInvalidPointer},
        {"remove with an unknown reference",
         [&] { return AuthorizationRemoveEntryWithPrivileges(bogus, record, &outcome); },
         errAuthorizationInvalidRef},
        {"remove without a place for the outcome",
         [&] { return AuthorizationRemoveEntryWithPrivileges(authorization, record, nullptr); },
         errAuthorizationInvalidPointer},
        {"copy rights with nothing reviewed",
         [&] {
             return AuthorizationCopyRights(authorization, &adminRights, nullptr, kObtain, nullptr);
         },
         errAuthorizationInvalidSet},
        {"remove with nothing reviewed",
         [&] { return AuthorizationRemoveEntryWithPrivileges(authorization, record, &outcome); },
         errAuthorizationToolExecuteFailure},
        {"remove an entry that was not reviewed",
         [&] { return AuthorizationRemoveEntryWithPrivileges(listed, record, &outcome); },
         errAuthorizationToolExecuteFailure},
        {"review for an unknown reference",
         [&] { return AuthorizationSetReviewedEntries(bogus, {record}); },
         errAuthorizationInvalidRef},
        {"review nothing", [&] { return AuthorizationSetReviewedEntries(authorization, {}); },
         errAuthorizationInvalidSet},
        {"review a malformed record",
         [&] {
             return AuthorizationSetReviewedEntries(authorization, {record, malformed});
         },
         errAuthorizationInvalidSet},
        {"review a second list", [&] { return AuthorizationSetReviewedEntries(listed, {record}); },
         errAuthorizationDenied},
        {"definition of the admin right",
         [&] { return AuthorizationRightGet(kAuthorizationRightExecute, nullptr); },
         errAuthorizationSuccess},
        {"definition of an unknown right",
         [&] { return AuthorizationRightGet("system.privilege.other", nullptr); },
         errAuthorizationDenied},
        {"definition without a name", [&] { return AuthorizationRightGet(nullptr, nullptr); },
         errAuthorizationInvalidSet},
        {"free an unknown reference", [&] { return AuthorizationFree(bogus, 0); },
         errAuthorizationInvalidRef},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.expected);
    }
    EXPECT_TRUE(granting_.invocations().empty());
    EXPECT_TRUE(exists(d / "kept"));

    EXPECT_EQ(AuthorizationFree(listed, kAuthorizationFlagDefaults), errAuthorizationSuccess);
    EXPECT_EQ(AuthorizationFree(authorization, kAuthorizationFlagDefaults),
              errAuthorizationSuccess);
    EXPECT_EQ(AuthorizationFree(authorization, kAuthorizationFlagDefaults),
              errAuthorizationInvalidRef);
}

TEST_F(AuthorizationTest, FlagsDecideWhetherTheUserIsAsked) {
    struct Case {
        AuthorizationFlags flags;
        OSStatus expected;
        std::size_t prompts;
    } cases[] = {
        {kAuthorizationFlagDefaults, errAuthorizationDenied, 0},
        {kAuthorizationFlagInteractionAllowed, errAuthorizationDenied, 0},
        {kAuthorizationFlagExtendRights, errAuthorizationInteractionNotAllowed, 0},
        {kAuthorizationFlagInteractionAllowed | kAuthorizationFlagExtendRights,
         errAuthorizationSuccess, 1},
        {kObtain, errAuthorizationSuccess, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        FakeEscalation fake;
        useEscalation(fake);
        AuthorizationRef authorization = reviewing();
        EXPECT_EQ(AuthorizationCopyRights(authorization, &adminRights, nullptr, c.flags, nullptr),
                  c.expected);
        EXPECT_EQ(fake.invocations().size(), c.prompts);
        AuthorizationFree(authorization, kAuthorizationFlagDefaults);
    }
}

TEST_F(AuthorizationTest, OnePromptServesEveryRemovalThroughExternalForms) {
    TempDir d;
    std::vector<FileEntryRecord> list;
    for (int i = 0; i < 4; ++i)
        list.push_back(recordOf(d.write("entry " + std::to_string(i), "x")));
    AuthorizationRef authorization = obtainAdmin(list);
    AuthorizationExternalForm form;
    ASSERT_EQ(AuthorizationMakeExternalForm(authorization, &form), errAuthorizationSuccess);
    ASSERT_EQ(granting_.invocations().size(), 1u);
    EXPECT_NE(granting_.invocations()[0].find(platform::kPrivilegedHelperArgument),
              std::string::npos);
    pid_t helper = granting_.lastPid();

    // The executors' sequence for each privileged removal.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        std::string file = d / ("entry " + std::to_string(i));
        AuthorizationRef fresh = nullptr;
        ASSERT_EQ(AuthorizationCreateFromExternalForm(&form, &fresh), errAuthorizationSuccess);
        EXPECT_EQ(
            AuthorizationCopyRights(
                fresh, &adminRights, nullptr,
                kAuthorizationFlagInteractionAllowed | kAuthorizationFlagExtendRights, nullptr),
            errAuthorizationSuccess);
        RemovalRun run = removeWith(fresh, list[i]);
        EXPECT_EQ(AuthorizationFree(fresh, kAuthorizationFlagDefaults), errAuthorizationSuccess);
        EXPECT_EQ(run.status, errAuthorizationSuccess);
        EXPECT_EQ(run.outcome.status, EntryRemovalStatus::kRemoved);
        EXPECT_FALSE(exists(file));
    }
    EXPECT_EQ(granting_.invocations().size(), 1u);
    EXPECT_TRUE(processExists(helper));

    EXPECT_EQ(AuthorizationFree(authorization, kAuthorizationFlagDefaults),
              errAuthorizationSuccess);
    EXPECT_FALSE(processExists(helper)) << "the helper outlived its authorization";
    AuthorizationRef stale = nullptr;
    EXPECT_EQ(AuthorizationCreateFromExternalForm(&form, &stale), errAuthorizationInvalidRef);
    EXPECT_EQ(stale, nullptr);
}

TEST_F(AuthorizationTest, RefusedPromptsMapToStatusesAndAskAgainNextTime) {
    struct Case {
        int exitCode;
        OSStatus expected;
    } cases[] = {
        {126, errAuthorizationCanceled},
        {127, errAuthorizationDenied},
        {1, errAuthorizationInternal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode);
        FakeEscalation refusing(c.exitCode);
        useEscalation(refusing);
        AuthorizationRef authorization = reviewing();
        for (std::size_t attempt = 1; attempt <= 2; ++attempt) {
            EXPECT_EQ(
                AuthorizationCopyRights(authorization, &adminRights, nullptr, kObtain, nullptr),
                c.expected);
            EXPECT_EQ(refusing.invocations().size(), attempt);
        }
        EXPECT_TRUE(zombieChildren().empty());
        AuthorizationFree(authorization, kAuthorizationFlagDefaults);
    }

    platform::LogCapture log;
    platform::setEscalationCommand(granting_.path() + ".missing");
    AuthorizationRef authorization = reviewing();
    EXPECT_EQ(AuthorizationCopyRights(authorization, &adminRights, nullptr, kObtain, nullptr),
              errAuthorizationInternal);
    AuthorizationFree(authorization, kAuthorizationFlagDefaults);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(".missing"), std::string::npos);
}

TEST_F(AuthorizationTest, EscalationCommandComesFromTheEnvironment) {
    platform::setEscalationCommand(std::nullopt);
    fixtures::ScopedEnv env("UNINSTALLER_ESCALATION_COMMAND", granting_.path());
    AuthorizationRef authorization = obtainAdmin();
    EXPECT_EQ(granting_.invocations().size(), 1u);
    AuthorizationFree(authorization, kAuthorizationFlagDefaults);
}

TEST_F(AuthorizationTest, ForgedFormsAreRejected) {
    AuthorizationRef authorization = obtainAdmin();
    AuthorizationExternalForm real;
    ASSERT_EQ(AuthorizationMakeExternalForm(authorization, &real), errAuthorizationSuccess);
    AuthorizationExternalForm zeros{};
    AuthorizationExternalForm flipped = real;
    flipped.bytes[kAuthorizationExternalFormLength - 1] ^= 1;
    for (const AuthorizationExternalForm* forged : {&zeros, &flipped}) {
        AuthorizationRef made = nullptr;
        EXPECT_EQ(AuthorizationCreateFromExternalForm(forged, &made), errAuthorizationInvalidRef);
        EXPECT_EQ(made, nullptr);
    }
    AuthorizationFree(authorization, kAuthorizationFlagDefaults);
}

TEST_F(AuthorizationTest, TheHelperLivesAsLongAsAReferenceUnlessRightsAreDestroyed) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        FakeEscalation fake;
        useEscalation(fake);
        AuthorizationRef first = obtainAdmin();
        AuthorizationExternalForm form;
        AuthorizationMakeExternalForm(first, &form);
        AuthorizationRef second = nullptr;
        ASSERT_EQ(AuthorizationCreateFromExternalForm(&form, &second), errAuthorizationSuccess);
        pid_t helper = fake.lastPid();

        EXPECT_EQ(AuthorizationFree(first, destroy ? kAuthorizationFlagDestroyRights : 0),
                  errAuthorizationSuccess);
        EXPECT_EQ(processExists(helper), !destroy);
        // Rights that were destroyed are not held any more: only a new prompt would give them.
        EXPECT_EQ(AuthorizationCopyRights(second, &adminRights, nullptr,
                                          kAuthorizationFlagExtendRights, nullptr),
                  destroy ? errAuthorizationInteractionNotAllowed : errAuthorizationSuccess);
        EXPECT_EQ(AuthorizationFree(second, 0), errAuthorizationSuccess);
        EXPECT_FALSE(processExists(helper));
        EXPECT_EQ(fake.invocations().size(), 1u);
    }
}

TEST_F(AuthorizationTest, AHelperThatDiesIsReplacedByANewPrompt) {
    TempDir d;
    std::string file = d.write("after", "x");
    AuthorizationRef authorization = obtainAdmin({recordOf(file)});
    AuthorizationExternalForm form;
    AuthorizationMakeExternalForm(authorization, &form);
    ASSERT_EQ(::kill(granting_.lastPid(), SIGKILL), 0);
    EXPECT_TRUE(eventually([&] {
        AuthorizationRef made = nullptr;
        OSStatus status = AuthorizationCreateFromExternalForm(&form, &made);
        if (made) AuthorizationFree(made, 0);
        return status == errAuthorizationInvalidRef;
    })) << "a form of rights whose helper died still made references";

    RemovalRun run = removeWith(authorization, recordOf(file));
    EXPECT_EQ(run.status, errAuthorizationSuccess);
    EXPECT_EQ(run.outcome.status, EntryRemovalStatus::kRemoved);
    EXPECT_EQ(granting_.invocations().size(), 2u);
    AuthorizationFree(authorization, 0);
    EXPECT_TRUE(zombieChildren().empty());
}

TEST_F(AuthorizationTest, RootRemovesWithoutEscalating) {
    struct Case {
        const char* what;
        std::optional<bool> root;
    } cases[] = {{"real root", std::nullopt}, {"root by injection", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.root && ::geteuid() != 0) continue;  // only where the tests run as root
        platform::setRunsAsRootForTesting(c.root);
        TempDir d;
        FileEntryRecord record = recordOf(d.write("as root", "x"));
        AuthorizationRef authorization = obtainAdmin({record});
        RemovalRun run = removeWith(authorization, record);
        EXPECT_EQ(run.status, errAuthorizationSuccess);
        EXPECT_EQ(run.outcome.status, EntryRemovalStatus::kRemoved);
        EXPECT_FALSE(exists(d / "as root"));
        AuthorizationFree(authorization, 0);
    }
    EXPECT_TRUE(granting_.invocations().empty());
}

// The same removals behave alike whether the process is root (it removes entries itself) or
// obtains a helper through the fake.
enum class Road { kDirect, kHelper };

// CTest lists a case under what PrintTo prints in place of its index; with a name generator it
// would append the printed value to the name instead.
void PrintTo(Road road, std::ostream* os) {
    *os << (road == Road::kDirect ? "Direct" : "Helper");
}

class RemovalRoadTest : public AuthorizationTest, public ::testing::WithParamInterface<Road> {
  protected:
    void SetUp() override {
        AuthorizationTest::SetUp();
        platform::setRunsAsRootForTesting(GetParam() == Road::kDirect);
    }
    /// Obtains the right for the entries of `reviewed`.
    void obtain(const std::vector<FileEntryRecord>& reviewed) {
        authorization_ = obtainAdmin(reviewed);
    }
    void TearDown() override {
        if (authorization_) AuthorizationFree(authorization_, kAuthorizationFlagDefaults);
        EXPECT_EQ(granting_.invocations().size(), GetParam() == Road::kHelper ? 1u : 0u);
        EXPECT_TRUE(eventually([] { return zombieChildren().empty(); }));
        AuthorizationTest::TearDown();
    }

    AuthorizationRef authorization_ = nullptr;
    TempDir dir_;
};

const std::vector<std::string> kAwkwardNames = {
    "two words", "quo\"te 'single'", "\xff\xfe not utf-8", "$HOME;|*`id`", "-rf", "\n"};

TEST_P(RemovalRoadTest, RecordsArriveAsTheirBytesAndTheirEntriesGo) {
    std::vector<FileEntryRecord> list;
    for (const std::string& name : kAwkwardNames)
        list.push_back(recordOf(dir_.write(name, "x")));
    std::string folder = dir_.write("folder/sub/file", "f").substr(0, (dir_ / "folder").size());
    list.push_back(recordOf(folder));
    obtain(list);
    for (const std::string& name : kAwkwardNames) {
        SCOPED_TRACE(name);
        std::string file = dir_ / name;
        RemovalRun run = removeWith(authorization_, recordOf(file));
        EXPECT_EQ(run.status, errAuthorizationSuccess);
        EXPECT_EQ(run.outcome.status, EntryRemovalStatus::kRemoved) << run.outcome.error;
        EXPECT_FALSE(exists(file));
    }
    EXPECT_EQ(removeWith(authorization_, list.back()).outcome.status, EntryRemovalStatus::kRemoved);
    EXPECT_FALSE(exists(folder));
}

TEST_P(RemovalRoadTest, ChangedEntriesStayAndGoneOnesAreNoFailure) {
    FileEntryRecord gone = recordOf(dir_.write("gone", "g"));
    std::filesystem::remove(dir_ / "gone");
    FileEntryRecord behindLink = recordOf(dir_.write("Logs/app.log", "l"));
    std::filesystem::rename(dir_ / "Logs", dir_ / "Moved");
    ::symlink((dir_ / "Moved").c_str(), (dir_ / "Logs").c_str());
    FileEntryRecord replaced = recordOf(dir_.write("small", "12345"));
    std::filesystem::remove(dir_ / "small");
    dir_.write("small/everything", "e");
    obtain({gone, behindLink, replaced});

    RemovalRun run = removeWith(authorization_, gone);
    EXPECT_EQ(run.status, errAuthorizationSuccess);
    EXPECT_EQ(run.outcome.status, EntryRemovalStatus::kGone);
    EXPECT_EQ(removeWith(authorization_, behindLink).outcome.status, EntryRemovalStatus::kChanged);
    EXPECT_TRUE(exists(dir_ / "Moved/app.log"));
    EXPECT_EQ(removeWith(authorization_, replaced).outcome.status, EntryRemovalStatus::kChanged);
    EXPECT_TRUE(exists(dir_ / "small/everything"));

    FileEntryRecord malformed = replaced;
    malformed.name = "../small";
    EXPECT_EQ(removeWith(authorization_, malformed).status, errAuthorizationToolExecuteFailure);
    EXPECT_TRUE(exists(dir_ / "small/everything"));
}

TEST_P(RemovalRoadTest, ThreadsShareOneAuthorization) {
    constexpr int kThreads = 6, kRuns = 4;
    auto word = [](int t, int i) { return std::to_string(t) + "-" + std::to_string(i); };
    std::vector<FileEntryRecord> list;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kRuns; ++i)
            list.push_back(recordOf(dir_.write(word(t, i), word(t, i))));
    obtain(list);
    AuthorizationExternalForm form;
    ASSERT_EQ(AuthorizationMakeExternalForm(authorization_, &form), errAuthorizationSuccess);
    std::vector<std::string> failures[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRuns; ++i) {
                AuthorizationRef fresh = nullptr;
                if (AuthorizationCreateFromExternalForm(&form, &fresh) != errAuthorizationSuccess) {
                    failures[t].push_back("form");
                    continue;
                }
                std::string file = dir_ / word(t, i);
                RemovalRun run = removeWith(fresh, list[static_cast<std::size_t>(t * kRuns + i)]);
                AuthorizationFree(fresh, 0);
                if (run.outcome.status != EntryRemovalStatus::kRemoved || exists(file))
                    failures[t].push_back(word(t, i) + " was not removed");
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (const auto& f : failures)
        EXPECT_TRUE(f.empty()) << f.front();
}

TEST_P(RemovalRoadTest, OnlyReviewedEntriesGoAndEachOnce) {
    // Root's own files where the tests run as root: the helper obeys no request for them.
    FileEntryRecord reviewed = recordOf(dir_.write("Caches/reviewed", "r"));
    FileEntryRecord spare = recordOf(dir_.write("Caches/spare", "s"));
    std::string other = dir_.write("etc/not-reviewed", "n");
    obtain({reviewed, spare});

    RemovalRun outside = removeWith(authorization_, recordOf(other));
    EXPECT_EQ(outside.status, errAuthorizationToolExecuteFailure);
    EXPECT_TRUE(exists(other));
    RemovalRun first = removeWith(authorization_, reviewed);
    EXPECT_EQ(first.status, errAuthorizationSuccess);
    EXPECT_EQ(first.outcome.status, EntryRemovalStatus::kRemoved);
    // A second request for the same entry.
    RemovalRun second = removeWith(authorization_, reviewed);
    EXPECT_EQ(second.status, errAuthorizationToolExecuteFailure);
    EXPECT_TRUE(exists(dir_ / "Caches/spare"));
}

INSTANTIATE_TEST_SUITE_P(Roads, RemovalRoadTest, ::testing::Values(Road::kDirect, Road::kHelper));

TEST_F(AuthorizationTest, ConcurrentRequestsShareOnePrompt) {
    AuthorizationRef authorization = reviewing();
    std::vector<std::thread> threads;
    std::vector<OSStatus> results(6, errAuthorizationInternal);
    for (std::size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&, i] {
            results[i] =
                AuthorizationCopyRights(authorization, &adminRights, nullptr, kObtain, nullptr);
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (OSStatus s : results)
        EXPECT_EQ(s, errAuthorizationSuccess);
    EXPECT_EQ(granting_.invocations().size(), 1u);
    AuthorizationFree(authorization, 0);
}

TEST_F(AuthorizationTest, TheHelperEndsOnceEveryEntryOfItsListWasAskedFor) {
    TempDir d;
    std::vector<FileEntryRecord> list = {recordOf(d.write("a", "a")), recordOf(d.write("b", "b"))};
    AuthorizationRef authorization = obtainAdmin(list);
    AuthorizationExternalForm form;
    ASSERT_EQ(AuthorizationMakeExternalForm(authorization, &form), errAuthorizationSuccess);
    pid_t helper = granting_.lastPid();
    EXPECT_EQ(removeWith(authorization, list[0]).outcome.status, EntryRemovalStatus::kRemoved);
    EXPECT_TRUE(running(helper));
    EXPECT_EQ(removeWith(authorization, list[1]).outcome.status, EntryRemovalStatus::kRemoved);
    EXPECT_TRUE(eventually([&] { return !running(helper); }))
        << "the helper outlived its list while the rights were still held";
    AuthorizationRef stale = nullptr;
    EXPECT_EQ(AuthorizationCreateFromExternalForm(&form, &stale), errAuthorizationInvalidRef);
    EXPECT_EQ(AuthorizationFree(authorization, 0), errAuthorizationSuccess);
    EXPECT_TRUE(zombieChildren().empty());
    EXPECT_EQ(granting_.invocations().size(), 1u);
}

/// Runs the application's side of a check in a child process (as the unprivileged user where
/// the tests run as root), with this binary copied where that user can start it as the helper.
/// The child sets itself dumpable first, as an application its user started is: dropping root
/// made it not dumpable already. Failed checks are printed and counted into the exit code.
class ApplicationProcessTest : public AuthorizationTest {
  protected:
    void SetUp() override {
        AuthorizationTest::SetUp();
        helper_ = helperDir_ / "platform_tests";
        std::filesystem::copy_file("/proc/self/exe", helper_);
        ::chmod(helper_.c_str(), 0755);
        platform::setPrivilegedHelperPath(helper_);
    }

    struct Checks {
        int failures = 0;
        void expect(bool ok, const std::string& what) {
            if (ok) return;
            std::fprintf(stderr, "%s\n", what.c_str());
            ++failures;
        }
    };

    /// An authorization holding the right for `reviewed`, made in the child; null on failure.
    static AuthorizationRef obtainInChild(const std::vector<FileEntryRecord>& reviewed,
                                          Checks& checks) {
        AuthorizationRef authorization = nullptr;
        OSStatus status = AuthorizationCreate(nullptr, nullptr, 0, &authorization);
        if (status == errAuthorizationSuccess)
            status = AuthorizationSetReviewedEntries(authorization, reviewed);
        if (status == errAuthorizationSuccess)
            status =
                AuthorizationCopyRights(authorization, &adminRights, nullptr, kObtain, nullptr);
        checks.expect(status == errAuthorizationSuccess,
                      "rights not obtained: " + std::to_string(status));
        return status == errAuthorizationSuccess ? authorization : nullptr;
    }

    TempDir helperDir_;
    std::string helper_;
};

/// How many descriptors of `target` a call of pidfd_getfd takes (descriptors 0 to 63).
int descriptorsTaken(pid_t target) {
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, target, 0));
    if (pidfd < 0) return -1;
    int took = 0;
    for (int fd = 0; fd < 64; ++fd) {
        int copy = static_cast<int>(::syscall(SYS_pidfd_getfd, pidfd, fd, 0));
        if (copy >= 0) {
            ++took;
            ::close(copy);
        }
    }
    ::close(pidfd);
    return took;
}

TEST_F(ApplicationProcessTest, NoOtherProcessOfTheUserCanReachTheApplicationWhileItsHelperRuns) {
    TempDir d;
    std::vector<FileEntryRecord> list = {recordOf(d.write("entry", "x")), kSomeEntry};
    auto result = fixtures::runUnprivileged([&] {
        Checks checks;
        ::prctl(PR_SET_DUMPABLE, 1);
        const pid_t application = ::getpid();
        // Another process of the same user, there before the helper, that takes the
        // application's descriptors (its channel to the helper among them) when told to.
        int go[2], answer[2];
        if (::pipe(go) != 0 || ::pipe(answer) != 0) return 100;
        pid_t thief = ::fork();
        if (thief == 0) {
            ::close(go[1]);
            ::close(answer[0]);
            char c;
            while (::read(go[0], &c, 1) == 1) {
                int took = descriptorsTaken(application);
                if (::write(answer[1], &took, sizeof took) != sizeof took) break;
            }
            ::_exit(0);
        }
        ::close(go[0]);
        ::close(answer[1]);
        auto steal = [&] {
            int took = -1;
            char c = 1;
            if (::write(go[1], &c, 1) != 1 || ::read(answer[0], &took, sizeof took) != sizeof took)
                return -1;
            return took;
        };
        const std::string status = "/proc/" + std::to_string(application) + "/status";
        auto statusOwner = [&] {
            struct stat st {};
            return ::stat(status.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
        };

        checks.expect(steal() > 0,
                      "before the helper, the thief took nothing: this proves nothing");
        checks.expect(statusOwner() == ::geteuid(), "status not the user's before the helper");
        AuthorizationRef authorization = obtainInChild(list, checks);
        checks.expect(::prctl(PR_GET_DUMPABLE) == 0, "dumpable while its helper runs");
        // Not dumpable: the kernel gives the process's /proc files to root.
        checks.expect(statusOwner() == 0, status + " is not root's while the helper runs");
        int took = steal();
        checks.expect(took == 0, "another process of the user took " + std::to_string(took) +
                                     " descriptors of the application while its helper ran");
        if (authorization) AuthorizationFree(authorization, kAuthorizationFlagDefaults);
        checks.expect(::prctl(PR_GET_DUMPABLE) == 1, "still not dumpable after the helper");
        ::close(go[1]);
        ::waitpid(thief, nullptr, 0);
        return checks.failures;
    });
    if (!result) GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(*result, 0);
    EXPECT_EQ(granting_.invocations().size(), 1u);
}

TEST_F(ApplicationProcessTest, TheHelperEndsWithinASecondOfItsApplication) {
    // The application keeps its helper; a child of it holds a copy of every descriptor it had,
    // the channel to the helper among them. Killing the application must end the helper.
    TempDir d;
    std::vector<FileEntryRecord> list = {recordOf(d.write("first", "1")),
                                         recordOf(d.write("second", "2"))};
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    pid_t application = ::fork();
    ASSERT_GE(application, 0);
    if (application == 0) {
        ::close(report[0]);
        Checks checks;
        AuthorizationRef authorization = obtainInChild(list, checks);
        pid_t pids[2] = {granting_.lastPid(), -1};
        if (authorization && (pids[1] = ::fork()) == 0) {
            for (;;)
                ::pause();  // the holder of the copies
        }
        if (::write(report[1], pids, sizeof pids) != sizeof pids) ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(report[1]);
    pid_t pids[2] = {-1, -1};
    ASSERT_EQ(::read(report[0], pids, sizeof pids), static_cast<ssize_t>(sizeof pids));
    ::close(report[0]);
    const pid_t helper = pids[0], holder = pids[1];
    ASSERT_GT(helper, 0);
    ASSERT_GT(holder, 0);
    EXPECT_TRUE(running(helper));

    ASSERT_EQ(::kill(application, SIGKILL), 0);
    ASSERT_EQ(::waitpid(application, nullptr, 0), application);
    const auto killed = std::chrono::steady_clock::now();
    while (running(helper) && std::chrono::steady_clock::now() - killed < std::chrono::seconds(1))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(running(helper)) << "the helper outlived its application by a second";
    ::kill(holder, SIGKILL);
    if (running(helper)) ::kill(helper, SIGKILL);
    EXPECT_TRUE(exists(d / "first") && exists(d / "second"));
}

}  // namespace
