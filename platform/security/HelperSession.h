#pragma once
// The application's side of one privileged helper: starting it through the escalation command
// with the list it may serve, asking it to remove recorded entries of that list, and ending it.
// While a helper runs, the application is not dumpable (NotDumpableHold.h).

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/filesystem/EntryRemoval.h"
#include "platform/security/Authorization.h"
#include "platform/security/NotDumpableHold.h"

namespace platform::detail {

class HelperSession {
  public:
    /// Marks the process not dumpable, starts "<escalation> <helperPath>
    /// --uninstaller-privileged-helper", waits until the helper greets (the user has
    /// authenticated), then hands it `records`, the entries it may remove, and waits until it
    /// accepts them. The escalation command's exit code 126 gives errAuthorizationCanceled, 127
    /// errAuthorizationDenied; a command that cannot be started or that ends otherwise, a helper
    /// that refuses the list, and a process that is traced, errAuthorizationInternal.
    static OSStatus start(const std::string& escalation, const std::string& helperPath,
                          const std::vector<FileEntryRecord>& records,
                          std::shared_ptr<HelperSession>* session);

    ~HelperSession();
    HelperSession(const HelperSession&) = delete;
    HelperSession& operator=(const HelperSession&) = delete;

    /// Asks the helper to remove the entry of `record` and waits for its answer (requests of
    /// several threads share the channel). errAuthorizationToolEnvironmentError when the helper
    /// is gone, errAuthorizationToolExecuteFailure when it refused the request (a record not
    /// on its list, or asked for before).
    OSStatus remove(const FileEntryRecord& record, EntryRemoval* outcome);

    /// Whether the helper still answers (it ends by itself once its list is done).
    bool alive() const;
    /// Ends the helper: it answers the requests it has, then exits; returns once it is reaped.
    /// Idempotent.
    void end();

  private:
    HelperSession(int channel, pid_t process, NotDumpableHold hold, std::size_t listSize);
    void readReplies();

    struct Pending {
        bool answered = false;
        bool refused = false;
        EntryRemoval outcome;
    };

    const int channel_;
    const pid_t process_;
    NotDumpableHold notDumpable_;
    std::thread reader_;

    mutable std::mutex mutex_;  // guards what follows
    std::condition_variable answered_;
    bool alive_ = true;
    std::uint32_t nextId_ = 1;
    std::size_t unanswered_;  // entries of the list the helper has not answered yet
    std::map<std::uint32_t, Pending> pending_;

    std::mutex sendMutex_;        // one frame at a time on the channel
    bool channelClosed_ = false;  // guarded by sendMutex_
    std::mutex endMutex_;
    bool ended_ = false;
};

}  // namespace platform::detail
