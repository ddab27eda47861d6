// The server-API record: which server API the host process presents itself as.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vorl_sapi_module {
    const char* name;        // "cli", "cgi-fcgi", "apache2handler", ... or NULL
    const char* pretty_name; // for display
} vorl_sapi_module;

extern vorl_sapi_module sapi_module;

// Host side: sets the name (copied; NULL allowed) and its display form.
void vorl_sapi_set_name(const char* name);

#ifdef __cplusplus
}
#endif
