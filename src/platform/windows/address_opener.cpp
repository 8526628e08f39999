#include "platform/address_opener.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <optional>

#include "platform/address_scheme.h"
#include "platform/native_path.h"

namespace wendrel::platform {

namespace {

// What the shell is given: the address itself when it begins with a scheme, the file's path
// when it is a drive-letter or UNC path. A relative text would make the shell look for a
// program of that name in the current folder and on the search path, so it opens nothing; so
// does a text holding a NUL, which the shell would read only up to the NUL.
std::optional<std::wstring> shellArgument(std::u16string_view address) {
    if (address.find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    if (beginsWithScheme(address)) {
        return std::wstring(address.begin(), address.end());
    }
    return nativePath(address);
}

// The shell may hand an address to an extension that needs COM on the calling thread.
class ComForThisCall {
  public:
    ComForThisCall()
        : m_initialized(SUCCEEDED(
              CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ComForThisCall(const ComForThisCall&) = delete;
    ComForThisCall& operator=(const ComForThisCall&) = delete;
    ~ComForThisCall() {
        if (m_initialized) {
            CoUninitialize();
        }
    }

  private:
    bool m_initialized;
};

}  // namespace

void ShellAddressOpener::open(std::u16string_view address) {
    const std::optional<std::wstring> argument = shellArgument(address);
    if (!argument) {
        return;
    }
    const ComForThisCall com;
    ShellExecuteW(static_cast<HWND>(m_ownerWindow), L"open", argument->c_str(), L"", L"",
                  SW_SHOWNORMAL);
}

}  // namespace wendrel::platform
