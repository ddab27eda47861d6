// vorl_error: formats the message and writes "Level: message" on standard error, or hands the
// level and message to the hook that a host or a test installed.
#include "engine/errors.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace
{

vorl_error_hook_t errorHook = nullptr;

std::string format(const char* format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    const int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

} // namespace

extern "C" {

const char* vorl_error_level_name(int type)
{
    switch (type) {
    case E_ERROR:
        return "Error";
    case E_WARNING:
        return "Warning";
    case E_PARSE:
        return "Parse error";
    case E_NOTICE:
        return "Notice";
    case E_CORE_ERROR:
        return "Core error";
    case E_CORE_WARNING:
        return "Core warning";
    default:
        return "Unknown error";
    }
}

void vorl_error(int type, const char* format_text, ...)
{
    va_list args;
    va_start(args, format_text);
    std::string message;
    bool formatted = true;
    try {
        message = format(format_text, args);
    } catch (...) {
        formatted = false;
    }
    va_end(args);
    // When the message cannot be made (memory runs out), its format says what went wrong.
    const char* text = formatted ? message.c_str() : format_text;
    if (errorHook) {
        errorHook(type, text);
        return;
    }
    fprintf(stderr, "%s: %s\n", vorl_error_level_name(type), text);
    fflush(stderr);
}

vorl_error_hook_t vorl_set_error_hook(vorl_error_hook_t hook)
{
    vorl_error_hook_t previous = errorHook;
    errorHook = hook;
    return previous;
}

} // extern "C"
