#pragma once

#include <string_view>

namespace wendrel::platform {

// Hands an address to the desktop to open.
class AddressOpener {
  public:
    virtual ~AddressOpener() = default;

    // Asks for the address to be opened and returns at once; a request that opens nothing is
    // not reported.
    virtual void open(std::u16string_view address) = 0;
};

// The desktop's own opener: runs xdg-open, found on PATH, with the address as its only
// argument (an argument vector, never a shell), detached and not waited for. Only an address
// is handed over: a text that begins with a scheme of two or more letters (letters, "+", "-"
// or ".") and ":" as it is, an absolute path ("/" or "\" first) as the file's path. Any
// other text ("<not found>", a relative text, a text beginning with "-", one holding a NUL)
// opens nothing and runs nothing.
class XdgAddressOpener : public AddressOpener {
  public:
    void open(std::u16string_view address) override;
};

}  // namespace wendrel::platform
