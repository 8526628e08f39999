#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_identity.h"

namespace wendrel {

// What a discovery of the browsers' profiles looked at, so that a later look tells cheaply
// whether it would find the same: the files it read (profiles.ini, "Local State"), compared by
// identity, size and times, and the folders and files whose being there it relied on, compared
// by whether they are there. Asking costs one look at the file system for each path.
class DiscoveryInputs {
  public:
    // A file read whole: a change of its identity, size or times counts.
    void noteRead(std::u16string_view path);
    // A path whose being there counts; a store file is written all the time and its times are
    // left out.
    void noteExists(std::u16string_view path);

    // Whether every path looked at is as it was noted.
    bool unchanged() const;

  private:
    struct Input {
        std::u16string path;
        bool whole = false;
        std::optional<platform::FileIdentity> seen;
    };

    std::vector<Input> m_inputs;
};

}  // namespace wendrel
