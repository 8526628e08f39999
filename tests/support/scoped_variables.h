#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace wendrel::test {

// Environment variables set or unset for the life of the object, then restored.
class ScopedVariables {
  public:
    ScopedVariables() = default;
    ScopedVariables(const ScopedVariables&) = delete;
    ScopedVariables& operator=(const ScopedVariables&) = delete;
    ~ScopedVariables() {
        for (const auto& [name, earlier] : m_earlier) {
            apply(name, earlier);
        }
    }

    void set(const std::string& name, const std::optional<std::string>& value) {
        if (!m_earlier.contains(name)) {
            const char* earlier = std::getenv(name.c_str());
            m_earlier[name] = earlier ? std::optional<std::string>(earlier) : std::nullopt;
        }
        apply(name, value);
    }

  private:
    static void apply(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

    std::map<std::string, std::optional<std::string>> m_earlier;
};

}  // namespace wendrel::test
