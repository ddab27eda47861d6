// The engine's ini parser in PHP's normal scanner mode, reading what PHP 8.2's own parser reads
// (engine/ini_grammar.h): "key = value" entries, "[section]" lines, "key[] = value" and
// "key[index] = value" entries, ";" comments, CR, LF and CRLF line ends and a UTF-8 byte-order
// mark; values of unquoted, quoted and variable text, PHP's error-level constants and its
// expression operators | & ^ ~ ! ( ).
//
// The parser calls the callback once per event, takes over the handle's stream and closes it. A
// syntax error is reported through vorl_error as PHP's warning, naming the file and the line
// ("syntax error, unexpected '=' in FILE on line 3"), and parsing stops there: the events before
// it have been delivered, as PHP delivers them (an entry whose value is cut short by the error
// among them, as in "key = Hello!"). Where PHP ends reading early without an error (at an
// unclosed single quote, say), so does the parser. A file that cannot be read whole is reported
// too ("cannot read FILE: REASON") and none of it is parsed.
#pragma once

#include "engine/file_handle.h"
#include "engine/values.h"

#ifdef __cplusplus
extern "C" {
#endif

// Event kinds.
#define VORL_INI_PARSER_ENTRY 1     // key, value (NULL for a key without "=")
#define VORL_INI_PARSER_SECTION 2   // section name
#define VORL_INI_PARSER_POP_ENTRY 3 // key[index] = value: key, value, index ("" for key[])

#define VORL_INI_SCANNER_NORMAL 0

// Callback: first, second and third operand (key, value and index; the section name and two
// NULL), the event kind and the caller's argument. The texts are NUL-terminated strings that
// stay valid for the call only.
typedef void (*vorl_ini_parser_cb_t)(vorl_value* key, vorl_value* value, vorl_value* third,
                                     int kind, void* argument);

// 0 when the file was read without a syntax error, -1 on a syntax error or when the file cannot
// be read. The handle is a stdio stream (VORL_HANDLE_FP) or the path of a regular file
// (VORL_HANDLE_FILENAME); errors are always reported at once, and only the normal scanner mode
// exists.
int vorl_parse_ini_file(vorl_file_handle* file, int unbuffered_errors, int scanner_mode,
                        vorl_ini_parser_cb_t callback, void* argument);

#ifdef __cplusplus
}
#endif
