// Loading ini text into the engine's php.ini table the way PHP 8.2 loads its php.ini and then its
// command line's -d definitions at start-up (get_cfg_var shows the result):
// - every "key = value" entry is stored, a later one replacing an earlier one; a key alone stores
//   nothing, and "key[index] = value" makes the key an array, which the table of texts does not
//   hold (a text of that key leaves it);
// - a section whose name begins with "HOST" or "PATH" (in any case) is a special section. Unless
//   the rest of its name is empty, the entries after it go to an array under the section's key
//   (that rest, without the "=", blanks and tabs that begin it and the "/" and "\" that end it; a
//   host in lower case), where PHP keeps them apart for the host or the path: the table of texts
//   holds no arrays, so they leave it alone. They go there up to the next special section, across
//   ordinary ones. Where the table holds a text under that key, and after a special section of an
//   empty key, the entries go on to where they went before;
// - "extension" and "zend_extension" entries (their keys in any case) are not stored: PHP loads
//   them instead, in the order given, except after a special section up to the next ordinary one,
//   where they are entries like any other;
// - a syntax error is reported as PHP's warning and ends the text, the entries before it kept.
// Each text starts in the global table with extension loading on: a php.ini that ends in a PATH
// section sends no -d definition there.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorl_ini
{

struct LoadedPhpIni {
    std::vector<std::string> extensions;       // the values of "extension" entries
    std::vector<std::string> engineExtensions; // of "zend_extension" entries
};

// What PHP keeps as it applies an entry, arrays included, for observers that follow it: a text
// or an element of the array that an indexed entry makes of its key, in the global table or in
// the array of a HOST or PATH section; or the array that such a section begins.
struct AppliedEntry {
    enum class Kind { Text, Element, SectionArray };
    Kind kind;
    const std::string* section; // Text, Element: the section array's key, or nullptr (global)
    std::string_view key;       // SectionArray: the array's key in the global table
    std::string_view index;     // Element: "" for key[]
    std::string_view value;     // Text, Element
};
using PhpIniObserver = std::function<void(const AppliedEntry&)>;

// Loads the regular file at path. False with the reason in failure ("cannot open PATH: REASON",
// "cannot read PATH: REASON") when it cannot be read whole, nothing of it being stored then, or
// when memory runs out or the parser fails. The observer, when given, receives each entry once it
// has been applied, in file order.
bool loadPhpIni(const std::string& path, LoadedPhpIni& loaded, std::string& failure,
                const PhpIniObserver& observer = nullptr);

// Loads -d definitions as PHP's command line does: one line of ini text each, read as one text
// that begins where PHP's command line has it begin, after its own lines
// (engine/command_line_definitions.h), with the rules above; a syntax error is reported as
// PHP's warning about an ini text without a file ("... in Unknown on line N", the first
// definition being on line 7). False with the reason in failure when memory runs out or the
// parser fails.
bool loadDefinitions(const std::vector<std::string>& definitions, LoadedPhpIni& loaded,
                     std::string& failure, const PhpIniObserver& observer = nullptr);

} // namespace vorl_ini
