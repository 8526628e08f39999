#include "support/temporary_store.h"

#include "settings/settings_variables.h"
#include "support/test_settings.h"
#include "window/program_settings.h"

#ifdef _WIN32
#include <windows.h>

#include <random>
#else
#include <cstdlib>
#endif

namespace wendrel::test {

namespace {

// A fresh store starts from settings that nothing has loaded yet: the program's and the tests'.
void resetSettings() {
    modMain = SettingsVariables{};
    testSettings = SettingsVariables{};
}

}  // namespace

#ifdef _WIN32

namespace {

constexpr const wchar_t* kTestsKey = L"Software\\Wendrel tests";

// Opens the key below the real current user's root, creating it.
HKEY createBelowCurrentUser(const std::wstring& path) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    return key;
}

}  // namespace

TemporaryStore::TemporaryStore() {
    std::random_device seed;
    m_keyPath = std::wstring(kTestsKey) + L"\\" + std::to_wstring(seed());
    const HKEY currentUser = createBelowCurrentUser(m_keyPath + L"\\HKCU");
    const HKEY localMachine = createBelowCurrentUser(m_keyPath + L"\\HKLM");
    RegOverridePredefKey(HKEY_CURRENT_USER, currentUser);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, localMachine);
    RegCloseKey(currentUser);
    RegCloseKey(localMachine);
    resetSettings();
}

TemporaryStore::~TemporaryStore() {
    resetSettings();
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegDeleteTreeW(HKEY_CURRENT_USER, m_keyPath.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, kTestsKey);  // only once the last test's key is gone
}

#else

TemporaryStore::TemporaryStore() {
    if (const char* earlier = std::getenv("XDG_CONFIG_HOME")) {
        m_earlier = earlier;
    }
    ::setenv("XDG_CONFIG_HOME", path().c_str(), 1);
    resetSettings();
}

TemporaryStore::~TemporaryStore() {
    resetSettings();
    if (m_earlier) {
        ::setenv("XDG_CONFIG_HOME", m_earlier->c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

#endif

}  // namespace wendrel::test
