// Checks of the host process: a supported server API, a FastCGI worker, a sibling engine
// extension's resource number, and the product's API-compatibility file.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// 0 under "apache", "apache2filter", "apache2handler", or "cgi-fcgi" in a FastCGI worker; else -1.
int vorl_check_supported_sapi(void);

// 1 when the server API is "cgi-fcgi" and descriptor 0 is a socket that is not connected.
int vorl_is_fcgi(void);

// Resource number of the first loaded engine extension "Pellonic" or "Strovane" by
// "Vorl Technologies", or -1.
int vorl_get_opt_ind(void);

// 0 when the API-compatibility file (vorl.api_compatibility, by default
// "/usr/local/Vorl/lib/API_compat.txt") declares the extension compatible with the API number;
// its last applying "name api lowest highest" line decides. The second argument is ignored.
int vorl_check_api_no(const char* name, const void* unused, uint32_t api_no);

#ifdef __cplusplus
}
#endif
