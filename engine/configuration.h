// The php.ini table: the directives that the host read from its ini file and from -d options,
// texts keyed by names whose length counts the terminating NUL. Keys and values keep every byte
// (a NUL byte among them included).
#pragma once

#include "engine/values.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// 0 and the php.ini text in *result when php.ini sets the name, else -1 and NULL.
int cfg_get_string(const char* name, char** result);

// 0 and a copy of the value record (its string stays the table's) when php.ini sets the name,
// else -1.
int vorl_get_configuration_directive(const char* name, unsigned int name_length,
                                     vorl_value* contents);

// Host side: sets one php.ini directive (a later setting replaces an earlier one); the name and
// the value are the bytes given, without the name's NUL. -1 when they are too long for the table
// (the value's length must fit 31 bits) or memory runs out.
int vorl_configuration_store(const char* name, size_t name_length, const char* value,
                             size_t value_length);

// Host side: removes a php.ini directive (the name without its NUL); -1 when it is not set.
int vorl_configuration_remove(const char* name, size_t name_length);

// Host side: vorl_configuration_store of NUL-terminated texts.
void vorl_configuration_set(const char* name, const char* value);

#ifdef __cplusplus
}
#endif
