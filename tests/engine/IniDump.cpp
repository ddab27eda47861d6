// The engine's side of the comparison with real PHP: the parser's events turned into the arrays
// that PHP's parse_ini_file and php.ini loading build from the same events, written canonically.
#include "tests/engine/IniDump.h"

#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"

#include "engine/configuration.h"
#include "engine/errors.h"
#include "engine/ini_parser.h"
#include "engine/php_ini_loading.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unistd.h>

namespace
{

// A PHP array of texts and arrays, in insertion order; keys that read as integers count for the
// next index, as in PHP 8.2.
class PhpArray
{
public:
    struct Element {
        std::string text;
        std::unique_ptr<PhpArray> array; // set for an array
    };

    // The element under the key, created (as an empty text) when it is missing.
    Element& operator[](const std::string& key)
    {
        const auto found = positions.find(key);
        if (found != positions.end())
            return elements[found->second].second;
        if (const std::optional<long long> number = integerKey(key))
            nextIndex = *number == LLONG_MAX ? *number : std::max(nextIndex, *number + 1);
        positions.emplace(key, elements.size());
        elements.emplace_back(key, Element{});
        return elements.back().second;
    }

    Element& append() { return (*this)[std::to_string(nextIndex == LLONG_MIN ? 0 : nextIndex)]; }

    // The array under the key; a text there is replaced by a new array, in its place.
    PhpArray& arrayAt(const std::string& key)
    {
        Element& element = (*this)[key];
        if (!element.array)
            element.array = std::make_unique<PhpArray>();
        return *element.array;
    }

    bool holdsArray(const std::string& key) const
    {
        const auto found = positions.find(key);
        return found != positions.end() && elements[found->second].second.array;
    }

    void setText(const std::string& key, const std::string& text)
    {
        Element& element = (*this)[key];
        element.array.reset();
        element.text = text;
    }

    void write(const std::string& path, bool sorted, std::string& out) const
    {
        std::vector<const std::pair<std::string, Element>*> order;
        for (const auto& element : elements)
            order.push_back(&element);
        if (sorted)
            std::sort(order.begin(), order.end(),
                      [](const auto* a, const auto* b) { return a->first < b->first; });
        for (const auto* element : order) {
            const std::string elementPath = path + "[" + canonicalText(element->first, true) + "]";
            if (element->second.array) {
                out += elementPath + "{}\n";
                element->second.array->write(elementPath, false, out);
            } else {
                out += elementPath + "=" + canonicalText(element->second.text, false) + "\n";
            }
        }
    }

private:
    // The integer that PHP reads in a key: "0", or digits without a leading zero, with an
    // optional "-", within the range of a long.
    static std::optional<long long> integerKey(const std::string& key)
    {
        const size_t digits = !key.empty() && key[0] == '-' ? 1 : 0;
        if (key.size() == digits || key.size() - digits > 19 ||
            (key[digits] == '0' && key.size() > digits + 1) || key == "-0")
            return std::nullopt;
        if (!std::all_of(key.begin() + digits, key.end(),
                         [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        errno = 0;
        const long long number = strtoll(key.c_str(), nullptr, 10);
        if (errno == ERANGE)
            return std::nullopt;
        return number;
    }

    std::vector<std::pair<std::string, Element>> elements;
    std::map<std::string, size_t> positions;
    long long nextIndex = LLONG_MIN;
};

std::string textOf(const vorl_value* value)
{
    return std::string(value->value.str.val, static_cast<size_t>(value->value.str.len));
}

// key[index] = value into the array: an empty index appends.
void storeIndexed(PhpArray& into, const std::string& key, const std::string& index,
                  const std::string& value)
{
    PhpArray& array = into.arrayAt(key);
    PhpArray::Element& element = index.empty() ? array.append() : array[index];
    element.array.reset();
    element.text = value;
}

// parse_ini_file with sections: the current section's array takes the entries.
struct Sections {
    PhpArray top;
    PhpArray* current = &top;
};

void collectSections(vorl_value* key, vorl_value* value, vorl_value* index, int kind,
                     void* argument)
{
    auto& sections = *static_cast<Sections*>(argument);
    if (kind == VORL_INI_PARSER_SECTION) {
        PhpArray::Element& element = sections.top[textOf(key)];
        element.array = std::make_unique<PhpArray>();
        sections.current = element.array.get();
    } else if (kind == VORL_INI_PARSER_ENTRY && value) {
        sections.current->setText(textOf(key), textOf(value));
    } else if (kind == VORL_INI_PARSER_POP_ENTRY) {
        storeIndexed(*sections.current, textOf(key), textOf(index), textOf(value));
    }
}

// The arrays that PHP's start-up makes, as the engine's loader hands its entries on (the
// engine's table holds texts only).
void collectArrays(PhpArray& table, const vorl_ini::AppliedEntry& entry)
{
    using Kind = vorl_ini::AppliedEntry::Kind;
    if (entry.kind == Kind::SectionArray) {
        table.arrayAt(std::string(entry.key));
        return;
    }
    PhpArray& into = entry.section ? table.arrayAt(*entry.section) : table;
    if (entry.kind == Kind::Text) {
        into.setText(std::string(entry.key), std::string(entry.value));
        return;
    }
    storeIndexed(into, std::string(entry.key), std::string(entry.index), std::string(entry.value));
}

std::string withoutSpacesAround(std::string text)
{
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The keys that tests/engine/ini_reference.php asks PHP for: every end of a run of the file's
// text between the bytes that no key may hold, without the spaces around it; and, for the keys of
// HOST and PATH sections, every such end up to its first "]", without the "/" and "\" that end
// it and the spaces that begin it, as it is and in lower case.
std::set<std::string> keysNamedIn(std::string content)
{
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0)
        content.erase(0, 3);
    const std::string delimiters = "=\n\r\t;&|^$~(){}!\"[";
    std::set<std::string> keys;
    for (size_t start = 0; start <= content.size();) {
        size_t end = content.find_first_of(delimiters, start);
        if (end == std::string::npos)
            end = content.size();
        for (size_t from = start; from <= end; ++from) {
            const std::string runEnd = content.substr(from, end - from);
            keys.insert(withoutSpacesAround(runEnd));
            std::string section = runEnd.substr(0, runEnd.find(']'));
            section.erase(section.find_last_not_of("/\\") + 1);
            section.erase(0, section.find_first_not_of(' '));
            keys.insert(section);
            for (char& c : section)
                c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            keys.insert(section);
        }
        start = end + 1;
    }
    return keys;
}

std::vector<std::string> warnings;

int parse(const std::string& path, vorl_ini_parser_cb_t callback, void* argument)
{
    vorl_file_handle file{};
    file.type = VORL_HANDLE_FILENAME;
    file.filename = path.c_str();
    warnings.clear();
    const vorl_error_hook_t previous = vorl_set_error_hook([](int type, const char* message) {
        warnings.push_back(type == E_WARNING ? message : "level " + std::to_string(type));
    });
    const int result = vorl_parse_ini_file(&file, 1, VORL_INI_SCANNER_NORMAL, callback, argument);
    vorl_set_error_hook(previous);
    return result;
}

} // namespace

std::string canonicalText(const std::string& text, bool isKey)
{
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool special = c == '\\' || (isKey && (c == '[' || c == ']' || c == '='));
        if (byte >= 0x20 && byte < 0x7f && !special) {
            out += c;
        } else {
            char escaped[5];
            snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    return out;
}

std::string dumpAsParseIniFile(const std::string& path)
{
    Sections sections;
    const int result = parse(path, collectSections, &sections);
    std::string out;
    for (const std::string& warning : warnings)
        out += "warning: " + canonicalText(warning, false) + "\n";
    if (result != 0)
        out += "false\n";
    else
        sections.top.write("", false, out);
    return out;
}

std::string dumpAsStartedUp(const PhpStartup& startup)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "pipe failed\n";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        vorl_set_error_hook([](int, const char*) {});
        PhpArray arrays;
        const vorl_ini::PhpIniObserver observer = [&arrays](const vorl_ini::AppliedEntry& entry) {
            collectArrays(arrays, entry);
        };
        vorl_ini::LoadedPhpIni loaded;
        std::string failure;
        if (!startup.phpIni.empty())
            vorl_ini::loadPhpIni(startup.phpIni, loaded, failure, observer);
        vorl_ini::loadPhpIni(QUIET_STARTUP_INI, loaded, failure, observer);
        vorl_ini::loadDefinitions(startup.definitions, loaded, failure, observer);
        std::string out;
        for (const std::string& name : loaded.engineExtensions)
            out += "zend_extension: " + canonicalText(name, false) + "\n";
        for (const std::string& name : loaded.extensions)
            out += "extension: " + canonicalText(name, false) + "\n";
        // Each key with the text that the engine's table holds, or the array that it became.
        PhpArray table;
        for (const std::string& name : keysNamedIn(readFile(startup.keysFrom))) {
            vorl_value text;
            if (vorl_get_configuration_directive(
                    name.c_str(), static_cast<unsigned int>(name.size() + 1), &text) == 0)
                table.setText(name, textOf(&text));
            else if (arrays.holdsArray(name))
                table.arrayAt(name) = std::move(arrays.arrayAt(name));
        }
        table.write("", true, out);
        const bool written = write(channel[1], out.data(), out.size()) == ssize_t(out.size());
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    std::string out;
    if (child < 0 || !collectOutput(child, channel[0], out))
        out += "the child reading the file failed\n";
    return out;
}
