// The engine's value record: what the ini parser delivers and what the php.ini and product
// configuration tables store. Only the string form is used by the engine's services.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Type tags of a value record.
#define VORL_IS_NULL 0
#define VORL_IS_LONG 1
#define VORL_IS_STRING 6

typedef struct vorl_value {
    union {
        long lval;
        struct {
            char* val;
            int32_t len;
        } str;
    } value;
    uint32_t refcount;
    unsigned char type;
    unsigned char is_ref;
} vorl_value;

#ifdef __cplusplus
}
#endif
