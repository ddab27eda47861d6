// Module records and their lifecycle: the engine starts a module record (giving it a module
// number), shuts started modules down, ends requests and prints their phpinfo sections.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VORL_MODULE_API_NO 20090626
#define VORL_MODULE_BUILD_ID "API20090626,NTS"

// Module types.
#define VORL_MODULE_PERSISTENT 1
#define VORL_MODULE_TEMPORARY 2

typedef struct vorl_ini_entry vorl_ini_entry;
typedef struct vorl_value vorl_value;

typedef void (*vorl_function_handler_t)(int num_args, vorl_value* return_value);

typedef struct vorl_arg_info vorl_arg_info;

// One script function; a table ends with an all-zero entry.
typedef struct vorl_function_entry {
    const char* fname;
    vorl_function_handler_t handler;
    const vorl_arg_info* arg_info;
    unsigned int num_args;
    unsigned int flags;
} vorl_function_entry;

typedef struct vorl_module_dep {
    const char* name;
    const char* rel;
    const char* version;
    unsigned char type;
} vorl_module_dep;

typedef struct vorl_module_entry vorl_module_entry;

struct vorl_module_entry {
    unsigned short size;
    unsigned int vorl_api;
    unsigned char vorl_debug;
    unsigned char vorl_zts;
    const vorl_ini_entry* ini_entry;
    const vorl_module_dep* deps;
    const char* name;
    const vorl_function_entry* functions;
    int (*module_startup_func)(int type, int module_number);
    int (*module_shutdown_func)(int type, int module_number);
    int (*request_startup_func)(int type, int module_number);
    int (*request_shutdown_func)(int type, int module_number);
    void (*info_func)(vorl_module_entry* module);
    const char* version;
    size_t globals_size;
    void* globals_ptr;
    void (*globals_ctor)(void* globals);
    void (*globals_dtor)(void* globals);
    int (*post_deactivate_func)(void);
    int module_started;
    unsigned char type;
    void* handle;
    int module_number;
    const char* build_id;
};

// Gives the record the next module number (1, 2, ...) and calls its start-up hook with it.
// -1 when a record of the same name was started already, or when the hook fails.
int vorl_startup_module(vorl_module_entry* module);

// Calls the request-shutdown hook of every started module.
void vorl_deactivate_modules(void);

// Calls the shutdown hook of every started module, the last started first, and forgets them.
void vorl_shutdown_modules(void);

// Calls the phpinfo hook of every started module that has one.
void vorl_print_module_info(void);

#ifdef __cplusplus
}
#endif
