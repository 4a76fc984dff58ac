#pragma once
// What the removal road removes: an entry on disk with the path it was found at, the record
// made when it was found, and its size text. Both screens' items answer these, so the delete
// executors, the engine and the run's tallies read them the same way.

#include <optional>
#include <string>

#include "platform/filesystem/FileEntryRecord.h"

class RemovalItem {
  public:
    virtual ~RemovalItem() = default;

    /// Where the entry was found; names it in the log, never used to remove it.
    virtual const std::string& path() const = 0;
    /// What was recorded of the entry when it was found: what is removed, and nothing else.
    /// nil for an item made some other way, which is not removed.
    virtual const std::optional<platform::FileEntryRecord>& entryRecord() const = 0;
    /// The size text shown for the entry.
    virtual const std::string& size() const = 0;

  protected:
    RemovalItem() = default;
    RemovalItem(const RemovalItem&) = default;
    RemovalItem& operator=(const RemovalItem&) = default;
};
