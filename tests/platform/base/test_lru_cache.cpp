// The cache of compiled patterns, prepared statements and translations: what stays, what goes first,
// and that a value owning a resource releases it when it goes.
#include "platform/base/lru_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace est03::base {
namespace {

TEST(LruCache, TheLeastRecentlyUsedEntryGoesFirst) {
    LruCache<int> cache(3);
    cache.put("a", 1);
    cache.put("b", 2);
    cache.put("c", 3);
    ASSERT_NE(cache.find("a"), nullptr); // "a" is now the most recently used; "b" the least
    cache.put("d", 4);
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.find("b"), nullptr);
    for (const char* kept : {"a", "c", "d"})
        EXPECT_NE(cache.find(kept), nullptr) << kept;
    EXPECT_EQ(*cache.find("a"), 1);
}

TEST(LruCache, EntriesUnderOneKeyAreTakenOneAtATime) {
    LruCache<std::string> cache(4);
    cache.put("SELECT 1", "first");
    cache.put("SELECT 1", "second");
    cache.put("SELECT 2", "other");
    std::vector<std::string> taken;
    while (auto value = cache.take("SELECT 1"))
        taken.push_back(*value);
    EXPECT_EQ(taken.size(), 2u);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.take("SELECT 1"), std::nullopt);
    EXPECT_EQ(cache.take("SELECT 2"), "other");
}

TEST(LruCache, ValuesThatGoAreReleased) {
    auto alive = std::make_shared<int>(0);
    {
        LruCache<std::shared_ptr<int>> cache(2);
        cache.put("x", alive);
        cache.put("x", alive); // two entries under one key: evicting one must keep the other findable
        cache.put("y", alive);
        EXPECT_EQ(alive.use_count(), 3); // the oldest "x" went
        EXPECT_NE(cache.find("x"), nullptr);
        cache.put("z", alive); // "y" is the least recently used now
        EXPECT_EQ(cache.find("y"), nullptr);
        EXPECT_NE(cache.find("x"), nullptr);
        EXPECT_EQ(alive.use_count(), 3);
        cache.clear();
        EXPECT_EQ(alive.use_count(), 1);
        cache.put("w", alive);
    }
    EXPECT_EQ(alive.use_count(), 1);
}

} // namespace
} // namespace est03::base
