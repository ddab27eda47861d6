// The engine's constants: PHP's error levels, with PHP 8.2's values (engine/errors.h).
#include "engine/ini_constants.h"

#include "engine/errors.h"

namespace vorl_ini
{

namespace
{

// Pairs a constant's spelling with its value, kept in one place so that the ini parser can put the
// value in place of the name.
struct Constant {
    std::string_view name;
    long value;
};

// ERROR_LEVEL(E_NOTICE) expands to Constant{"E_NOTICE", E_NOTICE}, so a name and its value are
// written once and cannot disagree.
#define ERROR_LEVEL(name)                                                                          \
    Constant                                                                                       \
    {                                                                                              \
#name, name                                                                                \
    }

constexpr Constant constants[] = {
    ERROR_LEVEL(E_ERROR),
    ERROR_LEVEL(E_WARNING),
    ERROR_LEVEL(E_PARSE),
    ERROR_LEVEL(E_NOTICE),
    ERROR_LEVEL(E_CORE_ERROR),
    ERROR_LEVEL(E_CORE_WARNING),
    ERROR_LEVEL(E_COMPILE_ERROR),
    ERROR_LEVEL(E_COMPILE_WARNING),
    ERROR_LEVEL(E_USER_ERROR),
    ERROR_LEVEL(E_USER_WARNING),
    ERROR_LEVEL(E_USER_NOTICE),
    ERROR_LEVEL(E_STRICT),
    ERROR_LEVEL(E_RECOVERABLE_ERROR),
    ERROR_LEVEL(E_DEPRECATED),
    ERROR_LEVEL(E_USER_DEPRECATED),
    ERROR_LEVEL(E_ALL),
};

#undef ERROR_LEVEL

} // namespace

std::optional<long> constantNamed(std::string_view name)
{
    // Linear scan with an exact, case-sensitive comparison: "e_error" or " E_ERROR" finds nothing,
    // and the caller keeps the text as it stands.
    for (const Constant& constant : constants)
        if (constant.name == name)
            return constant.value;
    return std::nullopt;
}

} // namespace vorl_ini
