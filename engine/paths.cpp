// expand_filepath: the absolute form of a path, resolved by text (no file system look-ups
// other than the working directory).
#include "engine/paths.h"

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// "/" followed by the components with ".", ".." and empty ones resolved.
std::string normalised(const std::string& path)
{
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string component = path.substr(start, end - start);
        if (component == "..") {
            if (!components.empty())
                components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(component);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& component : components)
        result += "/" + component;
    return result.empty() ? "/" : result;
}

// The absolute, normalised form of path into real_path; throws std::bad_alloc when memory runs
// out.
char* expanded(const char* path, char* real_path)
{
    std::string absolute = path;
    if (path[0] != '/') {
        char directory[VORL_MAXPATHLEN];
        if (!getcwd(directory, sizeof directory))
            return nullptr;
        absolute = std::string(directory) + "/" + path;
    }
    const std::string result = normalised(absolute);
    if (result.size() >= VORL_MAXPATHLEN)
        return nullptr;
    memcpy(real_path, result.c_str(), result.size() + 1);
    return real_path;
}

} // namespace

extern "C" char* expand_filepath(const char* path, char* real_path)
{
    if (!path || !*path || !real_path)
        return nullptr;
    try {
        return expanded(path, real_path);
    } catch (...) {
        return nullptr;
    }
}
