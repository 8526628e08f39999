#include "app/font_warm_up.h"

#include <system_error>

#include <fontconfig/fontconfig.h>

namespace wendrel {

// Fontconfig keeps one configuration for the process: the toolkit's own FcInit() later finds
// it loaded. A failure here leaves nothing loaded, and the toolkit then tries on its own.
FontWarmUp::FontWarmUp() {
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the toolkit reads the caches itself when it needs them.
    }
}

FontWarmUp::~FontWarmUp() {
    wait();
}

void FontWarmUp::wait() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

}  // namespace wendrel
