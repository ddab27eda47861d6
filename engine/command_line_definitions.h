// The -d definitions of a command line as PHP 8.2's command line turns them into ini text, which
// it then reads after php.ini: "NAME=VALUE" becomes the line "NAME=VALUE", its value wrapped in
// double quotes when it begins with a byte other than an ASCII letter or digit, a quote or
// nothing (so that "-d 'vorl.x=/a b'" keeps its blank and "-d 'x=E_ALL & ~E_NOTICE'" is still an
// expression); "NAME" alone becomes "NAME=1".
#pragma once

#include <string>
#include <vector>

namespace vorl_ini
{

std::string definitionsAsIniText(const std::vector<std::string>& definitions);

} // namespace vorl_ini
