// The phpinfo table calls, text form: every row is one line of its columns joined by " => ".
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void php_info_print_table_start(void);
// num_cols texts follow.
void php_info_print_table_row(int num_cols, ...);
void php_info_print_table_end(void);

#ifdef __cplusplus
}
#endif
