// Where the symbols that the ini grammar reads would stand on PHP's parser stack, which holds
// 10000 of them: PHP gives up ("memory exhausted") on pushing onto its last place, so the engine
// follows the places alongside its own reading. Shifting a symbol takes the next place; reducing
// a rule leaves its result alone in the place of the rule's first symbol.
#pragma once

#include <cstddef>

namespace vorl_ini
{

// Thrown where PHP's parser would run out of places; the grammar reports it like a syntax error.
struct ParserStackExhausted {
};

class ParserStack
{
public:
    // The place where the next symbol goes: the parser's start and the statements before (folded
    // into one) stand below a statement's first symbol.
    static constexpr size_t statementPlace = 2;

    size_t top() const { return next; }

    // A symbol takes the next place.
    void shift()
    {
        if (next >= exhaustedPlace)
            throw ParserStackExhausted{};
        ++next;
    }

    // The symbols from first on become one, which stands in first.
    void reduceTo(size_t first) { next = first + 1; }

    void startStatement() { next = statementPlace; }

private:
    static constexpr size_t exhaustedPlace = 9999;

    size_t next = statementPlace;
};

// A rule being read, whose symbols stand from the place where it begins; once read (when the
// object goes), the rule's result stands there alone. A list that grows from the left is reduced
// after each element as well.
class Rule
{
public:
    explicit Rule(ParserStack& stack) : stack(stack), first(stack.top()) {}
    ~Rule() { reduce(); }
    Rule(const Rule&) = delete;
    Rule& operator=(const Rule&) = delete;

    void reduce() { stack.reduceTo(first); }

private:
    ParserStack& stack;
    const size_t first;
};

} // namespace vorl_ini
