// Error reporting of the engine: vorl_error writes one line on standard error naming the level
// and the message, and always returns. A hook set with vorl_set_error_hook receives the level and
// the formatted message instead. The error levels are PHP's, with PHP 8.2's values.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define E_ERROR 1
#define E_WARNING 2
#define E_PARSE 4
#define E_NOTICE 8
#define E_CORE_ERROR 16
#define E_CORE_WARNING 32
#define E_COMPILE_ERROR 64
#define E_COMPILE_WARNING 128
#define E_USER_ERROR 256
#define E_USER_WARNING 512
#define E_USER_NOTICE 1024
#define E_STRICT 2048
#define E_RECOVERABLE_ERROR 4096
#define E_DEPRECATED 8192
#define E_USER_DEPRECATED 16384
#define E_ALL 32767 // every level above, as PHP 8.2 counts them

void vorl_error(int type, const char* format, ...) __attribute__((format(printf, 2, 3)));

typedef void (*vorl_error_hook_t)(int type, const char* message);

// Installs a hook (NULL restores the standard-error line); returns the previous one.
vorl_error_hook_t vorl_set_error_hook(vorl_error_hook_t hook);

// "Warning", "Core warning", ...; "Unknown error" for a level the engine does not know.
const char* vorl_error_level_name(int type);

#ifdef __cplusplus
}
#endif
