// The -d definitions of a command line as PHP 8.2's command line turns them into ini text, which
// it then reads after php.ini: "NAME=VALUE" becomes the line "NAME=VALUE", its value wrapped in
// double quotes when it begins with a byte other than an ASCII letter or digit, a quote or
// nothing (so that "-d 'vorl.x=/a b'" keeps its blank and "-d 'x=E_ALL & ~E_NOTICE'" is still an
// expression); "NAME" alone becomes "NAME=1".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vorl_ini
{

std::string definitionsAsIniText(const std::vector<std::string>& definitions);

// The line on which PHP 8.2's command line has the text begin: it puts six lines of its own
// settings (html_errors to max_input_time) before it. So a warning names line 7 for the first
// definition, and a UTF-8 byte-order mark at its start is part of its key, not the mark that a
// file may begin with.
constexpr size_t definitionsFirstLine = 7;

} // namespace vorl_ini
