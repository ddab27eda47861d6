// Random ini files from a small grammar of PHP's ini format: keys, values of unquoted text,
// quoted strings, variables, keywords, constants and expressions (their operators with blanks
// around them or without), sections (HOST and PATH ones among them), indexed keys, extension
// lines, comments, the three line ends, and now and then a byte out of place.
#pragma once

#include <random>
#include <string>
#include <utility>
#include <vector>

class IniGenerator
{
public:
    explicit IniGenerator(unsigned seed) : random(seed) {}

    std::string file();

    // The environment variables that the files' ${NAME} use (the last name is never set).
    static const std::vector<std::pair<std::string, std::string>>& variables();

private:
    std::string line();
    std::string key();
    std::string value();
    std::string expression(size_t depth);
    std::string operand(size_t depth);
    std::string valuePiece();
    std::string doubleQuoted();
    std::string singleQuoted();
    std::string variable();
    std::string section();
    std::string index();
    std::string blanks();
    std::string comment();
    std::string newline();

    size_t below(size_t count)
    {
        return std::uniform_int_distribution<size_t>(0, count - 1)(random);
    }
    bool percent(unsigned chance) { return below(100) < chance; }
    template <typename T> const T& pick(const std::vector<T>& choices)
    {
        return choices[below(choices.size())];
    }

    std::mt19937 random;
};
