// Any bytes as a sequence of registry operations on a real store in a scratch folder: every
// call must answer with a status, keep its handles straight, and leave a store that opens.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace {

using namespace wendrel::platform;

// One scratch configuration folder for the whole run; each input starts from an empty store.
const std::filesystem::path& scratch() {
    // The static makes this run once, on the first call. XDG_CONFIG_HOME has to be set before any
    // registry call, which holds because the entry point calls scratch() first.
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "wendrel-fuzz-XXXXXX").string();
        // mkdtemp writes the final name over the six X characters, so it needs a writable string.
        // The pointer it returns leads into pattern, and the path is copied from it before pattern
        // goes away.
        const char* made = mkdtemp(pattern.data());
        setenv("XDG_CONFIG_HOME", made ? made : "/nonexistent", 1);
        return std::filesystem::path(made ? made : "/nonexistent");
    }();
    return folder;
}

// Turns the input into bytes and short texts. Reading past the end gives 0 instead of failing, so
// a step cut short by the end of the input still has defined arguments.
class Input {
  public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool done() const { return m_at >= m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::string text() {
        std::string result;
        // The first byte modulo 24 is the length, 0 to 23: a byte of 30 asks for 6 characters.
        // Fewer come back if the input ends first.
        for (uint8_t length = byte() % 24; length > 0 && !done(); --length) {
            result.push_back(static_cast<char>(byte()));
        }
        return result;
    }

  private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::filesystem::remove_all(scratch() / "wendrel");
    Input input(data, size);
    // Two predefined roots, then two numbers that no call here has handed out. Opened keys are
    // appended, and closed ones stay in the list, so later steps can also use or close a handle
    // again.
    std::vector<HKEY> handles = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, 0, 12345};
    for (int step = 0; step < 64 && !input.done(); ++step) {
        const HKEY key = handles[input.byte() % handles.size()];
        const uint8_t operation = input.byte() % 6;
        const std::string name = input.text();
        HKEY opened = 0;
        switch (operation) {
            case 0:
                RegCreateKeyExA(key, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, 0x3F,
                                nullptr, &opened, nullptr);
                break;
            case 1:
                RegOpenKeyExA(key, name.c_str(), 0, input.byte() & 1 ? 0x3F : KEY_QUERY_VALUE,
                              &opened);
                break;
            case 2: {
                const std::string value = input.text();
                RegSetValueExA(key, name.c_str(), 0, input.byte() % 6,
                               reinterpret_cast<const BYTE*>(value.data()),
                               static_cast<DWORD>(value.size()));
                break;
            }
            case 3: {
                BYTE buffer[16];
                DWORD type = 0;
                // The modulus keeps the stated length between 0 and 16, so it never exceeds the
                // buffer; lengths below 16 exercise values that do not fit.
                DWORD length = input.byte() % 17;
                RegQueryValueExA(key, name.c_str(), nullptr, &type,
                                 input.byte() & 1 ? buffer : nullptr, &length);
                break;
            }
            case 4:
                input.byte() & 1 ? RegDeleteValueA(key, name.c_str())
                                 : RegDeleteKeyA(key, name.c_str());
                break;
            default:
                RegCloseKey(key);
                break;
        }
        if (opened != 0) {
            handles.push_back(opened);
        }
    }
    for (const HKEY handle : handles) {
        RegCloseKey(handle);
    }
    HKEY check = 0;
    // With the handles closed, opening or creating a key must still succeed whatever the steps
    // did.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wendrel", 0, nullptr, 0, 0x3F, nullptr,
                        &check, nullptr) != ERROR_SUCCESS) {
        __builtin_trap();
    }
    RegCloseKey(check);
    return 0;
}
