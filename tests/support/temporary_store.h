#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace wendrel::test {

// How long the tests let a call wait for a store that another program holds: the program's own
// wait, shortened, since each such test sits it out in full.
inline constexpr std::chrono::milliseconds kShortStoreWait{200};

// A registry of the test's own, and the settings variables starting and ending as a program's
// do. On Linux the store is looked up in XDG_CONFIG_HOME at each open, so while this lives every
// store is a fresh one inside the folder, and the variable is given back as it was at the end.
// On Windows both roots are redirected, for this process alone, to fresh keys of their own,
// which are removed at the end.
class TemporaryStore : public TempFolder {
  public:
    TemporaryStore();
    TemporaryStore(const TemporaryStore&) = delete;
    TemporaryStore& operator=(const TemporaryStore&) = delete;
    ~TemporaryStore();

  private:
#ifdef _WIN32
    std::wstring m_keyPath;
#else
    std::optional<std::string> m_earlier;
#endif
};

}  // namespace wendrel::test
