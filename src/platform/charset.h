#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace wendrel::platform {

// Decodes bytes in a charset that a file declares by name ("UTF-8", "ISO-8859-1",
// "windows-1251", "utf8", ...; letter case, "-", "_" and blanks aside). On Linux the name is
// looked up among ICU's converters and their aliases; on Windows, which has no ICU, among the
// IANA names of the code pages the system converts. Each byte sequence the charset does not
// define becomes U+FFFD.
class CharsetDecoder {
  public:
    // The decoder for the named charset; an empty optional when the system knows no such
    // charset, or it is not one in which every ASCII byte stands for itself (the readers find
    // their delimiters as ASCII bytes).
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
