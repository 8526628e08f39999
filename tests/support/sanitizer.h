#pragma once

namespace wendrel::test {

// Whether the tests run under AddressSanitizer, where memory costs more and an allocation that
// fails ends the process.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedMemory = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedMemory = true;
#else
inline constexpr bool kSanitizedMemory = false;
#endif
#else
inline constexpr bool kSanitizedMemory = false;
#endif

}  // namespace wendrel::test
