// Loading php.ini: the whole file first, then its events applied as PHP applies them.
#include "engine/php_ini_loading.h"

#include "engine/configuration.h"
#include "engine/ini_grammar.h"
#include "engine/ini_lexical.h"
#include "engine/ini_source.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

namespace vorl_ini
{

namespace
{

constexpr size_t hostOrPathLength = 4;

bool opensHostSection(std::string_view name)
{
    return name.size() > hostOrPathLength &&
           isWordInAnyCase(name.substr(0, hostOrPathLength), "host");
}

bool opensPathSection(std::string_view name)
{
    return name.size() > hostOrPathLength &&
           isWordInAnyCase(name.substr(0, hostOrPathLength), "path");
}

// The key under which PHP keeps a HOST or PATH section's entries: the name after "HOST" or
// "PATH" and an "=" there; a host in lower case, a path without the slashes that end it.
std::string hostOrPathKey(std::string_view name)
{
    std::string key(name.substr(hostOrPathLength));
    if (!key.empty() && key.front() == '=')
        key.erase(0, 1);
    if (opensHostSection(name)) {
        for (char& c : key)
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    } else {
        while (!key.empty() && key.back() == '/')
            key.pop_back();
    }
    return key;
}

std::string_view textOf(const vorl_value* value)
{
    return std::string_view(value->value.str.val, static_cast<size_t>(value->value.str.len));
}

class Loading
{
public:
    Loading(LoadedPhpIni& loaded, vorl_ini_parser_cb_t observer, void* argument)
        : loaded(loaded), observer(observer), argument(argument)
    {
    }

    static void apply(vorl_value* key, vorl_value* value, vorl_value* index, int kind,
                      void* loading)
    {
        static_cast<Loading*>(loading)->applyEvent(key, value, index, kind);
    }

private:
    void applyEvent(vorl_value* key, vorl_value* value, vorl_value* index, int kind)
    {
        const std::string_view name = textOf(key);
        if (kind == VORL_INI_PARSER_SECTION) {
            if (opensHostSection(name) || opensPathSection(name))
                beginHostOrPathSection(hostOrPathKey(name));
            return;
        }
        if (inHostOrPathArray) {
            applyToHostOrPathArray(key, value, kind);
            return;
        }
        if (kind == VORL_INI_PARSER_POP_ENTRY) {
            vorl_configuration_remove(name.data(), name.size());
        } else if (value && !hostOrPathSeen && isWordInAnyCase(name, "extension")) {
            loaded.extensions.emplace_back(textOf(value));
        } else if (value && !hostOrPathSeen && isWordInAnyCase(name, "zend_extension")) {
            loaded.engineExtensions.emplace_back(textOf(value));
        } else if (value) {
            vorl_configuration_store(name.data(), name.size(), value->value.str.val,
                                     static_cast<size_t>(value->value.str.len));
        }
        if (observer)
            observer(key, value, index, kind, argument);
    }

    // From a HOST or PATH section on, extension entries are kept like any other, and the entries
    // go to the array under the section's key; where a text holds that key, they go on to where
    // they went before.
    void beginHostOrPathSection(const std::string& key)
    {
        hostOrPathSeen = true;
        vorl_value text;
        if (vorl_get_configuration_directive(key.c_str(), static_cast<unsigned int>(key.size() + 1),
                                             &text) == 0)
            return;
        inHostOrPathArray = true;
        hostOrPathArray = key;
    }

    // An entry for the array of a HOST or PATH section: nothing changes in the table of texts,
    // and the observer sees "KEY[entry] = value".
    void applyToHostOrPathArray(vorl_value* key, vorl_value* value, int kind)
    {
        if (!observer || kind != VORL_INI_PARSER_ENTRY || !value)
            return;
        vorl_value section = *key;
        section.value.str.val = hostOrPathArray.data();
        section.value.str.len = static_cast<int32_t>(hostOrPathArray.size());
        observer(&section, value, key, VORL_INI_PARSER_POP_ENTRY, argument);
    }

    LoadedPhpIni& loaded;
    vorl_ini_parser_cb_t observer;
    void* argument;
    bool hostOrPathSeen = false;
    bool inHostOrPathArray = false;
    std::string hostOrPathArray;
};

} // namespace

bool loadPhpIni(const std::string& path, LoadedPhpIni& loaded, std::string& failure,
                vorl_ini_parser_cb_t observer, void* argument)
{
    try {
        const std::unique_ptr<FILE, int (*)(FILE*)> stream(openRegularFile(path.c_str(), failure),
                                                           fclose);
        std::string text;
        if (!stream || !readWholeStream(stream.get(), path.c_str(), text, failure))
            return false;
        Loading loading(loaded, observer, argument);
        parseReportingErrors(text, path.c_str(), Loading::apply, &loading);
        return true;
    } catch (const std::bad_alloc&) {
        failure = "cannot read " + path + ": " + strerror(ENOMEM);
        return false;
    }
}

} // namespace vorl_ini
