// Looking a product directive up by its name through the configuration layer, for the getters
// and the path translators (kept out of the exported interface).
#pragma once

#include "host/config.h"

#include <string.h>

// The directive's text, or NULL when it is set nowhere.
static inline const char* vorl_directive_text(const char* name)
{
    vorl_value value;
    if (vorl_config_get_entry(name, (uint32_t)(strlen(name) + 1), &value) != 0)
        return NULL;
    return value.value.str.val;
}
