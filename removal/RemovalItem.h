#pragma once
// What the removal road removes: an entry on disk with the path it was found at, the record
// made when it was found, and its size text. Both screens' items are made of these, so the
// delete executors, the engine and the run's tallies read them the same way.

#include <optional>
#include <string>

#include "platform/filesystem/FileEntryRecord.h"

class RemovalItem {
  public:
    virtual ~RemovalItem() = default;

    /// Where the entry was found; names it in the log, never used to remove it. Set when the
    /// item is made, before the delete executors read it on their thread.
    const std::string& path() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }
    /// What was recorded of the entry when it was found: what is removed, and nothing else.
    /// nil for an item made some other way (copies of a language leaf included), which is not
    /// removed.
    const std::optional<platform::FileEntryRecord>& entryRecord() const { return entryRecord_; }
    void setEntryRecord(const std::optional<platform::FileEntryRecord>& record) {
        entryRecord_ = record;
    }
    /// The size text shown for the entry.
    virtual const std::string& size() const = 0;

  protected:
    RemovalItem() = default;
    RemovalItem(const RemovalItem&) = default;
    RemovalItem& operator=(const RemovalItem&) = default;

    std::string path_;
    std::optional<platform::FileEntryRecord> entryRecord_;
};
