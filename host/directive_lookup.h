// Looking a product directive up by its name through the configuration layer.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The directive's text, or NULL when it is set nowhere.
const char* vorl_directive_text(const char* name);

#ifdef __cplusplus
}
#endif
