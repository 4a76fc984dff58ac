#pragma once
// The entries that the user reviewed for one list, as both ends of the privileged road keep
// them: the application for its authorization, the helper for its session. Each entry may be
// asked for once; a record that is not on the list, or that was asked for already, is refused.

#include <cstddef>
#include <map>
#include <tuple>
#include <vector>

#include "platform/filesystem/FileEntryRecord.h"

namespace platform::detail {

class ReviewedEntries {
  public:
    enum class Claim {
        kClaimed,      ///< on the list and not asked for before: now it has been
        kNotReviewed,  ///< not on the list
        kAlreadyAsked  ///< on the list, but asked for before
    };

    ReviewedEntries() = default;
    /// The records of a list; the same record twice counts once.
    explicit ReviewedEntries(const std::vector<FileEntryRecord>& records);

    /// Asks for the entry of `record` (equal in every field to a reviewed one).
    Claim claim(const FileEntryRecord& record);
    /// What claim would answer, without asking.
    Claim check(const FileEntryRecord& record) const;

    /// The reviewed records not asked for yet, in the order of the list.
    std::vector<FileEntryRecord> remaining() const;
    /// How many distinct entries the list has.
    std::size_t size() const { return asked_.size(); }
    /// Whether every entry has been asked for (true for an empty list).
    bool done() const { return askedCount_ == asked_.size(); }

  private:
    struct Less {
        bool operator()(const FileEntryRecord& a, const FileEntryRecord& b) const {
            return std::tie(a.device, a.inode, a.type, a.parent, a.name) <
                   std::tie(b.device, b.inode, b.type, b.parent, b.name);
        }
    };
    std::vector<FileEntryRecord> order_;                  // distinct records, list order
    std::map<FileEntryRecord, std::size_t, Less> index_;  // record -> position in order_
    std::vector<bool> asked_;
    std::size_t askedCount_ = 0;
};

}  // namespace platform::detail
