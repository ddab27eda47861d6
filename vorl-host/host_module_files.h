// Where the host looks for the objects that php.ini's and -d's extension and zend_extension lines
// name (and --extension and --engine-extension), by PHP 8.2's rules: in the directory that the
// php.ini directive extension_dir names, or, when php.ini and -d set none or an empty one, in
// the built-in directory. A name never reaches the dynamic linker's own search (LD_LIBRARY_PATH,
// the system's library folders): every file tried holds a "/".
#pragma once

#include "engine/modules.h"

#include <string>
#include <vector>

#define VORL_TEXT_OF_NUMBER(number) #number
#define VORL_TEXT_OF(macro) VORL_TEXT_OF_NUMBER(macro)

// The built-in extension directory, laid out as Debian's PHP lays out its own (PHP 8.2's is
// /usr/lib/php/20220829): /usr/lib/php/ and the engine's module API number.
#define VORL_DEFAULT_EXTENSION_DIR "/usr/lib/php/" VORL_TEXT_OF(VORL_MODULE_API_NO)

// php.ini's extension_dir, or VORL_DEFAULT_EXTENSION_DIR when it is unset or empty.
std::string extensionDirectory();

// The name that an extension or zend_extension line (or --extension, --engine-extension) gives,
// as PHP reads it: the bytes before the first NUL, which a quoted php.ini value may hold. Every
// look-up and report takes this name, so that no byte after a NUL decides which file is tried.
std::string extensionName(const std::string& written);

// The files to try, in order, for the name on an extension line: a name without a "/" under the
// directory, as it is and then with ".so" appended; a name with one as it is (relative to the
// working directory), and then, as PHP does, directory + "/" + name + ".so".
std::vector<std::string> moduleFiles(const std::string& name, const std::string& directory);

// The files to try, in order, for the name on a zend_extension line: an absolute path alone, as
// it is; any other name under the directory, as it is and then with ".so" appended.
std::vector<std::string> engineExtensionFiles(const std::string& name,
                                              const std::string& directory);
