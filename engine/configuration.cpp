// The php.ini table: name (with its NUL) to a string value record owned by the table.
#include "engine/configuration.h"

#include "engine/hash.h"
#include "engine/ini_parser.h"

#include <cstdlib>
#include <cstring>
#include <string>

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

void store(const char* name, unsigned int name_length, const char* text, size_t text_length)
{
    vorl_value value{};
    value.value.str.val = static_cast<char*>(malloc(text_length + 1));
    memcpy(value.value.str.val, text, text_length);
    value.value.str.val[text_length] = '\0';
    value.value.str.len = static_cast<int32_t>(text_length);
    value.type = VORL_IS_STRING;
    std::string key(name, name_length);
    key.push_back('\0');
    _vorl_hash_add_or_update(&table(), key.data(), static_cast<unsigned int>(key.size()), &value,
                             sizeof value, nullptr, VORL_HASH_UPDATE);
}

void storeEntry(vorl_value* key, vorl_value* value, vorl_value*, int kind, void*)
{
    if (kind == VORL_INI_PARSER_ENTRY && value)
        store(key->value.str.val, static_cast<unsigned int>(key->value.str.len),
              value->value.str.val, static_cast<size_t>(value->value.str.len));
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

void vorl_configuration_set(const char* name, const char* value)
{
    store(name, static_cast<unsigned int>(strlen(name)), value, strlen(value));
}

int vorl_configuration_define(const char* definition)
{
    const char* equals = strchr(definition, '=');
    const size_t name_length =
        equals ? static_cast<size_t>(equals - definition) : strlen(definition);
    if (name_length == 0)
        return -1;
    const char* value = equals ? equals + 1 : "1";
    store(definition, static_cast<unsigned int>(name_length), value, strlen(value));
    return 0;
}

int vorl_configuration_load_file(const char* path)
{
    vorl_file_handle file{};
    file.type = VORL_HANDLE_FILENAME;
    file.filename = path;
    return vorl_parse_ini_file(&file, 1, VORL_INI_SCANNER_NORMAL, storeEntry, nullptr);
}

} // extern "C"
