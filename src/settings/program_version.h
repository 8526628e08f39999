#pragma once

#include <string>

namespace wendrel {

inline constexpr int kVersionMajor = 4;
inline constexpr int kVersionMinor = 2;

// The version as the caption and the log write it: "4.2".
inline std::u16string versionText() {
    const std::string text = std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor);
    return std::u16string(text.begin(), text.end());
}

}  // namespace wendrel
