// Hash tables of the engine: byte-string keys with an explicit length (callers that use names as
// keys count the terminating NUL), values stored as copies of the size given, walks in insertion
// order. A value that is replaced or destroyed is handed to the table's destructor first.
#pragma once

#include <stdarg.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*vorl_dtor_func_t)(void* value);
// Accepted for the engine's interface; the tables pick their own hashing.
typedef unsigned long (*vorl_hash_func_t)(const char* key, unsigned int key_length);

typedef struct vorl_hash_table {
    void* entries; // owned by the engine
    vorl_dtor_func_t destructor;
    unsigned char persistent;
} vorl_hash_table;

// The key of an entry, as a walk hands it to its callback.
typedef struct vorl_hash_key {
    const char* key;
    unsigned int key_length;
} vorl_hash_key;

// Walk callback: the stored value, the extra argument count and list, the entry's key.
// VORL_HASH_APPLY_KEEP goes on with the next entry; VORL_HASH_APPLY_STOP ends the walk.
typedef int (*vorl_apply_func_args_t)(void* value, int num_args, va_list args, vorl_hash_key* key);
#define VORL_HASH_APPLY_KEEP 0
#define VORL_HASH_APPLY_STOP 2

// Flags of _vorl_hash_add_or_update.
#define VORL_HASH_UPDATE 1
#define VORL_HASH_ADD 2

// 0, or -1 when the table cannot be created.
int _vorl_hash_init(vorl_hash_table* table, unsigned int size_hint, vorl_hash_func_t hash,
                    vorl_dtor_func_t destructor, int persistent);

// Stores a copy of value_size bytes under the key. With VORL_HASH_ADD an existing key fails (-1);
// with VORL_HASH_UPDATE it is replaced. The stored copy's address goes to *stored when given.
// -1, the table unchanged, when memory runs out.
int _vorl_hash_add_or_update(vorl_hash_table* table, const char* key, unsigned int key_length,
                             const void* value, unsigned int value_size, void** stored, int flag);

// Removes the key's entry, its value going to the destructor; -1 when the key is absent.
int vorl_hash_del(vorl_hash_table* table, const char* key, unsigned int key_length);

// Adds the key with an empty value; -1 when it is already there.
int vorl_hash_add_empty_element(vorl_hash_table* table, const char* key, unsigned int key_length);

// 1 when the key is present, else 0.
int vorl_hash_exists(const vorl_hash_table* table, const char* key, unsigned int key_length);

// 0 and the stored value's address in *value, or -1 when the key is absent.
int vorl_hash_find(const vorl_hash_table* table, const char* key, unsigned int key_length,
                   void** value);

void vorl_hash_apply_with_arguments(vorl_hash_table* table, vorl_apply_func_args_t callback,
                                    int num_args, ...);

size_t vorl_hash_num_elements(const vorl_hash_table* table);

// Hands every value to the destructor and frees the table's storage.
void vorl_hash_destroy(vorl_hash_table* table);

#ifdef __cplusplus
}
#endif
