user_pref("browser.cache.disk_cache_size", 7680);
user_pref("browser.bookmark_location", "");
