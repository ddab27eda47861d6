// The engine's hash tables: keys with explicit lengths, copies of values, insertion order, and
// the destructor for replaced and destroyed values.
#include "engine/hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Every value passed to the table's destructor, in call order. The tests clear it before the
// destroys whose order they check.
std::vector<int> destroyed;

// The table's destructor. It reads the int that the table holds, which is the table's own copy of
// what was stored.
void recordDestroyed(void* value)
{
    destroyed.push_back(*static_cast<int*>(value));
}

// A callback for vorl_hash_apply_with_arguments. The single variadic argument is the vector of
// keys, and each key is copied by its key_length. The walk stops after the third key, so the tests
// also show that VORL_HASH_APPLY_STOP ends it.
int collectKeys(void*, int num_args, va_list args, vorl_hash_key* key)
{
    EXPECT_EQ(1, num_args);
    auto* keys = va_arg(args, std::vector<std::string>*);
    keys->emplace_back(key->key, key->key_length);
    return keys->size() == 3 ? VORL_HASH_APPLY_STOP : VORL_HASH_APPLY_KEEP;
}

class HashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        destroyed.clear();
        // Every test gets a new table with recordDestroyed as its destructor.
        ASSERT_EQ(0, _vorl_hash_init(&table, 0, nullptr, recordDestroyed, 1));
    }
    void TearDown() override
    {
        // The table is destroyed here only while entries is non-null. Tests that call
        // vorl_hash_destroy themselves rely on this guard.
        if (table.entries)
            vorl_hash_destroy(&table);
    }

    // Passes the address of the local int and its size. The table stores a copy, so the local may
    // go away after the call. The default flag replaces an existing value.
    int store(const char* key, unsigned int length, int value, int flag = VORL_HASH_UPDATE)
    {
        return _vorl_hash_add_or_update(&table, key, length, &value, sizeof value, nullptr, flag);
    }

    // Expects the key to be present and gives -1 when find returns no value.
    int valueOf(const char* key, unsigned int length)
    {
        void* found = nullptr;
        EXPECT_EQ(0, vorl_hash_find(&table, key, length, &found));
        return found ? *static_cast<int*>(found) : -1;
    }

    vorl_hash_table table{};
};

TEST_F(HashTest, KeysCountEveryByteTheCallerGives)
{
    // The key length is whatever the caller gives: "name" with 5 bytes includes the NUL, and with
    // 4 bytes it is a second, distinct key.
    ASSERT_EQ(0, store("name", 5, 1)); // with the NUL
    ASSERT_EQ(0, store("name", 4, 2)); // without it: another key
    EXPECT_EQ(2u, vorl_hash_num_elements(&table));
    EXPECT_EQ(1, valueOf("name", 5));
    EXPECT_EQ(2, valueOf("name", 4));
    // An absent key, including a shorter prefix of a stored one, gives 0 from exists and -1 from
    // find.
    EXPECT_EQ(0, vorl_hash_exists(&table, "nam", 3));
    void* found;
    EXPECT_EQ(-1, vorl_hash_find(&table, "name", 3, &found));
}

TEST_F(HashTest, ValuesAreCopiesAndReplacedOnesGoToTheDestructor)
{
    int value = 7;
    void* stored = nullptr;
    // stored receives the table's copy, so changing value afterwards to 8 leaves 7 in the table.
    ASSERT_EQ(0, _vorl_hash_add_or_update(&table, "k", 1, &value, sizeof value, &stored,
                                          VORL_HASH_UPDATE));
    value = 8;
    EXPECT_EQ(7, *static_cast<int*>(stored));

    // ADD refuses an existing key with -1 and calls no destructor. UPDATE replaces the value and
    // hands the old 7 to the destructor.
    EXPECT_EQ(-1, store("k", 1, 9, VORL_HASH_ADD));
    EXPECT_TRUE(destroyed.empty());
    ASSERT_EQ(0, store("k", 1, 10));
    EXPECT_EQ(std::vector<int>{7}, destroyed);
    EXPECT_EQ(10, valueOf("k", 1));
}

TEST_F(HashTest, WalksGoInInsertionOrderAndStopOnRequest)
{
    for (const std::string key : {"zeta", "alpha", "mid", "last"})
        store(key.c_str(), static_cast<unsigned int>(key.size()), 0);
    store("zeta", 4, 1); // an update keeps the entry's place
    std::vector<std::string> keys;
    // The walk follows insertion order and stops after the third key, so "last" is never reached.
    vorl_hash_apply_with_arguments(&table, collectKeys, 1, &keys);
    EXPECT_EQ((std::vector<std::string>{"zeta", "alpha", "mid"}), keys);
}

TEST_F(HashTest, EntriesStayWhereTheyAreWhileTheIndexGrows)
{
    constexpr int count = 5000; // many times the index's first size, so buckets share entries
    std::vector<void*> places;
    for (int i = 0; i < count; ++i) {
        const std::string key = "directive_" + std::to_string(i);
        void* stored = nullptr;
        ASSERT_EQ(0, _vorl_hash_add_or_update(&table, key.c_str(),
                                              static_cast<unsigned int>(key.size()), &i, sizeof i,
                                              &stored, VORL_HASH_ADD));
        places.push_back(stored);
    }
    const std::string large(100, 'x'); // kept outside the entry
    void* largePlace = nullptr;
    // 101 bytes include the string's closing NUL, so the stored copy can be compared as a C string
    // below.
    ASSERT_EQ(0, _vorl_hash_add_or_update(&table, "large", 5, large.c_str(), 101, &largePlace,
                                          VORL_HASH_ADD));

    EXPECT_EQ(size_t(count) + 1, vorl_hash_num_elements(&table));
    for (int i = 0; i < count; ++i) {
        const std::string key = "directive_" + std::to_string(i);
        void* found = nullptr;
        ASSERT_EQ(
            0, vorl_hash_find(&table, key.c_str(), static_cast<unsigned int>(key.size()), &found));
        // Each value is still at the address returned when it was added, although the index grew
        // many times in between.
        EXPECT_EQ(places[i], found) << key;
        EXPECT_EQ(i, *static_cast<int*>(found));
    }
    void* found = nullptr;
    ASSERT_EQ(0, vorl_hash_find(&table, "large", 5, &found));
    EXPECT_EQ(largePlace, found);
    EXPECT_EQ(large, static_cast<const char*>(found));
    // Keys run from directive_0 to directive_4999, so directive_5000 was never stored.
    EXPECT_EQ(0, vorl_hash_exists(&table, "directive_5000", 14));
}

TEST_F(HashTest, RemovedEntriesLeaveLookUpsAndWalks)
{
    for (int i = 0; i < 100; ++i) {
        const std::string key = "k" + std::to_string(i);
        store(key.c_str(), static_cast<unsigned int>(key.size()), i);
    }
    destroyed.clear();
    // The first, one in the middle, the last; each goes to the destructor once.
    for (const std::string key : {"k0", "k50", "k99"})
        EXPECT_EQ(0, vorl_hash_del(&table, key.c_str(), static_cast<unsigned int>(key.size())));
    EXPECT_EQ((std::vector<int>{0, 50, 99}), destroyed);
    EXPECT_EQ(-1, vorl_hash_del(&table, "k50", 3));
    // With length 1 the key is just "k", which was never stored.
    EXPECT_EQ(-1, vorl_hash_del(&table, "k1", 1)) << "the length counts";
    // 100 entries minus the 3 removed.
    EXPECT_EQ(97u, vorl_hash_num_elements(&table));
    EXPECT_EQ(0, vorl_hash_exists(&table, "k50", 3));
    EXPECT_EQ(51, valueOf("k51", 3));

    // A removed key that is stored again goes to the end of the order, not back to its old place.
    store("k50", 3, 500); // back, at the end
    std::vector<std::string> keys;
    vorl_hash_apply_with_arguments(&table, collectKeys, 1, &keys);
    // The walk now starts at k1, since k0 is gone.
    EXPECT_EQ((std::vector<std::string>{"k1", "k2", "k3"}), keys);
    destroyed.clear();
    vorl_hash_destroy(&table);
    std::vector<int> order;
    // The expected destroy order: k1 to k98 without k50, then the re-added k50 with 500. k0 and
    // k99 were removed earlier.
    for (int i = 1; i < 99; ++i)
        if (i != 50)
            order.push_back(i);
    order.push_back(500);
    EXPECT_EQ(order, destroyed) << "the walk's order, without the removed entries";
}

// Each removal relinks both neighbours: removing an entry right after its neighbour went must
// not follow a link to the entry that is gone.
TEST_F(HashTest, NeighboursRemovedOneAfterTheOther)
{
    for (int i = 0; i < 6; ++i) {
        const std::string key = "k" + std::to_string(i);
        store(key.c_str(), static_cast<unsigned int>(key.size()), i);
    }
    // k0 and k1 are adjacent, and so are k3 and k4. Only k2 and k5 remain, and the destroy walks
    // exactly those.
    for (const std::string key : {"k0", "k1", "k3", "k4"})
        ASSERT_EQ(0, vorl_hash_del(&table, key.c_str(), static_cast<unsigned int>(key.size())));
    destroyed.clear();
    vorl_hash_destroy(&table);
    EXPECT_EQ((std::vector<int>{2, 5}), destroyed);
}

// The keys of a php.ini that become arrays may leave the table of texts from the last to the
// first; what stays keeps its order (how fast they leave, scripts/bench.sh measures).
TEST_F(HashTest, RemovalsFromTheEndBackToTheStartKeepTheOrder)
{
    constexpr int count = 1000;
    for (int i = 0; i < count; ++i) {
        const std::string key = "k" + std::to_string(i);
        store(key.c_str(), static_cast<unsigned int>(key.size()), i);
    }
    // Removes the odd keys from k999 down to k1, leaving the 500 even ones. k1 then comes back
    // with -1 at the end, so the destroy order is 0, 2, …, 998, then -1.
    for (int i = count - 1; i > 0; i -= 2) {
        const std::string key = "k" + std::to_string(i);
        ASSERT_EQ(0, vorl_hash_del(&table, key.c_str(), static_cast<unsigned int>(key.size())));
    }
    EXPECT_EQ(size_t(count / 2), vorl_hash_num_elements(&table));
    store("k1", 2, -1);
    destroyed.clear();
    vorl_hash_destroy(&table);
    ASSERT_EQ(size_t(count / 2) + 1, destroyed.size());
    for (int i = 0; i < count / 2; ++i)
        ASSERT_EQ(2 * i, destroyed[size_t(i)]);
    EXPECT_EQ(-1, destroyed.back());
}

TEST_F(HashTest, DestroyHandsEveryValueToTheDestructor)
{
    store("a", 1, 1);
    store("b", 1, 2);
    // An empty element is stored under a key, and adding it a second time fails with -1. The
    // destructor is still called for it, as the third call; its value is not compared.
    ASSERT_EQ(0, vorl_hash_add_empty_element(&table, "set", 3));
    EXPECT_EQ(-1, vorl_hash_add_empty_element(&table, "set", 3));
    EXPECT_EQ(1, vorl_hash_exists(&table, "set", 3));
    destroyed.clear();
    vorl_hash_destroy(&table);
    ASSERT_EQ(3u, destroyed.size());
    EXPECT_EQ(1, destroyed[0]);
    EXPECT_EQ(2, destroyed[1]);
}

} // namespace
