// The php.ini table: name (with its NUL) to a string value record owned by the table.
#include "engine/configuration.h"

#include "engine/hash.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

void freeValue(void* stored)
{
    free(static_cast<vorl_value*>(stored)->value.str.val);
}

vorl_hash_table& table()
{
    static vorl_hash_table configuration = [] {
        vorl_hash_table created{};
        _vorl_hash_init(&created, 0, nullptr, freeValue, 1);
        return created;
    }();
    return configuration;
}

// A copy of the bytes with a NUL after them, which the caller frees; nullptr when memory runs
// out. The table's keys are names with their NUL, and its texts end in one.
char* withNul(const char* bytes, size_t length)
{
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy) {
        memcpy(copy, bytes, length);
        copy[length] = '\0';
    }
    return copy;
}

} // namespace

extern "C" {

int vorl_get_configuration_directive(const char* name, unsigned int name_length,
                                     vorl_value* contents)
{
    void* stored;
    if (vorl_hash_find(&table(), name, name_length, &stored) != 0)
        return -1;
    *contents = *static_cast<vorl_value*>(stored);
    return 0;
}

int cfg_get_string(const char* name, char** result)
{
    vorl_value value;
    if (vorl_get_configuration_directive(name, static_cast<unsigned int>(strlen(name) + 1),
                                         &value) != 0) {
        *result = nullptr;
        return -1;
    }
    *result = value.value.str.val;
    return 0;
}

int vorl_configuration_store(const char* name, size_t name_length, const char* value,
                             size_t value_length)
{
    if (name_length >= UINT_MAX || value_length > INT32_MAX)
        return -1;
    vorl_value record{};
    record.value.str.val = withNul(value, value_length);
    char* key = withNul(name, name_length);
    int result = -1;
    if (record.value.str.val && key) {
        record.value.str.len = static_cast<int32_t>(value_length);
        record.type = VORL_IS_STRING;
        result = _vorl_hash_add_or_update(&table(), key, static_cast<unsigned int>(name_length + 1),
                                          &record, sizeof record, nullptr, VORL_HASH_UPDATE);
    }
    if (result != 0)
        free(record.value.str.val);
    free(key);
    return result;
}

int vorl_configuration_remove(const char* name, size_t name_length)
{
    char* key = withNul(name, name_length);
    const int result =
        key ? vorl_hash_del(&table(), key, static_cast<unsigned int>(name_length + 1)) : -1;
    free(key);
    return result;
}

void vorl_configuration_set(const char* name, const char* value)
{
    vorl_configuration_store(name, strlen(name), value, strlen(value));
}

} // extern "C"
