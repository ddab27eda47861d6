// The constants that the engine's ini parser puts in place of their names, as PHP does with the
// constants it has defined: PHP's error levels E_ERROR to E_ALL, which php.ini's own
// error_reporting lines use. A name that is no constant of the engine stays its own text, as PHP
// leaves a name that it has not defined.
#pragma once

#include <optional>
#include <string_view>

namespace vorl_ini
{

// The value of the constant of that name (names are case-sensitive), or none.
std::optional<long> constantNamed(std::string_view name);

} // namespace vorl_ini
