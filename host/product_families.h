// The directive families of the product family's engine extensions, built into the
// configuration layer (its only user): the key prefixes that it takes from the extra ini files,
// and the directives of other products that may change on a reload.
#pragma once

#include <iterator>

namespace
{

constexpr const char* config_key_prefixes[] = {
    "vorl_", "vorl.", "pellonic.", "pellonic_", "strovane.", "strovane_",
};

constexpr const char* reload_allowed_directives[] = {
    // Pellonic: the page cache.
    "pellonic.enabled",
    "pellonic.cache_size",
    "pellonic.cache_ttl",
    "pellonic.cache_dir",
    "pellonic.max_entry_size",
    "pellonic.min_entry_size",
    "pellonic.compress",
    "pellonic.compress_level",
    "pellonic.exclude_urls",
    "pellonic.include_urls",
    "pellonic.vary_on_cookie",
    "pellonic.vary_on_header",
    "pellonic.purge_interval",
    "pellonic.stats_enabled",
    "pellonic.stats_interval",
    "pellonic.log_level",
    "pellonic.log_file",
    "pellonic.debug",
    "pellonic_cache.lock_timeout",
    "pellonic_cache.shm_segments",
    "pellonic_cache.shm_size",
    "pellonic_cache.gc_probability",
    "pellonic_cache.gc_divisor",
    "pellonic_monitor.enabled",
    "pellonic_monitor.sample_rate",
    "pellonic_monitor.slow_threshold",
    "pellonic_monitor.report_url",
    "pellonic_monitor.report_interval",
    // Strovane: the request accelerator and its guard.
    "strovane.enabled",
    "strovane.mode",
    "strovane.memory_limit",
    "strovane.max_files",
    "strovane.revalidate_freq",
    "strovane.validate_timestamps",
    "strovane.blacklist_file",
    "strovane.whitelist_file",
    "strovane.optimization_level",
    "strovane.preload_dir",
    "strovane.error_log",
    "strovane.log_level",
    "strovane.debug",
    "strovane.protect_memory",
    "strovane.file_update_protection",
    "strovane.force_restart_timeout",
    "strovane.consistency_checks",
    "strovane.inherited_hack",
    "strovane_guard.enabled",
    "strovane_guard.max_request_time",
    "strovane_guard.max_memory",
    "strovane_guard.block_functions",
    "strovane_guard.allow_functions",
    "strovane_guard.log_violations",
    "strovane_guard.action",
    "strovane_guard.notify_address",
    "strovane_sessions.save_path",
    "strovane_sessions.lifetime",
    "strovane_sessions.cookie_name",
    "strovane_sessions.secure",
    // Other Vorl engine extensions.
    "vorl_agent.enabled",
    "vorl_agent.server_url",
    "vorl_agent.poll_interval",
    "vorl_agent.timeout",
    "vorl_agent.log_verbosity_level",
    "vorl_agent.proxy",
    "vorl_agent.retry_count",
    "vorl_license.check_interval",
    "vorl_license.grace_period",
    "vorl_license.log_verbosity_level",
    "vorl_stats.enabled",
    "vorl_stats.flush_interval",
    "vorl_stats.max_records",
    "vorl_stats.log_verbosity_level",
    "vorl_loader.enabled",
    "vorl_loader.allow_unsigned",
    "vorl_loader.cache_dir",
    "vorl_loader.log_verbosity_level",
};

static_assert(std::size(reload_allowed_directives) == 76,
              "the reload allow-list holds 76 directives");

} // namespace
