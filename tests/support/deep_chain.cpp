/*
 * Shortens the chain from its top: the folder a thousand levels down is moved up to "rest", the
 * stump above it is removed, and "rest" becomes the new "d".
 */
#include "support/deep_chain.h"

#include <system_error>

namespace wendrel::test {

void removeDeepChain(const std::filesystem::path& root) {
    std::filesystem::path thousandDown = root;
    for (int level = 0; level < 1000; ++level) {
        thousandDown /= "d";
    }
    while (std::filesystem::exists(root / "d")) {
        std::error_code shorter;
        std::filesystem::rename(thousandDown, root / "rest", shorter);
        std::filesystem::remove_all(root / "d");
        // The rename fails once the chain has fewer than a thousand levels. The whole chain is
        // then already removed, and the loop ends because "d" is gone.
        if (!shorter) {
            std::filesystem::rename(root / "rest", root / "d");
        }
    }
}

}  // namespace wendrel::test
