// Random ini files from a small grammar of PHP's ini format: keys, values of unquoted text,
// quoted strings, variables and keywords, sections, indexed keys, comments, the three line ends,
// and now and then a byte out of place. The files hold neither PHP's constants nor its
// expression operators, which the engine's parser leaves out.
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
