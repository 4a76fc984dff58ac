#pragma once
// The body both delete executors share: keeps the list handed over, queues its removal on the
// global queue and removes its entries one after another through the delete engine, reporting
// each outcome once, in order. An executor names its item type, keeps itself alive for the
// queued work (retainedRun) and passes each outcome to its own delegate protocol
// (reportOutcome).

#include <concepts>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/NSObject.h"
#include "removal/AMDeleteEngine.h"
#include "removal/RemovalItem.h"

template <class Item>
requires std::derived_from<Item, RemovalItem>
class DeleteRun {
  public:
    virtual ~DeleteRun() = default;
    DeleteRun(const DeleteRun&) = delete;
    DeleteRun& operator=(const DeleteRun&) = delete;

    /// Keeps a copy of `list` and queues its removal (removeList) on the global queue; returns
    /// at once.
    void executeDelete(const std::vector<Ref<Item>>& list) {
        {
            std::lock_guard guard(listGuard_);
            trashFiles_ = list;
        }
        auto self = retainedRun();
        dispatch_async(dispatch_get_global_queue(0, 0), [self, list] { self->removeList(list); });
    }

    /// Removes every entry of `list`, in order, on the calling thread: each gets exactly one
    /// report. The records of the whole list are what administrator rights may remove; the
    /// user is asked for them at most once, and they are given up when the list is done.
    void removeList(const std::vector<Ref<Item>>& list) {
        std::lock_guard running(engine_.listLock());
        // The whole list is known before rights are obtained: the helper removes these and no
        // others.
        std::vector<platform::FileEntryRecord> records;
        for (const auto& entry : list)
            if (auto record = entry->entryRecord()) records.push_back(std::move(*record));
        engine_.beginList(std::move(records));
        for (const auto& entry : list)
            removeTrahFile(entry);
        // Rights are held for one list only: the privileged helper ends with it.
        engine_.endList();
    }

    /// The list of the last executeDelete.
    std::vector<Ref<Item>> trashFiles() const {
        std::lock_guard guard(listGuard_);
        return trashFiles_;
    }

    /// Removes one entry through the record made when it was found (an entry without one is
    /// not removed) and reports the outcome; answers it. Outside removeList, the entry is a
    /// list of its own.
    bool removeTrahFile(const Ref<Item>& entry) {
        return engine_.removeEntry(entry->path(), entry->entryRecord(),
                                   [&](bool removed) { reportOutcome(entry, removed); });
    }

    /// Obtains administrator rights for the list being removed, asking at most once.
    bool allocAuthorization() { return engine_.allocAuthorization(); }
    /// A fresh reference to the held rights; the caller frees it.
    AuthorizationRef authorizationRef() { return engine_.authorizationRef(); }
    /// The privileged removal of one recorded entry.
    bool authDeleteAtPath(const platform::FileEntryRecord& record) {
        return engine_.authDeleteAtPath(record);
    }
    /// Gives the rights up.
    void freeAuthorization() { engine_.freeAuthorization(); }

  protected:
    DeleteRun() = default;

    /// A retained reference to this run, which the queued work holds while it runs.
    virtual std::shared_ptr<DeleteRun> retainedRun() = 0;
    /// Passes the outcome of `entry` to the delegate; called once per entry, on the thread
    /// that removes it.
    virtual void reportOutcome(const Ref<Item>& entry, bool removed) = 0;

  private:
    mutable std::mutex listGuard_;  // guards trashFiles_
    std::vector<Ref<Item>> trashFiles_;
    AMDeleteEngine engine_;
};
