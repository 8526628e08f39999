#include "platform/address_opener.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/temp_folder.h"

namespace wendrel {
namespace {

namespace fs = std::filesystem;
using test::toProgramPath;

// A command script that records, one line each, the first argument of every run in brackets,
// and the shell's handler of the scheme "wendrel-test:" that runs it with the address. The
// registration lives in the classes root of the test's own Wine prefix and is removed after.
class RecordingHandler {
  public:
    RecordingHandler() {
        m_script = m_folder.write("record.cmd", "@echo [%~1]>>\"" + record().string() + "\"\r\n");
        const std::wstring command = L"\"" + m_script.wstring() + L"\" \"%1\"";
        HKEY scheme = nullptr;
        RegCreateKeyExW(HKEY_CLASSES_ROOT, kScheme, 0, nullptr, 0, KEY_WRITE, nullptr, &scheme,
                        nullptr);
        RegSetValueExW(scheme, L"URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""),
                       sizeof(wchar_t));
        RegCloseKey(scheme);
        RegSetKeyValueW(HKEY_CLASSES_ROOT, L"wendrel-test\\shell\\open\\command", nullptr, REG_SZ,
                        command.c_str(),
                        static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    }
    RecordingHandler(const RecordingHandler&) = delete;
    RecordingHandler& operator=(const RecordingHandler&) = delete;
    ~RecordingHandler() { RegDeleteTreeW(HKEY_CLASSES_ROOT, kScheme); }

    const fs::path& script() const { return m_script; }
    const test::TempFolder& folder() const { return m_folder; }

    // Waits until the record ends with the line, at most half a minute; then the whole record.
    std::string waitForLine(const std::string& line) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::string text;
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(record(), std::ios::binary);
            std::ostringstream read;
            read << in.rdbuf();
            text = read.str();
            if (text.ends_with(line + "\r\n")) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return text;
    }

  private:
    static constexpr const wchar_t* kScheme = L"wendrel-test";

    fs::path record() const { return m_folder.path() / "record.txt"; }

    test::TempFolder m_folder;
    fs::path m_script;
};

// The current folder holds the script, for the shell to find there if a relative name were
// ever handed to it.
class CurrentFolder {
  public:
    explicit CurrentFolder(const fs::path& folder) : m_earlier(fs::current_path()) {
        fs::current_path(folder);
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
    ~CurrentFolder() { fs::current_path(m_earlier); }

  private:
    fs::path m_earlier;
};

TEST(ShellAddressOpener, HandsAddressesAndDiskPathsToTheShellAndNothingElse) {
    RecordingHandler handler;
    const CurrentFolder current(handler.folder().path());
    const std::u16string script = toProgramPath(handler.script());
    platform::ShellAddressOpener opener;

    // A path opens the script itself, which then records no argument.
    opener.open(u"wendrel-test:daily");
    EXPECT_EQ(handler.waitForLine("[wendrel-test:daily]"), "[wendrel-test:daily]\r\n");
    opener.open(script);
    EXPECT_EQ(handler.waitForLine("[]"), "[wendrel-test:daily]\r\n[]\r\n");

    const std::u16string noAddresses[] = {
        u"<not found>",
        u"",
        u"record.cmd",
        u".\\record.cmd",
        u"record",
        u"-x",
        u"C:record.cmd",
        u"\\\\?\\" + script,
        u"\\\\.\\" + script,
        std::u16string(u"wendrel-test:cut\0off", 20),
        script + std::u16string(1, u'\0') + u"x",
    };
    for (const std::u16string& text : noAddresses) {
        opener.open(text);
    }
    // Whatever the texts had started would have run before this last address.
    opener.open(u"wendrel-test:last");
    EXPECT_EQ(handler.waitForLine("[wendrel-test:last]"),
              "[wendrel-test:daily]\r\n[]\r\n[wendrel-test:last]\r\n");
}

}  // namespace
}  // namespace wendrel
