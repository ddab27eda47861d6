// The ini parser's entry point: the file's whole text, then the grammar over it; every failure,
// running out of memory included, is reported and ends in -1: no C++ exception leaves it.
#include "engine/ini_parser.h"

#include "engine/errors.h"
#include "engine/ini_grammar.h"
#include "engine/ini_source.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace
{

// The handle's stream, opened when the handle holds only a path; nullptr with the reason when it
// cannot be.
FILE* streamOf(vorl_file_handle* file, std::string& failure)
{
    if (file->type == VORL_HANDLE_FP && file->handle.fp)
        return file->handle.fp;
    if (file->type == VORL_HANDLE_FILENAME && file->filename)
        return vorl_ini::openRegularFile(file->filename, failure);
    failure = "no file to read";
    return nullptr;
}

int parse(vorl_file_handle* file, const char* name, vorl_ini_parser_cb_t callback, void* argument)
{
    std::string failure;
    const std::unique_ptr<FILE, int (*)(FILE*)> stream(streamOf(file, failure), fclose);
    file->handle.fp = nullptr;
    std::string text;
    if (!stream || !vorl_ini::readWholeStream(stream.get(), name, text, failure)) {
        vorl_error(E_WARNING, "%s", failure.c_str());
        return -1;
    }
    return vorl_ini::parseReportingErrors(text, name, callback, argument) ? 0 : -1;
}

} // namespace

extern "C" int vorl_parse_ini_file(vorl_file_handle* file, int, int, vorl_ini_parser_cb_t callback,
                                   void* argument)
{
    const char* name = file->filename ? file->filename : "Unknown";
    try {
        return parse(file, name, callback, argument);
    } catch (const std::bad_alloc&) {
        vorl_error(E_WARNING, "cannot read %s: %s", name, strerror(ENOMEM));
        return -1;
    } catch (const std::exception& failure) {
        vorl_error(E_WARNING, "cannot read %s: %s", name, failure.what());
        return -1;
    } catch (...) {
        vorl_error(E_WARNING, "cannot read %s", name);
        return -1;
    }
}
