// Turning a file name into a path under one of the product's directories. A name that begins
// with "/" is used unchanged, whatever the kind; any other (NULL counts as "") is joined to the
// kind's directory with "/". A kind other than the six below has no directory: such a name then
// gets no path, as when the kind's directive is set nowhere.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum vorl_path_kind {
    VORL_PATH_INSTALL = 0, // vorl.install_dir
    VORL_PATH_PID = 1,     // vorl.pid_dir
    VORL_PATH_TEMP = 2,    // vorl.temp_dir
    VORL_PATH_CONF = 3,    // vorl.conf_dir
    VORL_PATH_LOG = 4,     // vorl.log_dir
    VORL_PATH_DATA = 5,    // vorl.data_dir
};

// Writes the path like snprintf (bounded by size, nothing when size is 0 or negative) and
// returns the full path's length; 0 when the kind has no directory (the buffer is left alone).
int vorl_translate_path(char* buffer, int size, const char* name, unsigned int kind);

// Stores a new path (freed with free()) in *result and returns its length; 0 when the kind has
// no directory (*result is left alone) or the allocation fails.
int vorl_alloc_translate_path(char** result, const char* name, unsigned int kind);

// The path in a static buffer of 4096 bytes (cut to 4095 characters), overwritten by the next
// call; NULL when the kind has no directory.
char* vorl_static_translate_path(const char* name, unsigned int kind);

#ifdef __cplusplus
}
#endif
