#include "sources/known_profiles.h"

#include <utility>

#include "sources/profile_discovery.h"

namespace wendrel {

KnownProfiles::KnownProfiles(BrowserFolders folders) : m_folders(std::move(folders)) {}

std::shared_ptr<const FoundProfiles> KnownProfiles::current() {
    const std::lock_guard<std::mutex> held(m_lock);
    if (!m_found || !m_inputs.unchanged()) {
        DiscoveryInputs inputs;
        m_found = std::make_shared<const FoundProfiles>(findProfiles(m_folders, inputs));
        m_inputs = std::move(inputs);
    }
    return m_found;
}

}  // namespace wendrel
