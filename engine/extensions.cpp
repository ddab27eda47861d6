// The list of loaded engine extensions; records are copied into it and numbered in load order.
#include "engine/extensions.h"

#include <cstring>
#include <new>

extern "C" {

vorl_extension_list vorl_extensions = {nullptr, nullptr, 0};

vorl_extension* vorl_register_extension(const vorl_extension* extension, void* handle)
{
    // The allocation does not throw, so a failure returns before the count changes.
    auto* node = new (std::nothrow) vorl_extension_node{nullptr, *extension};
    if (!node)
        return nullptr;
    node->extension.handle = handle;
    // The resource number is the count before the increment: the first extension gets 0, the next
    // 1.
    node->extension.resource_number = vorl_extensions.count++;
    // Appending at the tail keeps the list in load order.
    if (vorl_extensions.tail)
        vorl_extensions.tail->next = node;
    else
        vorl_extensions.head = node;
    vorl_extensions.tail = node;
    return &node->extension;
}

vorl_extension* vorl_get_extension(const char* name)
{
    // The first match in load order wins; a NULL name matches nothing.
    for (vorl_extension_node* node = vorl_extensions.head; node; node = node->next)
        if (name && node->extension.name && strcmp(node->extension.name, name) == 0)
            return &node->extension;
    return nullptr;
}

void vorl_startup_extensions(void)
{
    // A start-up hook's return value is ignored, and later extensions still start.
    for (vorl_extension_node* node = vorl_extensions.head; node; node = node->next)
        if (node->extension.startup)
            node->extension.startup(&node->extension);
}

} // extern "C"
