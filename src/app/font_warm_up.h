#pragma once

#include <thread>

namespace wendrel {

// Fontconfig reads its configuration and font caches the first time a control measures its
// text, a few milliseconds of the start. Begun on a thread of its own as soon as the toolkit has
// opened the display, that reading runs while the program claims its name on the session bus.
class FontWarmUp {
  public:
    FontWarmUp();
    // Waits for the reading to end.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits for the reading to end; the first control is built after this.
    void wait();

  private:
    std::thread m_thread;
};

}  // namespace wendrel
