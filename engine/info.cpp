// The phpinfo table in text form on standard output.
#include "engine/info.h"

#include <cstdarg>
#include <cstdio>

extern "C" {

void php_info_print_table_start(void) {}

void php_info_print_table_row(int num_cols, ...)
{
    va_list columns;
    va_start(columns, num_cols);
    for (int column = 0; column < num_cols; ++column) {
        const char* text = va_arg(columns, const char*);
        fprintf(stdout, "%s%s", column ? " => " : "", text ? text : "");
    }
    va_end(columns);
    fputc('\n', stdout);
    fflush(stdout);
}

void php_info_print_table_end(void) {}

} // extern "C"
