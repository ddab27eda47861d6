// Loading an ini file into the engine's php.ini table the way PHP 8.2 loads its php.ini at
// start-up (get_cfg_var shows the result):
// - every "key = value" entry is stored, a later one replacing an earlier one; a key alone stores
//   nothing, and "key[index] = value" makes the key an array, which the table of texts does not
//   hold (a text of that key leaves it);
// - a section whose name begins with "HOST" or "PATH" (in any case) and is longer than those
//   four bytes sends the entries after it, up to the next such section (other sections change
//   nothing), to an array under the section's key (the rest of the name after an "=", a host in
//   lower case, a path without the slashes that end it), where PHP keeps them apart for the host or
//   the path; the table of texts holds no arrays, so they leave it alone. Where the table holds a
//   text under that key, the entries go on to where they went before the section;
// - "extension" and "zend_extension" entries (their keys in any case) are not stored: PHP loads
//   them instead, in file order; after a HOST or PATH section they are entries like any other;
// - a syntax error is reported as PHP's warning and ends the file, the entries before it kept.
#pragma once

#include "engine/ini_parser.h"

#include <string>
#include <vector>

namespace vorl_ini
{

struct LoadedPhpIni {
    std::vector<std::string> extensions;       // the values of "extension" entries
    std::vector<std::string> engineExtensions; // of "zend_extension" entries
};

// Loads the regular file at path. False with the reason in failure ("cannot open PATH: REASON",
// "cannot read PATH: REASON") when it cannot be read whole, nothing of it being stored then, or
// when memory runs out. The observer, when given, also receives each entry, indexed or not, that
// PHP applies to its global table (extension entries among them), in file order, once it has been
// applied; an entry of a HOST or PATH section comes as "KEY[entry] = value" (an indexed entry
// there, an array in an array, does not come).
bool loadPhpIni(const std::string& path, LoadedPhpIni& loaded, std::string& failure,
                vorl_ini_parser_cb_t observer = nullptr, void* argument = nullptr);

} // namespace vorl_ini
