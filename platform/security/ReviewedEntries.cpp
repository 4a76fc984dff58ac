#include "platform/security/ReviewedEntries.h"

namespace platform::detail {

ReviewedEntries::ReviewedEntries(const std::vector<FileEntryRecord>& records) {
    for (const FileEntryRecord& record : records) {
        if (!index_.emplace(record, order_.size()).second) continue;
        order_.push_back(record);
    }
    asked_.assign(order_.size(), false);
}

ReviewedEntries::Claim ReviewedEntries::check(const FileEntryRecord& record) const {
    auto it = index_.find(record);
    if (it == index_.end()) return Claim::kNotReviewed;
    return asked_[it->second] ? Claim::kAlreadyAsked : Claim::kClaimed;
}

ReviewedEntries::Claim ReviewedEntries::claim(const FileEntryRecord& record) {
    Claim answer = check(record);
    if (answer != Claim::kClaimed) return answer;
    asked_[index_.find(record)->second] = true;
    ++askedCount_;
    return Claim::kClaimed;
}

std::vector<FileEntryRecord> ReviewedEntries::remaining() const {
    std::vector<FileEntryRecord> left;
    for (std::size_t i = 0; i < order_.size(); ++i)
        if (!asked_[i]) left.push_back(order_[i]);
    return left;
}

}  // namespace platform::detail
