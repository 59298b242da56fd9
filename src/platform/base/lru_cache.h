// A cache of values under text keys that keeps the most recently used ones: finding or adding an entry
// costs a hash of the key, and beyond the capacity the least recently used entry is destroyed (so a
// value that owns a resource releases it then). Several entries may share a key, for values handed out
// one at a time (prepared statements: two open statements with the same text each need their own).
// Keys are stored once; the index refers to them.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace est03::base {

template <class Value> class LruCache {
public:
    explicit LruCache(std::size_t capacity) : capacity_(capacity) {}
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    // The value of an entry under `key`, now the most recently used; nullptr when there is none. Valid
    // until the entry is evicted, taken or cleared.
    Value* find(std::string_view key) {
        const auto it = index_.find(key);
        if (it == index_.end())
            return nullptr;
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->value;
    }

    // Removes one entry under `key` and hands its value over; std::nullopt when there is none.
    std::optional<Value> take(std::string_view key) {
        const auto it = index_.find(key);
        if (it == index_.end())
            return std::nullopt;
        const auto entry = it->second;
        index_.erase(it);
        std::optional<Value> value(std::move(entry->value));
        entries_.erase(entry);
        return value;
    }

    // Adds an entry as the most recently used and returns its value; the least recently used entries
    // beyond the capacity go (the new one always stays).
    Value& put(std::string key, Value value) {
        entries_.push_front(Entry{std::move(key), std::move(value)});
        index_.emplace(entries_.front().key, entries_.begin());
        while (entries_.size() > capacity_ && entries_.size() > 1)
            evictOldest();
        return entries_.front().value;
    }

    std::size_t size() const { return entries_.size(); }
    void clear() {
        index_.clear();
        entries_.clear();
    }

private:
    struct Entry {
        std::string key;
        Value value;
    };
    using Entries = std::list<Entry>; // most recently used first; nodes never move, so keys stay put

    void evictOldest() {
        const auto oldest = std::prev(entries_.end());
        auto [first, last] = index_.equal_range(oldest->key);
        for (; first != last; ++first)
            if (first->second == oldest) {
                index_.erase(first);
                break;
            }
        entries_.erase(oldest);
    }

    std::size_t capacity_;
    Entries entries_;
    std::unordered_multimap<std::string_view, typename Entries::iterator> index_;
};

} // namespace est03::base
