// Path services of the engine.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define VORL_MAXPATHLEN 4096

// Writes the absolute form of the path (joined to the working directory when relative, with
// ".", ".." and repeated slashes resolved by text) into a buffer of VORL_MAXPATHLEN bytes and
// returns the buffer; NULL for an empty path, an unknown working directory or a result that
// does not fit.
char* expand_filepath(const char* path, char* real_path);

#ifdef __cplusplus
}
#endif
