// Registered directives: the engine's table in executor_globals and the registration that applies
// the php.ini value, or the default, through each entry's modification handler.
#include "engine/directives.h"

#include "engine/configuration.h"
#include "engine/values.h"

#include <cstdlib>
#include <cstring>

namespace
{

// Entries are stored as copies of each module's record, and the table has no destructor, so the
// texts an entry points at stay owned by the php.ini table or by the module.
vorl_hash_table registeredDirectives = [] {
    vorl_hash_table created{};
    _vorl_hash_init(&created, 0, nullptr, nullptr, 1);
    return created;
}();

// An entry without a handler takes any value; otherwise only a 0 from its handler, called at the
// start-up stage with the entry's three arguments, accepts it.
bool accepts(vorl_ini_entry* entry, char* value, unsigned int length)
{
    return !entry->on_modify ||
           entry->on_modify(entry, value, length, entry->mh_arg1, entry->mh_arg2, entry->mh_arg3,
                            VORL_INI_STAGE_STARTUP) == 0;
}

// The php.ini value when php.ini sets the directive and its handler takes it, else the default.
void applyStartValue(vorl_ini_entry* entry)
{
    // When the value is taken, the entry shares the php.ini table's text rather than a copy of it.
    vorl_value configured;
    if (vorl_get_configuration_directive(entry->name, entry->name_length, &configured) == 0 &&
        accepts(entry, configured.value.str.val,
                static_cast<unsigned int>(configured.value.str.len))) {
        entry->value = configured.value.str.val;
        entry->value_length = static_cast<unsigned int>(configured.value.str.len);
        return;
    }
    // The default is handed over when php.ini does not set the name or its value was rejected; the
    // handler's answer to the default is not checked.
    if (entry->on_modify)
        accepts(entry, entry->value, entry->value_length);
}

} // namespace

extern "C" {

vorl_executor_globals executor_globals = {&registeredDirectives};

int vorl_register_ini_entries(const vorl_ini_entry* entries, int module_number)
{
    for (const vorl_ini_entry* entry = entries; entry->name; ++entry) {
        // A copy is registered so that module_number can be set without writing to the module's
        // const table.
        vorl_ini_entry registered = *entry;
        registered.module_number = module_number;
        void* stored;
        // VORL_HASH_ADD makes a name that is already registered fail; the key length counts the
        // NUL.
        if (_vorl_hash_add_or_update(executor_globals.ini_directives, entry->name,
                                     entry->name_length, &registered, sizeof registered, &stored,
                                     VORL_HASH_ADD) != 0)
            return -1;
        // stored points at the copy inside the table, so the start value lands in the registered
        // entry, which never moves.
        applyStartValue(static_cast<vorl_ini_entry*>(stored));
    }
    return 0;
}

// mh_arg1 is a byte offset, not a pointer: an offset of 8 writes the long at mh_arg2 + 8. The
// handler never rejects a value.
int OnUpdateLong(vorl_ini_entry*, char* new_value, unsigned int, void* mh_arg1, void* mh_arg2,
                 void*, int)
{
    char* globals = static_cast<char*>(mh_arg2);
    long* target = reinterpret_cast<long*>(globals + reinterpret_cast<size_t>(mh_arg1));
    *target = strtol(new_value, nullptr, 10);
    return 0;
}

// The length counts the NUL to match the keys that registration used.
vorl_ini_entry* vorl_find_ini_entry(const char* name)
{
    void* stored;
    if (vorl_hash_find(executor_globals.ini_directives, name,
                       static_cast<unsigned int>(strlen(name) + 1), &stored) != 0)
        return nullptr;
    return static_cast<vorl_ini_entry*>(stored);
}

} // extern "C"
