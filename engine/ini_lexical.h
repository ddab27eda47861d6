// The lexical pieces of PHP's ini format that the scanner's states are made of: which bytes may
// stand where (in a key, in unquoted value text, between brackets), blanks and line ends, words
// and the keywords among them, numbers, and the runs of unquoted text with the "$" and "\" that
// they may hold. Plain functions of the text; the states decide what the pieces mean.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vorl_ini
{

// A byte that may stand in a key or in the NAME of "${NAME}": anything but = ; " [ $ { } the
// expression operators & | ^ ~ ! ( ), a tab and a line end. A blank and a NUL byte may.
bool isLabelByte(char c);

// A byte of unquoted value text: anything but = ; " ' $ the expression operators, blanks, line
// ends and a NUL byte.
bool isValueByte(char c);

// A byte of unquoted text in a section name or an index: anything but ; " ' $ ] \ and line ends.
bool isBracketedByte(char c);

bool isBlank(char c);   // a space or a tab
bool isNewline(char c); // LF or CR

// Counts from at: the blanks, the bytes that may stand in a key.
size_t blanksAt(std::string_view text, size_t at);
size_t labelBytesAt(std::string_view text, size_t at);

// The length of the line end at at: 2 for CR LF, else 1.
size_t newlineLengthAt(std::string_view text, size_t at);

// The text without the blanks around it.
std::string_view withoutBlanks(std::string_view text);

// The length of the word at the start of the text: a letter or "_", then letters, digits and "_";
// 0 when the text does not begin with one.
size_t wordLength(std::string_view text);

enum class Keyword { True, False, Null };

// The keyword that the text is, in any case: true, on, yes; false, off, no, none; null.
std::optional<Keyword> keywordNamed(std::string_view text);

// The length of the longest number at the start of the text: -?[0-9]+, [0-9]*.[0-9]+ or
// [0-9]+.[0-9]*; 0 when there is none.
size_t numberLength(std::string_view text);

// The longest run of unquoted text from at, as PHP's scanner takes it: bytes of the class, and a
// "$" that opens no variable together with the byte after it (a "$\" also with the byte after
// that). Between brackets a "\" and the byte after it belong to the run too. runsPastTheEnd when
// the longest run would take a byte after the end of the text, which PHP's scanner reads as the
// end of the text.
// The length of double-quoted text from at, up to the closing quote or a "${": a backslash keeps
// the byte after it from ending the text, except a quote at a line end or at the end of the text
// (as in "C:\path\"), where the backslash stays and the quote closes.
size_t quotedTextLength(std::string_view text, size_t at);

enum class UnquotedText { Value, Bracketed };
constexpr size_t runsPastTheEnd = std::string_view::npos;
size_t unquotedRunLength(std::string_view text, size_t at, UnquotedText where);

} // namespace vorl_ini
