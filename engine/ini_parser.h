// The engine's ini parser in its normal mode: "key = value" lines, ";" comments, "[section]"
// lines, double-quoted values (quotes removed), unquoted values trimmed, on/yes/true read as "1"
// and off/no/false/none as "", a key without "=" has no value. It calls the callback once per
// event, takes over the handle's stream and closes it. A syntax error is reported through
// vorl_error as a warning naming the file and the line, and parsing stops there.
#pragma once

#include "engine/file_handle.h"
#include "engine/values.h"

#ifdef __cplusplus
extern "C" {
#endif

// Event kinds.
#define VORL_INI_PARSER_ENTRY 1   // key, value (NULL for a key without "=")
#define VORL_INI_PARSER_SECTION 2 // section name

#define VORL_INI_SCANNER_NORMAL 0

// Callback: first and second operand (key and value, or the section name and NULL), a third
// operand that this parser leaves NULL, the event kind and the caller's argument.
typedef void (*vorl_ini_parser_cb_t)(vorl_value* key, vorl_value* value, vorl_value* third,
                                     int kind, void* argument);

// 0 when the whole file was read, -1 on a syntax error or when the file cannot be opened.
// The handle is a stdio stream (VORL_HANDLE_FP) or a path (VORL_HANDLE_FILENAME); errors are
// always reported at once, and only the normal scanner mode exists.
int vorl_parse_ini_file(vorl_file_handle* file, int unbuffered_errors, int scanner_mode,
                        vorl_ini_parser_cb_t callback, void* argument);

#ifdef __cplusplus
}
#endif
