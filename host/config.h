// The product configuration: directives read from the extra ini files that php.ini names
// (vorl.conf_dir with vorl.ini_scandir or vorl.ini_file) into a private table, looked up with
// php.ini as the fallback, pushed into the engine's registered directives of the same names,
// and re-read on request with only the allow-listed directives of other products changing.
// Results are 0 (success) or -1 (failure) unless said otherwise.
#pragma once

#include "engine/hash.h"
#include "engine/values.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Re-creates the table empty and fills it from the extra ini files.
int vorl_config_hash_init(void);
// Re-creates the table empty and reads every ".ini" file of the directory.
int vorl_config_hash_init_scandir(const char* directory);
// Reads the extra ini files into the existing table.
int vorl_config_parse_ini_files(void);
// The table, built on first use; NULL when that build fails.
vorl_hash_table* vorl_config_hash_get(void);

// The directive's value record, from the table or else from php.ini; the name's length counts
// its NUL. The record's string stays owned by its table.
int vorl_config_get_entry(const char* name, uint32_t name_length, vorl_value* value);
// The directive's string from the table alone (no php.ini fallback), or NULL.
int vorl_cfg_get_string(const char* name, char** value);

// Pushes the table's values into the engine's registered directives.
int vorl_config_register_entries(void);
// Re-reads the extra ini files with the allow-list in force, then pushes again.
int vorl_config_reload(void);
// 1 when the directive may change on a reload, else 0.
int vorl_config_reload_directive(const char* name);
// Destroys both tables; always 0.
int vorl_config_hash_shutdown(void);

// The last composed scan-directory or ini-file path; "" until one was composed.
const char* vorl_get_ini_opened_path(void);

#ifdef __cplusplus
}
#endif
