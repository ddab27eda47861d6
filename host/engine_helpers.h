// Helpers that reach into the host engine: the absolute form of a path, a symbol of the host
// process, and the replacement of the engine's file-open hook.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Writes the absolute form of the path into a buffer of 4096 bytes and returns 0; when the
// engine cannot expand it, writes the path itself (cut to 4095 bytes) and returns -1.
int vorl_get_full_name(const char* path, char* buffer);

// The address of the first definition of the name in the host process's global scope, or NULL.
void* vorl_get_symbol_from_parent_process(const char* name);

// Makes new_hook the engine's file-open hook "vorl_open" and stores the previous one in
// *previous_hook; returns that previous hook. When the host exports no "vorl_open", nothing
// changes and the result is NULL. Hooks are opaque function pointers.
void* vorl_override_vorl_open(void* new_hook, void** previous_hook);

#ifdef __cplusplus
}
#endif
