// The lexical pieces of PHP's ini format that the scanner's states are made of: which bytes may
// stand where (in a key, in unquoted value text, between brackets), blanks and line ends, words
// and the keywords among them, numbers, and the runs of unquoted text with the "$" and "\" that
// they may hold. Plain functions of the text; the states decide what the pieces mean.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace vorl_ini
{

namespace byte_uses
{

// Per byte, where it may stand, and whether it is one of the expressions' operators and
// parentheses; the scanner asks for every byte, so the table is inline.
struct ByteUse {
    bool inLabel;
    bool inValue;
    bool inBrackets;
    bool inExpressions;
};

// The one place that says which bytes are which.
class ByteTable
{
public:
    constexpr ByteTable()
    {
        // Any byte may stand anywhere and is no operator, except those below.
        for (ByteUse& use : uses)
            use = ByteUse{true, true, true, false};
        constexpr std::string_view expressions = "|&^~!()";
        constexpr std::string_view lineEnds = "\n\r";
        for (char c : expressions)
            uses[index(c)].inExpressions = true;
        // A key, or the NAME of "${NAME}", may hold blanks and NUL bytes, but no tab.
        exclude(&ByteUse::inLabel, "=;\"[${}\t");
        exclude(&ByteUse::inLabel, lineEnds);
        exclude(&ByteUse::inLabel, expressions);
        // Unquoted value text ends at blanks, NUL bytes and quotes of either kind.
        exclude(&ByteUse::inValue, "=;\"'$ \t");
        exclude(&ByteUse::inValue, std::string_view("\0", 1));
        exclude(&ByteUse::inValue, lineEnds);
        exclude(&ByteUse::inValue, expressions);
        // Unquoted text between brackets may hold blanks, "=" and the expressions' bytes.
        exclude(&ByteUse::inBrackets, ";\"'$]\\");
        exclude(&ByteUse::inBrackets, lineEnds);
    }

    constexpr const ByteUse& operator[](char c) const { return uses[index(c)]; }

private:
    static constexpr size_t index(char c) { return static_cast<unsigned char>(c); }

    constexpr void exclude(bool ByteUse::*where, std::string_view bytes)
    {
        for (char c : bytes)
            uses[index(c)].*where = false;
    }

    ByteUse uses[256] = {};
};

inline constexpr ByteTable table;

} // namespace byte_uses

// A byte that may stand in a key or in the NAME of "${NAME}".
inline bool isLabelByte(char c)
{
    return byte_uses::table[c].inLabel;
}

// A byte of unquoted value text.
inline bool isValueByte(char c)
{
    return byte_uses::table[c].inValue;
}

// A byte of unquoted text in a section name or an index.
inline bool isBracketedByte(char c)
{
    return byte_uses::table[c].inBrackets;
}

// One of the expressions' operators | & ^ ~ ! and parentheses.
inline bool isExpressionByte(char c)
{
    return byte_uses::table[c].inExpressions;
}

// A space or a tab.
inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// LF or CR.
inline bool isNewline(char c)
{
    return c == '\n' || c == '\r';
}

// Counts from at: the blanks, the bytes that may stand in a key.
inline size_t blanksAt(std::string_view text, size_t at)
{
    size_t end = at;
    while (end < text.size() && isBlank(text[end]))
        ++end;
    return end - at;
}

inline size_t labelBytesAt(std::string_view text, size_t at)
{
    size_t end = at;
    while (end < text.size() && isLabelByte(text[end]))
        ++end;
    return end - at;
}

// The length of the line end at at: 2 for CR LF, else 1.
size_t newlineLengthAt(std::string_view text, size_t at);

// The text without the blanks around it.
inline std::string_view withoutBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The length of the word at the start of the text: a letter or "_", then letters, digits and "_";
// 0 when the text does not begin with one.
size_t wordLength(std::string_view text);

enum class Keyword { True, False, Null };

namespace keyword_spellings
{

struct Spelling {
    std::string_view word;
    Keyword keyword;
};

inline constexpr Spelling all[] = {
    {"true", Keyword::True},   {"on", Keyword::True},   {"yes", Keyword::True},
    {"false", Keyword::False}, {"off", Keyword::False}, {"no", Keyword::False},
    {"none", Keyword::False},  {"null", Keyword::Null},
};

// The length of the spelling that comes first in the order of lengths; a text shorter than the
// shortest spelling or longer than the longest is no keyword.
template <typename Order> constexpr size_t firstSpellingLength(Order comesFirst)
{
    size_t found = all[0].word.size();
    for (const Spelling& spelling : all)
        if (comesFirst(spelling.word.size(), found))
            found = spelling.word.size();
    return found;
}
inline constexpr size_t shortest = firstSpellingLength(std::less<size_t>());
inline constexpr size_t longest = firstSpellingLength(std::greater<size_t>());

} // namespace keyword_spellings

// Whether the text is the word (written in lower case) in any case of ASCII letters.
inline bool isWordInAnyCase(std::string_view text, std::string_view lowerWord)
{
    if (text.size() != lowerWord.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lowerWord[i])
            return false;
    }
    return true;
}

// The keyword that the text is, in any case: true, on, yes; false, off, no, none; null. Asked of
// every key and every piece of a value, so inline.
inline std::optional<Keyword> keywordNamed(std::string_view text)
{
    using namespace keyword_spellings;
    if (text.size() < shortest || text.size() > longest)
        return std::nullopt;
    for (const Spelling& spelling : all)
        if (isWordInAnyCase(text, spelling.word))
            return spelling.keyword;
    return std::nullopt;
}

// The length of the longest number at the start of the text: -?[0-9]+, [0-9]*.[0-9]+ or
// [0-9]+.[0-9]*; 0 when there is none.
size_t numberLength(std::string_view text);

// The length of double-quoted text from at, up to the closing quote or a "${": a backslash keeps
// the byte after it from ending the text, except a quote at a line end or at the end of the text
// (as in "C:\path\"), where the backslash stays and the quote closes.
size_t quotedTextLength(std::string_view text, size_t at);

enum class UnquotedText { Value, Bracketed };
constexpr size_t runsPastTheEnd = std::string_view::npos;
// The longest run of unquoted text from at, as PHP's scanner takes it: bytes of the class, and a
// "$" that opens no variable together with the byte after it (a "$\" also with the byte after
// that). Between brackets a "\" and the byte after it belong to the run too. runsPastTheEnd when
// the longest run would take a byte after the end of the text, which PHP's scanner reads as the
// end of the text.
size_t unquotedRunLength(std::string_view text, size_t at, UnquotedText where);

} // namespace vorl_ini
