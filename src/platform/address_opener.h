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
// The Windows shell's opener: ShellExecuteW with the verb "open" and the show command for a
// normal window, owned by the given window (an HWND; null before the window exists), not
// waited for. The same texts count as addresses as on Linux: a text that begins with a scheme
// of two or more letters (letters, "+", "-" or ".") and ":" as it is, and a drive-letter or UNC
// path ("C:\...", "\\server\share\...") as the file's path. Any other text ("<not found>", a
// relative name such as "notepad", which the shell would look for in the current folder and on
// the search path, a device name, one holding a NUL) opens nothing and runs nothing.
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
#endif

}  // namespace wendrel::platform
