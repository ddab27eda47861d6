// Hash tables on the standard library's containers: a list keeps the insertion order, a map from
// the key bytes finds an entry's place in it.
#include "engine/hash.h"

#include <cstddef>
#include <cstring>
#include <list>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>

namespace
{

struct Entry {
    std::string key;
    std::unique_ptr<std::max_align_t[]> value;
};

struct Entries {
    std::list<Entry> inOrder;
    std::unordered_map<std::string, std::list<Entry>::iterator> byKey;
};

Entries& entriesOf(const vorl_hash_table* table)
{
    return *static_cast<Entries*>(table->entries);
}

std::unique_ptr<std::max_align_t[]> copyOf(const void* value, unsigned int size)
{
    const size_t slots = (size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    auto copy = std::make_unique<std::max_align_t[]>(slots ? slots : 1);
    if (size)
        memcpy(copy.get(), value, size);
    return copy;
}

void release(const vorl_hash_table* table, Entry& entry)
{
    if (table->destructor)
        table->destructor(entry.value.get());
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
    std::string name(key, key_length);
    auto found = entries.byKey.find(name);
    if (found != entries.byKey.end()) {
        if (flag == VORL_HASH_ADD)
            return -1;
        Entry& entry = *found->second;
        release(table, entry);
        entry.value = copyOf(value, value_size);
        if (stored)
            *stored = entry.value.get();
        return 0;
    }
    entries.inOrder.push_back(Entry{name, copyOf(value, value_size)});
    auto last = std::prev(entries.inOrder.end());
    entries.byKey.emplace(std::move(name), last);
    if (stored)
        *stored = last->value.get();
    return 0;
}

int vorl_hash_add_empty_element(vorl_hash_table* table, const char* key, unsigned int key_length)
{
    return _vorl_hash_add_or_update(table, key, key_length, nullptr, 0, nullptr, VORL_HASH_ADD);
}

int vorl_hash_exists(const vorl_hash_table* table, const char* key, unsigned int key_length)
{
    return entriesOf(table).byKey.count(std::string(key, key_length)) ? 1 : 0;
}

int vorl_hash_find(const vorl_hash_table* table, const char* key, unsigned int key_length,
                   void** value)
{
    const Entries& entries = entriesOf(table);
    auto found = entries.byKey.find(std::string(key, key_length));
    if (found == entries.byKey.end())
        return -1;
    *value = found->second->value.get();
    return 0;
}

void vorl_hash_apply_with_arguments(vorl_hash_table* table, vorl_apply_func_args_t callback,
                                    int num_args, ...)
{
    for (Entry& entry : entriesOf(table).inOrder) {
        vorl_hash_key key{entry.key.data(), static_cast<unsigned int>(entry.key.size())};
        va_list args;
        va_start(args, num_args);
        const int result = callback(entry.value.get(), num_args, args, &key);
        va_end(args);
        if (result == VORL_HASH_APPLY_STOP)
            break;
    }
}

size_t vorl_hash_num_elements(const vorl_hash_table* table)
{
    return entriesOf(table).inOrder.size();
}

void vorl_hash_destroy(vorl_hash_table* table)
{
    Entries* entries = &entriesOf(table);
    for (Entry& entry : entries->inOrder)
        release(table, entry);
    delete entries;
    table->entries = nullptr;
}

} // extern "C"
