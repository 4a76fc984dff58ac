#pragma once
// The removal steps shared by both delete executors. An entry is removed through the record
// made when it was found (its canonical parent, its name and its identity), never by its path:
// first as the user, then, when that fails for want of permission, once more with administrator
// rights, which the privileged helper uses for that removal and nothing else.
//
// Rights belong to one list: the executors begin a list with the records of all its entries,
// which the authorization is given before rights are copied (AuthorizationSetReviewedEntries),
// so that the helper removes those entries and no others; they end the list when it is done,
// which gives the rights up and ends the helper. The user is asked for a password at most once
// per list: once that prompt is dismissed or refused (or rights cannot be had otherwise), the
// rest of the list is not escalated.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/filesystem/FileEntryRecord.h"
#include "platform/security/Authorization.h"

class AMDeleteEngine {
  public:
    /// Receives the outcome of one entry: true removed, false failed.
    using Report = std::function<void(bool removed)>;

    /// No rights held, no list.
    AMDeleteEngine() = default;
    /// Gives the rights up.
    ~AMDeleteEngine();
    AMDeleteEngine(const AMDeleteEngine&) = delete;
    AMDeleteEngine& operator=(const AMDeleteEngine&) = delete;

    /// Begins a list whose entries have `records` (entries without a record are left out: they
    /// are never removed). Ends the list before, if any.
    void beginList(std::vector<platform::FileEntryRecord> records);
    /// Ends the list: gives the rights up (the helper ends) and forgets the records.
    void endList();

    /// Removes the entry of `record` (as the user first, privileged second) and calls `report`
    /// exactly once with the outcome; answers it. `path` only names the entry in the log. An
    /// entry that is no longer there is reported removed at once; one that is another object
    /// now, or whose parent's path holds a link now, fails and nothing is removed. Without a
    /// record nothing is removed: reported removed when nothing is at `path`, else failed.
    /// Only a permission failure (EACCES, EPERM) of the plain removal asks for rights; any other
    /// failure (EMFILE, ENOMEM, EBUSY, EROFS, ...) is reported at once. An entry that is not
    /// deletable gives its owner read and write (and search, for a folder) on it for the plain
    /// attempt; its previous mode is put back before any password is asked for. Outside a list,
    /// the entry is a list of its own.
    bool removeEntry(const std::string& path,
                     const std::optional<platform::FileEntryRecord>& record, const Report& report);

    /// Obtains administrator rights for the list once (the user is asked at most once per
    /// list); true while they are held.
    bool allocAuthorization();
    /// A fresh reference to the held rights (null without them); the caller frees it.
    AuthorizationRef authorizationRef();
    /// Removes the entry of `record` with the held rights; true when it was removed or nothing
    /// was left to remove, false when the removal failed, the entry changed, or the request was
    /// refused (an entry not on the list, or asked for before).
    bool authDeleteAtPath(const platform::FileEntryRecord& record);
    /// Gives the held rights up (nothing when none are held); the helper then ends.
    void freeAuthorization();

    /// Whether rights are held.
    bool isValidAuth() const { return isValidAuth_; }

    /// Held by the queued work of an executor while it runs one list, so that lists given to
    /// the same executor run one after another instead of sharing the rights state.
    std::mutex& listLock() { return listLock_; }

  private:
    bool removeRecorded(const std::string& path, const platform::FileEntryRecord& record,
                        const Report& report);
    /// Gives up the rights being obtained; the rest of the list is not escalated.
    void refuseEscalation();

    AuthorizationRef authorizationRef_ = nullptr;
    bool isValidAuth_ = false;
    AuthorizationExternalForm authForm_{};
    std::mutex listLock_;
    bool inList_ = false;
    std::vector<platform::FileEntryRecord> reviewed_;
    // Rights could not be had for this list: its other entries are not escalated.
    bool escalationRefused_ = false;
};
