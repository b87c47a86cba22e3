# Adds the compressor class to the LV2 plug-in description written by the
# framework's manifest generator.
if (NOT EXISTS "${TTL}")
    message (FATAL_ERROR "no ${TTL}")
endif()
file (READ "${TTL}" text)
if (NOT text MATCHES "lv2:CompressorPlugin")
    string (REPLACE "\ta lv2:Plugin ;" "\ta lv2:Plugin , lv2:CompressorPlugin ;" text "${text}")
    file (WRITE "${TTL}" "${text}")
endif()
