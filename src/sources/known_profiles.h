#pragma once

#include <memory>
#include <mutex>

#include "sources/browser_discovery.h"
#include "sources/browser_profile.h"
#include "sources/discovery_inputs.h"

namespace wendrel {

// The browsers' profiles as last found below the folders, found again only when a file or
// folder that finding relied on has changed: a search asks at every run at the cost of a look
// at each of those paths, not a new discovery. Any thread may ask, one at a time (a lock keeps
// them apart); the profiles given are never changed afterwards and stay valid while held, so a
// search keeps what it was given even when another thread's question finds them anew.
class KnownProfiles {
  public:
    explicit KnownProfiles(BrowserFolders folders);

    // The profiles found, discovered at the first question and whenever what the last
    // discovery looked at has changed since.
    std::shared_ptr<const FoundProfiles> current();

  private:
    const BrowserFolders m_folders;
    std::mutex m_lock;
    std::shared_ptr<const FoundProfiles> m_found;
    DiscoveryInputs m_inputs;
};

}  // namespace wendrel
