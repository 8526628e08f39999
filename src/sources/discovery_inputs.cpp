#include "sources/discovery_inputs.h"

namespace wendrel {

void DiscoveryInputs::noteRead(std::u16string_view path) {
    m_inputs.push_back({std::u16string(path), true, platform::fileIdentity(path)});
}

void DiscoveryInputs::noteExists(std::u16string_view path) {
    m_inputs.push_back({std::u16string(path), false, platform::fileIdentity(path)});
}

bool DiscoveryInputs::unchanged() const {
    for (const Input& input : m_inputs) {
        const std::optional<platform::FileIdentity> now = platform::fileIdentity(input.path);
        if (now.has_value() != input.seen.has_value() ||
            (now && input.whole && *now != *input.seen) ||
            (now && now->isFolder != input.seen->isFolder)) {
            return false;
        }
    }
    return true;
}

}  // namespace wendrel
