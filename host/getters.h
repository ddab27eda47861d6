// Getters of the product's directory and identity directives (vorl.*), looked up through the
// configuration layer: the extra ini files first, then php.ini. Texts belong to the tables that
// hold them; the caller neither frees nor changes them.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// NULL when the directive is set nowhere.
const char* vorl_get_user_name(void);
const char* vorl_get_data_dir(void);
const char* vorl_get_conf_dir(void);
const char* vorl_get_temp_dir(void);
const char* vorl_get_install_dir(void);
const char* vorl_get_logs_dir(void);
const char* vorl_get_pid_dir(void);

// Decimal numbers; when set nowhere: 0, -1, and the web server's user id.
int vorl_get_node_id(void);
int vorl_get_httpd_uid(void);
int vorl_get_httpd_gid(void);

#ifdef __cplusplus
}
#endif
