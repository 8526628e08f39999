#pragma once

#include <cstdint>

namespace wendrel {

// Every setting holds one of these small codes; they are stored in the registry as they are.
inline constexpr int16_t OPT_RESET = -1;
inline constexpr int16_t OPT_BY_NAME = 0;
inline constexpr int16_t OPT_BY_URL = 1;
inline constexpr int16_t OPT_BY_BOTH = 2;
inline constexpr int16_t OPT_AS_SEARCHED = 3;
inline constexpr int16_t OPT_NOTHING = 4;
inline constexpr int16_t OPT_MINIMIZE = 5;
inline constexpr int16_t OPT_QUIT = 6;
inline constexpr int16_t OPT_TRAY = 7;
inline constexpr int16_t OPT_DEBUG = 8;
inline constexpr int16_t LOG_FAIL = 9;
inline constexpr int16_t LOG_INFO = 10;
inline constexpr int16_t LOG_BEGIN = 11;
inline constexpr int16_t LOG_END = 12;
inline constexpr int16_t OPT_YES = 13;
inline constexpr int16_t OPT_NO = 14;

// Whether a search with this SearchMode looks at the names, or at the addresses.
inline constexpr bool searchesNames(int16_t searchMode) {
    return searchMode == OPT_BY_NAME || searchMode == OPT_BY_BOTH;
}
inline constexpr bool searchesAddresses(int16_t searchMode) {
    return searchMode == OPT_BY_URL || searchMode == OPT_BY_BOTH;
}

}  // namespace wendrel
