// Registered directives: the ini entries that modules register, held by the engine in
// executor_globals.ini_directives, keyed by the name with its NUL. Registration applies the
// php.ini value, or the entry's default, through the entry's modification handler.
#pragma once

#include "engine/hash.h"

#ifdef __cplusplus
extern "C" {
#endif

// Where a directive may be changed.
#define VORL_INI_USER 1
#define VORL_INI_PERDIR 2
#define VORL_INI_SYSTEM 4
#define VORL_INI_ALL 7

// Stages passed to a modification handler.
#define VORL_INI_STAGE_STARTUP 1

typedef struct vorl_ini_entry vorl_ini_entry;

// 0 accepts the new value, -1 rejects it.
typedef int (*vorl_ini_mh_t)(vorl_ini_entry* entry, char* new_value, unsigned int new_value_length,
                             void* mh_arg1, void* mh_arg2, void* mh_arg3, int stage);

typedef void (*vorl_ini_displayer_t)(vorl_ini_entry* entry, int type);

struct vorl_ini_entry {
    int module_number;
    int modifiable;
    const char* name;
    unsigned int name_length; // counts the NUL
    vorl_ini_mh_t on_modify;
    void* mh_arg1;
    void* mh_arg2;
    void* mh_arg3;
    char* value; // in a module's table: the default
    unsigned int value_length;
    char* orig_value;
    unsigned int orig_value_length;
    int orig_modifiable;
    int modified;
    vorl_ini_displayer_t displayer;
};

typedef struct vorl_executor_globals {
    vorl_hash_table* ini_directives;
} vorl_executor_globals;

extern vorl_executor_globals executor_globals;

// Registers a table of entries ended by one with a NULL name; -1 when a name is already
// registered (the entries before it stay registered).
int vorl_register_ini_entries(const vorl_ini_entry* entries, int module_number);

// Stores the value as a long at offset mh_arg1 of the globals at mh_arg2.
int OnUpdateLong(vorl_ini_entry* entry, char* new_value, unsigned int new_value_length,
                 void* mh_arg1, void* mh_arg2, void* mh_arg3, int stage);

// The registered entry of that name, or NULL.
vorl_ini_entry* vorl_find_ini_entry(const char* name);

#ifdef __cplusplus
}
#endif
