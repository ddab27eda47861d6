// The directive families of the product family's engine extensions: the key prefixes that the
// configuration layer takes from the extra ini files, and the directives of other products that
// may change on a reload.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// "vorl_", "vorl." and the four prefixes of the sibling products' families.
extern const char* const vorl_config_key_prefixes[];
extern const size_t vorl_config_key_prefix_count;

extern const char* const reload_allowed_directives[];
extern const size_t reload_allowed_directive_count;

#ifdef __cplusplus
}
#endif
