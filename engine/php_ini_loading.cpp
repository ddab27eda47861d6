// Loading php.ini and -d definitions: the whole text first, then its events applied as PHP applies
// them.
#include "engine/php_ini_loading.h"

#include "engine/command_line_definitions.h"
#include "engine/configuration.h"
#include "engine/ini_grammar.h"
#include "engine/ini_lexical.h"
#include "engine/ini_source.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

namespace vorl_ini
{

namespace
{

constexpr size_t hostOrPathLength = 4;

enum class SpecialSection { None, Host, Path };

SpecialSection specialSectionNamed(std::string_view name)
{
    const std::string_view start = name.substr(0, hostOrPathLength);
    if (isWordInAnyCase(start, "host"))
        return SpecialSection::Host;
    if (isWordInAnyCase(start, "path"))
        return SpecialSection::Path;
    return SpecialSection::None;
}

// The key under which PHP keeps the entries of a HOST or PATH section: the rest of its name
// without the "/" and "\" that end it and the "=", blanks and tabs that begin it; a host in lower
// case. None when the rest is empty.
std::optional<std::string> sectionKey(std::string_view name, SpecialSection special)
{
    std::string key(name.substr(hostOrPathLength));
    if (key.empty())
        return std::nullopt;
    if (special == SpecialSection::Host) {
        for (char& c : key)
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const size_t end = key.find_last_not_of("/\\");
    key.erase(end == std::string::npos ? 0 : end + 1);
    key.erase(0, key.find_first_not_of("= \t"));
    return key;
}

std::string_view textOf(const vorl_value* value)
{
    return std::string_view(value->value.str.val, static_cast<size_t>(value->value.str.len));
}

bool holdsText(const std::string& key)
{
    vorl_value text;
    return vorl_get_configuration_directive(key.c_str(), static_cast<unsigned int>(key.size() + 1),
                                            &text) == 0;
}

// The events of one text applied to the php.ini table.
class Loading
{
public:
    Loading(LoadedPhpIni& loaded, const PhpIniObserver& observer)
        : loaded(loaded), observer(observer)
    {
    }

    static void apply(vorl_value* key, vorl_value* value, vorl_value* index, int kind,
                      void* loading)
    {
        static_cast<Loading*>(loading)->applyEvent(kind, textOf(key), value, index);
    }

private:
    void applyEvent(int kind, std::string_view key, const vorl_value* value,
                    const vorl_value* index)
    {
        if (kind == VORL_INI_PARSER_SECTION) {
            beginSection(key);
            return;
        }
        // A key alone, with no value, changes nothing.
        if (!value)
            return;
        AppliedEntry entry{AppliedEntry::Kind::Text,
                           sectionArray ? &*sectionArray : nullptr,
                           key,
                           {},
                           textOf(value)};
        if (kind == VORL_INI_PARSER_POP_ENTRY) {
            entry.kind = AppliedEntry::Kind::Element;
            entry.index = textOf(index);
            if (!sectionArray)
                vorl_configuration_remove(key.data(), key.size());
        } else if (!inSpecialSection && isWordInAnyCase(key, "extension")) {
            loaded.extensions.emplace_back(entry.value);
            return;
        } else if (!inSpecialSection && isWordInAnyCase(key, "zend_extension")) {
            loaded.engineExtensions.emplace_back(entry.value);
            return;
        } else if (!sectionArray) {
            vorl_configuration_store(key.data(), key.size(), entry.value.data(),
                                     entry.value.size());
        }
        if (observer)
            observer(entry);
    }

    // A HOST or PATH section turns extension loading off and, unless its key is empty or holds a
    // text, sends the entries to the array under its key; an ordinary section turns extension
    // loading back on and leaves the entries going where they went.
    void beginSection(std::string_view name)
    {
        const SpecialSection special = specialSectionNamed(name);
        inSpecialSection = special != SpecialSection::None;
        if (!inSpecialSection)
            return;
        std::optional<std::string> key = sectionKey(name, special);
        if (!key || holdsText(*key))
            return;
        sectionArray = std::move(key);
        if (observer)
            observer({AppliedEntry::Kind::SectionArray, nullptr, *sectionArray, {}, {}});
    }

    LoadedPhpIni& loaded;
    const PhpIniObserver& observer;
    bool inSpecialSection = false;
    std::optional<std::string> sectionArray; // the key of the array that takes the entries
};

// Why the text of that name could not be read, by the exception being handled: memory ran out,
// or the parse failed.
std::string readingFailure(const std::string& name)
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "cannot read " + name + ": " + strerror(ENOMEM);
    } catch (const std::exception& failure) {
        return "cannot read " + name + ": " + failure.what();
    }
}

} // namespace

bool loadPhpIni(const std::string& path, LoadedPhpIni& loaded, std::string& failure,
                const PhpIniObserver& observer)
{
    try {
        const std::unique_ptr<FILE, int (*)(FILE*)> stream(openRegularFile(path.c_str(), failure),
                                                           fclose);
        std::string text;
        if (!stream || !readWholeStream(stream.get(), path.c_str(), text, failure))
            return false;
        Loading loading(loaded, observer);
        parseReportingErrors(text, path.c_str(), Loading::apply, &loading);
        return true;
    } catch (const std::exception&) {
        failure = readingFailure(path);
        return false;
    }
}

bool loadDefinitions(const std::vector<std::string>& definitions, LoadedPhpIni& loaded,
                     std::string& failure, const PhpIniObserver& observer)
{
    try {
        Loading loading(loaded, observer);
        parseReportingErrors(definitionsAsIniText(definitions), "Unknown", Loading::apply, &loading,
                             definitionsFirstLine);
        return true;
    } catch (const std::exception&) {
        failure = readingFailure("the -d definitions");
        return false;
    }
}

} // namespace vorl_ini
