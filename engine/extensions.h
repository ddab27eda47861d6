// Engine extensions: their version record and extension record, and the engine's list of loaded
// engine extensions, vorl_extensions, in which each gets its resource number.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define VORL_EXTENSION_API_NO 220090626
#define VORL_EXTENSION_BUILD_ID "API220090626,NTS"

typedef struct vorl_extension_version_info {
    int vorl_extension_api_no;
    const char* build_id;
} vorl_extension_version_info;

typedef struct vorl_extension vorl_extension;
typedef void (*vorl_extension_hook_t)(void* argument);

struct vorl_extension {
    const char* name;
    const char* version;
    const char* author;
    const char* URL;
    const char* copyright;

    int (*startup)(vorl_extension* extension);
    void (*shutdown)(vorl_extension* extension);
    void (*activate)(void);
    void (*deactivate)(void);
    void (*message_handler)(int message, void* argument);
    vorl_extension_hook_t op_array_handler;
    vorl_extension_hook_t statement_handler;
    vorl_extension_hook_t fcall_begin_handler;
    vorl_extension_hook_t fcall_end_handler;
    vorl_extension_hook_t op_array_ctor;
    vorl_extension_hook_t op_array_dtor;

    int (*api_no_check)(int api_no);
    int (*build_id_check)(const char* build_id);
    void* reserved[6];

    void* handle;
    int resource_number;
};

typedef struct vorl_extension_node {
    struct vorl_extension_node* next;
    vorl_extension extension;
} vorl_extension_node;

typedef struct vorl_extension_list {
    vorl_extension_node* head;
    vorl_extension_node* tail;
    int count;
} vorl_extension_list;

extern vorl_extension_list vorl_extensions;

// Host side: appends a copy of the record with the next resource number (0, 1, ...) and the
// library handle; returns the copy held in the list, or NULL when memory runs out.
vorl_extension* vorl_register_extension(const vorl_extension* extension, void* handle);

// Host side: the loaded engine extension of that name, or NULL when there is none (a record
// without a name matches none).
vorl_extension* vorl_get_extension(const char* name);

// Host side: runs the start-up hook of every loaded engine extension, in load order.
void vorl_startup_extensions(void);

#ifdef __cplusplus
}
#endif
