// The php.ini table: the directives that the host read from its ini file and from -d options.
// Names are looked up with their length counting the terminating NUL.
#pragma once

#include "engine/values.h"

#ifdef __cplusplus
extern "C" {
#endif

// 0 and the php.ini text in *result when php.ini sets the name, else -1 and NULL.
int cfg_get_string(const char* name, char** result);

// 0 and a copy of the value record (its string stays the table's) when php.ini sets the name,
// else -1.
int vorl_get_configuration_directive(const char* name, unsigned int name_length,
                                     vorl_value* contents);

// Host side: sets one php.ini directive (a later setting replaces an earlier one).
void vorl_configuration_set(const char* name, const char* value);

// Host side: a -d option, "NAME=VALUE", or "NAME" alone for the value "1"; -1 for an empty name.
int vorl_configuration_define(const char* definition);

// Host side: reads an ini file into the table, its "key = value" entries in file order (so that
// ${NAME} sees those before it; sections group nothing here, and "key[index]" entries are left
// out, since the table holds texts); 0, or -1 when it cannot be opened or holds a syntax error
// (the entries before the error are kept).
int vorl_configuration_load_file(const char* path);

#ifdef __cplusplus
}
#endif
