#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace wendrel::platform {

// Decodes bytes in a charset a file names ("UTF-8", "windows-1251", ...): ICU's converters on
// Linux, the system's code pages on Windows. An undefined sequence becomes U+FFFD.
class CharsetDecoder {
  public:
    // The decoder for the charset; empty when unknown, or when ASCII bytes do not stand for
    // themselves in it (the readers find their delimiters as ASCII bytes).
    static std::optional<CharsetDecoder> named(std::string_view name);

    CharsetDecoder(CharsetDecoder&&) noexcept;
    CharsetDecoder& operator=(CharsetDecoder&&) noexcept;
    ~CharsetDecoder();

    // True when the charset decodes as the system code page does, so that the system's own
    // reading of the file gives the same text.
    bool isSystemCodePage() const;

    // The bytes, a whole number of characters, as text.
    std::u16string decode(std::string_view bytes) const;

  private:
    struct State;
    explicit CharsetDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

}  // namespace wendrel::platform
