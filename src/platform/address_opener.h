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

#ifdef _WIN32
// The Windows shell's opener (ShellExecuteW "open", not waited for). Only an address opens: a
// scheme of two or more letters and ":", or a drive-letter or UNC path; a relative name such as
// "notepad", which the shell would look up on the search path, opens nothing.
class ShellAddressOpener : public AddressOpener {
  public:
    explicit ShellAddressOpener(void* ownerWindow = nullptr) : m_ownerWindow(ownerWindow) {}

    // The window that owns what the shell shows while it opens an address (an HWND).
    void setOwnerWindow(void* window) { m_ownerWindow = window; }

    void open(std::u16string_view address) override;

  private:
    void* m_ownerWindow;
};
#else
// The desktop's opener: xdg-open with the address as its only argument (no shell), detached.
// Only a scheme of two or more letters and ":", or an absolute path, is handed over; any other
// text (one beginning with "-" included) opens nothing.
class XdgAddressOpener : public AddressOpener {
  public:
    void open(std::u16string_view address) override;
};
#endif

}  // namespace wendrel::platform
