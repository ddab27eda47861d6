// Hash tables: one allocation per entry (its fields followed by its key bytes), chained twice:
// in insertion order both ways for walks, and per bucket of the index for look-ups, so that an
// entry leaves in constant time. A key is hashed once per call. Entries never move, so stored
// values stay where callers were told they are. Running out of memory fails the call and changes
// nothing: no exception leaves the C functions.
#include "engine/hash.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace
{

// A value of up to inlineSize bytes is kept in the entry itself, a larger one on the heap.
// The fields are laid out so that an entry stays at 80 bytes: with a directive's name after it,
// it is one of the small blocks that the C library's allocator keeps for reuse instead of merging
// them and handing the memory back to the system, so that a table built again and again (the
// configuration layer re-reading its files) does not fault its memory in anew each time.
class Entry
{
public:
    static Entry* create(std::string_view key, size_t hash)
    {
        Entry* entry = new (::operator new(sizeof(Entry) + key.size())) Entry(key.size(), hash);
        memcpy(entry->keyBytes(), key.data(), key.size());
        return entry;
    }

    static void destroy(Entry* entry)
    {
        entry->~Entry();
        ::operator delete(entry);
    }

    std::string_view key() { return std::string_view(keyBytes(), keyLength); }

    void* value() { return large ? static_cast<void*>(large.get()) : small; }

    // Storage for a value of the size: none needed (nullptr) when it fits the entry itself.
    static std::unique_ptr<std::max_align_t[]> storageFor(unsigned int size)
    {
        if (size <= inlineSize)
            return nullptr;
        const size_t slots = (size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
        return std::make_unique<std::max_align_t[]>(slots);
    }

    // Stores the value in the storage that storageFor gave for its size.
    void store(const void* bytes, unsigned int size, std::unique_ptr<std::max_align_t[]> storage)
    {
        large = std::move(storage);
        if (size)
            memcpy(value(), bytes, size);
    }

    const size_t hash;
    Entry* nextInOrder = nullptr;
    Entry* previousInOrder = nullptr;
    Entry* nextInBucket = nullptr;

private:
    static constexpr unsigned int inlineSize = 32;

    Entry(size_t keyLength, size_t hash) : hash(hash), keyLength(static_cast<uint32_t>(keyLength))
    {
    }
    char* keyBytes() { return reinterpret_cast<char*>(this + 1); }

    std::unique_ptr<std::max_align_t[]> large;
    const uint32_t keyLength; // keys are given with 32-bit lengths
    alignas(std::max_align_t) unsigned char small[inlineSize];
};
static_assert(sizeof(Entry) == 80, "an entry stays among the allocator's small blocks");

// The entries in insertion order, and an index of buckets: a power of two of them, at least one
// per entry, each the head of a chain through the entries whose hashes select it.
class Entries
{
public:
    Entries() = default;
    Entries(const Entries&) = delete;
    Entries& operator=(const Entries&) = delete;

    ~Entries()
    {
        // The index goes first: freeing its large bucket array after the entries would make the
        // allocator hand the merged free memory back to the system, which the next table would
        // then fault in again page by page.
        std::vector<Entry*>().swap(buckets);
        for (Entry* entry = first; entry;) {
            Entry* next = entry->nextInOrder;
            Entry::destroy(entry);
            entry = next;
        }
    }

    static size_t hashOf(std::string_view key) { return std::hash<std::string_view>()(key); }

    Entry* find(std::string_view key, size_t hash) const
    {
        if (buckets.empty())
            return nullptr;
        for (Entry* entry = buckets[hash & (buckets.size() - 1)]; entry;
             entry = entry->nextInBucket) {
            if (entry->hash == hash && entry->key() == key)
                return entry;
        }
        return nullptr;
    }

    // Throws std::bad_alloc, the table unchanged, when memory runs out.
    Entry& add(std::string_view key, size_t hash)
    {
        if (count >= buckets.size())
            rehash(buckets.empty() ? 8 : 2 * buckets.size());
        Entry* entry = Entry::create(key, hash);
        link(entry);
        entry->previousInOrder = last;
        (last ? last->nextInOrder : first) = entry;
        last = entry;
        ++count;
        return *entry;
    }

    void remove(Entry* entry)
    {
        Entry** inBucket = &buckets[entry->hash & (buckets.size() - 1)];
        while (*inBucket != entry)
            inBucket = &(*inBucket)->nextInBucket;
        *inBucket = entry->nextInBucket;
        (entry->previousInOrder ? entry->previousInOrder->nextInOrder : first) = entry->nextInOrder;
        (entry->nextInOrder ? entry->nextInOrder->previousInOrder : last) = entry->previousInOrder;
        --count;
        Entry::destroy(entry);
    }

    Entry* first = nullptr;
    size_t count = 0;

private:
    void link(Entry* entry)
    {
        Entry*& head = buckets[entry->hash & (buckets.size() - 1)];
        entry->nextInBucket = head;
        head = entry;
    }

    void rehash(size_t size)
    {
        std::vector<Entry*> larger(size, nullptr);
        buckets.swap(larger);
        for (Entry* entry = first; entry; entry = entry->nextInOrder)
            link(entry);
    }

    std::vector<Entry*> buckets;
    Entry* last = nullptr;
};

Entries& entriesOf(const vorl_hash_table* table)
{
    return *static_cast<Entries*>(table->entries);
}

Entry* findIn(const vorl_hash_table* table, std::string_view key)
{
    return entriesOf(table).find(key, Entries::hashOf(key));
}

void release(const vorl_hash_table* table, Entry& entry)
{
    if (table->destructor)
        table->destructor(entry.value());
}

} // namespace

extern "C" {

int _vorl_hash_init(vorl_hash_table* table, unsigned int, vorl_hash_func_t,
                    vorl_dtor_func_t destructor, int persistent)
{
    table->entries = new (std::nothrow) Entries;
    if (!table->entries)
        return -1;
    table->destructor = destructor;
    table->persistent = persistent != 0;
    return 0;
}

int _vorl_hash_add_or_update(vorl_hash_table* table, const char* key, unsigned int key_length,
                             const void* value, unsigned int value_size, void** stored, int flag)
{
    Entries& entries = entriesOf(table);
    const std::string_view name(key, key_length);
    const size_t hash = Entries::hashOf(name);
    Entry* entry = entries.find(name, hash);
    if (entry && flag == VORL_HASH_ADD)
        return -1;
    try {
        std::unique_ptr<std::max_align_t[]> storage = Entry::storageFor(value_size);
        if (entry)
            release(table, *entry);
        else
            entry = &entries.add(name, hash);
        entry->store(value, value_size, std::move(storage));
    } catch (...) {
        return -1;
    }
    if (stored)
        *stored = entry->value();
    return 0;
}

int vorl_hash_del(vorl_hash_table* table, const char* key, unsigned int key_length)
{
    Entry* entry = findIn(table, std::string_view(key, key_length));
    if (!entry)
        return -1;
    release(table, *entry);
    entriesOf(table).remove(entry);
    return 0;
}

int vorl_hash_add_empty_element(vorl_hash_table* table, const char* key, unsigned int key_length)
{
    return _vorl_hash_add_or_update(table, key, key_length, nullptr, 0, nullptr, VORL_HASH_ADD);
}

int vorl_hash_exists(const vorl_hash_table* table, const char* key, unsigned int key_length)
{
    return findIn(table, std::string_view(key, key_length)) ? 1 : 0;
}

int vorl_hash_find(const vorl_hash_table* table, const char* key, unsigned int key_length,
                   void** value)
{
    Entry* entry = findIn(table, std::string_view(key, key_length));
    if (!entry)
        return -1;
    *value = entry->value();
    return 0;
}

void vorl_hash_apply_with_arguments(vorl_hash_table* table, vorl_apply_func_args_t callback,
                                    int num_args, ...)
{
    for (Entry* entry = entriesOf(table).first; entry; entry = entry->nextInOrder) {
        const std::string_view name = entry->key();
        vorl_hash_key key{name.data(), static_cast<unsigned int>(name.size())};
        va_list args;
        va_start(args, num_args);
        const int result = callback(entry->value(), num_args, args, &key);
        va_end(args);
        if (result == VORL_HASH_APPLY_STOP)
            break;
    }
}

size_t vorl_hash_num_elements(const vorl_hash_table* table)
{
    return entriesOf(table).count;
}

void vorl_hash_destroy(vorl_hash_table* table)
{
    Entries* entries = &entriesOf(table);
    for (Entry* entry = entries->first; entry; entry = entry->nextInOrder)
        release(table, *entry);
    delete entries;
    table->entries = nullptr;
}

} // extern "C"
