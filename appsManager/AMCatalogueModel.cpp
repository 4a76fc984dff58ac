#include "appsManager/AMCatalogueModel.h"

#include <algorithm>

#include "removal/AMPublicUtilities.h"
#include "removal/SortOrder.h"

AMCatalogueModel::AMCatalogueModel() {
    all_.reserve(100);
}

Ref<AMAppItem> AMCatalogueModel::shownAt(long row) const {
    if (row < 0 || row >= static_cast<long>(shown_.size())) return nullptr;
    return shown_[static_cast<std::size_t>(row)];
}

std::optional<std::string> AMCatalogueModel::columnText(const AMAppItem& item,
                                                        const std::string& identifier) {
    if (identifier == "appname") return item.name();
    if (identifier == "version") {
        const NSStringOpt& version = item.bundleVersion();
        return version && !version->empty() ? *version : std::string("Unknow");
    }
    if (identifier == "system") return item.isSystemAppStr();
    if (identifier == "bundleID") return item.bundleID().value_or(std::string());
    return std::nullopt;
}

long AMCatalogueModel::rowOf(const AMAppItem* item) const {
    auto found = std::find_if(shown_.begin(), shown_.end(),
                              [item](const Ref<AMAppItem>& shown) { return shown.get() == item; });
    return found == shown_.end() ? -1 : static_cast<long>(found - shown_.begin());
}

void AMCatalogueModel::clear() {
    ticked_.clear();
    shown_.clear();
    all_.clear();
}

void AMCatalogueModel::clearTickedAndShown() {
    ticked_.clear();
    shown_.clear();
}

bool AMCatalogueModel::append(const Items& rows) {
    bool added = false;
    for (const Ref<AMAppItem>& item : rows) {
        if (item->isSystemApp()) continue;
        if (item->bundleID() && ns::hasPrefix(*item->bundleID(), "com.apple.")) continue;
        all_.push_back(item);
        shown_.push_back(item);
        added = true;
    }
    return added;
}

void AMCatalogueModel::removeShownAt(long index) {
    if (index < 0 || index >= static_cast<long>(shown_.size())) return;
    const Ref<AMAppItem> item = shown_[static_cast<std::size_t>(index)];
    std::erase(ticked_, item);
    std::erase(all_, item);
    shown_.erase(shown_.begin() + index);
}

bool AMCatalogueModel::isTicked(const AMAppItem* item) const {
    return std::any_of(ticked_.begin(), ticked_.end(),
                       [item](const Ref<AMAppItem>& ticked) { return ticked.get() == item; });
}

float AMCatalogueModel::tickedSpace() const {
    float total = 0.0f;
    for (const Ref<AMAppItem>& item : ticked_)
        total += static_cast<float>(AMPublicUtilities::volSpaceFromString(item->size()));
    return total;
}

void AMCatalogueModel::toggleAll() {
    const bool tick = ticked_.size() != shown_.size();
    if (tick)
        ticked_ = shown_;
    else
        ticked_.clear();
    for (const Ref<AMAppItem>& item : shown_)
        item->setBIsSelected(tick);
}

bool AMCatalogueModel::toggleAt(long row) {
    if (row < 0 || row >= static_cast<long>(shown_.size())) return false;
    Ref<AMAppItem> item = shown_[static_cast<std::size_t>(row)];
    auto found = std::find(ticked_.begin(), ticked_.end(), item);
    if (found != ticked_.end()) {
        ticked_.erase(found);
        item->setBIsSelected(false);
    } else {
        ticked_.push_back(item);
        item->setBIsSelected(true);
    }
    return true;
}

void AMCatalogueModel::sort(int type, int upDown) {
    sortType_ = type;
    sortUpDown_ = upDown;
    SortOrder(type, upDown)
        .sort(
            shown_, [](const Ref<AMAppItem>& item) -> const std::string& { return item->name(); },
            [](const Ref<AMAppItem>& item) -> const std::string& { return item->size(); });
}

bool AMCatalogueModel::search(const NSStringOpt& key) {
    if (all_.empty()) return false;
    const std::string text = key && *key != "(null)" ? *key : std::string();
    shown_.clear();
    if (text.empty()) {
        shown_ = all_;
    } else {
        const std::string needle = ns::lowercaseString(text);
        for (const Ref<AMAppItem>& item : all_)
            if (ns::lowercaseString(item->name()).find(needle) != std::string::npos)
                shown_.push_back(item);
    }
    ticked_.clear();
    for (const Ref<AMAppItem>& item : shown_)
        if (item->bIsSelected()) ticked_.push_back(item);
    return true;
}

const char* AMCatalogueModel::tickImageName() const {
    if (ticked_.empty()) return "unsel";
    return ticked_.size() < shown_.size() ? "halfsel" : "sel";
}

std::string AMCatalogueModel::tickSummary() const {
    if (ticked_.empty()) return " ";
    return ns::stringWithFormat(
        "Selected:  %d/%d  (%@)", static_cast<int>(ticked_.size()), static_cast<int>(shown_.size()),
        AMPublicUtilities::convertVolSpace(static_cast<std::uint64_t>(tickedSpace())));
}
