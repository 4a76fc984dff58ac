#include "platform/graphics/detail/TextLayoutCache.h"

#include <pango/pango.h>

namespace platform::detail {

void LayoutUnref::operator()(PangoLayout* layout) const {
    if (layout) g_object_unref(layout);
}

TextLayoutCache& TextLayoutCache::current() {
    thread_local TextLayoutCache cache;
    return cache;
}

BuiltText* TextLayoutCache::find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, it->second);
    return &it->second->built;
}

BuiltText& TextLayoutCache::insert(std::string key, BuiltText built) {
    if (entries_.size() >= kCapacity) {
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
    entries_.push_front(Entry{std::move(key), std::move(built)});
    index_.emplace(entries_.front().key, entries_.begin());
    return entries_.front().built;
}

void TextLayoutCache::clear() {
    index_.clear();
    entries_.clear();
}

}  // namespace platform::detail
