// The lexical pieces of PHP's ini format: byte classes from one table, words, keywords, numbers
// and the runs of unquoted text.
#include "engine/ini_lexical.h"

#include <algorithm>

namespace vorl_ini
{

namespace
{

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isWordStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

size_t digitsAt(std::string_view text, size_t at)
{
    size_t end = at;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end - at;
}

// The positions that a run of unquoted text can reach, a few bytes ahead of the one being looked
// at: no piece of the run is longer than three bytes.
class ReachablePositions
{
public:
    explicit ReachablePositions(size_t start) : furthest(start) { reached[slot(start)] = true; }

    void reach(size_t position)
    {
        reached[slot(position)] = true;
        furthest = std::max(furthest, position);
    }

    // Whether the run can end at position, which is then forgotten so that its slot serves a
    // position further on. Positions are asked in order.
    bool take(size_t position)
    {
        const bool was = reached[slot(position)];
        reached[slot(position)] = false;
        return was;
    }

    size_t furthest;

private:
    static constexpr size_t longestPiece = 3;
    static size_t slot(size_t position) { return position % (longestPiece + 1); }

    bool reached[longestPiece + 1] = {};
};

} // namespace

size_t newlineLengthAt(std::string_view text, size_t at)
{
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

size_t wordLength(std::string_view text)
{
    if (text.empty() || !isWordStart(text[0]))
        return 0;
    size_t end = 1;
    while (end < text.size() && (isWordStart(text[end]) || isDigit(text[end])))
        ++end;
    return end;
}

size_t numberLength(std::string_view text)
{
    const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    const size_t integer = digitsAt(text, sign);
    const size_t whole = integer ? sign + integer : 0;
    const size_t before = digitsAt(text, 0);
    if (before >= text.size() || text[before] != '.')
        return whole;
    const size_t after = digitsAt(text, before + 1);
    const size_t decimal = before + after > 0 ? before + 1 + after : 0;
    return std::max(whole, decimal);
}

size_t quotedTextLength(std::string_view text, size_t at)
{
    size_t end = at;
    while (end < text.size()) {
        const char c = text[end];
        if (c == '"' || (c == '$' && end + 1 < text.size() && text[end + 1] == '{'))
            break;
        const bool escapes = c == '\\' && end + 1 < text.size();
        if (!escapes) {
            ++end;
        } else if (text[end + 1] == '"' && (end + 2 == text.size() || isNewline(text[end + 2]))) {
            ++end;
            break;
        } else {
            end += 2;
        }
    }
    return end - at;
}

// PHP's scanner takes the longest run, so every way of cutting the text into pieces counts: the
// positions that some way reaches are followed in order, and the last one reached is the end.
size_t unquotedRunLength(std::string_view text, size_t at, UnquotedText where)
{
    const bool bracketed = where == UnquotedText::Bracketed;
    auto inClass = [bracketed](char c) { return bracketed ? isBracketedByte(c) : isValueByte(c); };
    // Every byte of the class is a piece of one byte, and "$" and "\" are of no class: the run
    // reaches the first byte that is not of the class in any case.
    size_t start = at;
    while (start < text.size() && inClass(text[start]))
        ++start;
    ReachablePositions reachable(start);
    size_t end = start;
    for (size_t p = start; p <= reachable.furthest; ++p) {
        if (!reachable.take(p))
            continue;
        end = p;
        if (p == text.size())
            break;
        const char c = text[p];
        const bool last = p + 1 == text.size();
        if (inClass(c)) {
            reachable.reach(p + 1);
        } else if (c == '\\' && bracketed) {
            // Between brackets a backslash keeps the byte after it.
            if (last)
                return runsPastTheEnd;
            reachable.reach(p + 2);
        } else if (c == '$' && !last && text[p + 1] != '{' && text[p + 1] != '\0') {
            // A "$" that opens no variable is text with the byte after it; a "$\" may also take
            // the byte after the backslash.
            reachable.reach(p + 2);
            if (text[p + 1] == '\\') {
                if (p + 2 == text.size())
                    return runsPastTheEnd;
                reachable.reach(p + 3);
            }
        }
    }
    return end - at;
}

} // namespace vorl_ini
