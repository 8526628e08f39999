#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "settings/settings_variables.h"
#include "support/temp_folder.h"

namespace wendrel::test {

// A configuration folder of the test's own: the registry store is looked up in
// XDG_CONFIG_HOME at each open, so while this lives every store is a fresh one inside it. The
// variable is given back as it was at the end, and the settings variables start and end as a
// program's do.
class TemporaryStore : public TempFolder {
  public:
    TemporaryStore() {
        if (const char* earlier = std::getenv("XDG_CONFIG_HOME")) {
            m_earlier = earlier;
        }
        ::setenv("XDG_CONFIG_HOME", path().c_str(), 1);
        modMain = SettingsVariables{};
    }
    ~TemporaryStore() {
        modMain = SettingsVariables{};
        if (m_earlier) {
            ::setenv("XDG_CONFIG_HOME", m_earlier->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }

  private:
    std::optional<std::string> m_earlier;
};

}  // namespace wendrel::test
