// On Windows the locations go through the registry's wide functions: a Favorites folder and a
// typed location that the ANSI code page cannot write are found, searched, stored and found
// again at the next start.

#ifdef _WIN32

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/address_opener.h"
#include "settings/registry_access.h"
#include "support/temp_folder.h"
#include "support/temporary_store.h"
#include "window/main_window_logic.h"
#include "window/program_settings.h"
#include "window/recording_main_view.h"
#include "window/search_hand_back.h"

namespace wendrel {
namespace {

// The program's own root, named before the system's header makes a macro of the name.
constexpr platform::HKEY kCurrentUser = platform::HKEY_CURRENT_USER;

}  // namespace
}  // namespace wendrel

// Last: its macros take the registry's names.
#include <windows.h>

namespace wendrel {
namespace {

class NoOpener : public platform::AddressOpener {
  public:
    void open(std::u16string_view) override {}
};

// One run of the program: start-up, a search by name, shut-down.
// A location typed in the Preferences dialog before the shut-down, unless one is stored.
std::vector<std::u16string> runAndSearch(std::u16string_view typed,
                                         const std::u16string& typedLocation) {
    NoOpener opener;
    test::RecordingMainView view;
    test::SearchHandBack searches;
    MainWindowLogic logic{view, MainWindowLogic::Desktop{
                                    .opener = &opener,
                                    .copyToClipboard = [](std::u16string_view) {},
                                    .endProgram = [] {},
                                    .wakeForSearch = searches.wake(),
                                }};
    view.logic = &logic;
    logic.formLoad();
    view.text = std::u16string(typed);
    logic.txtInputKeyPress(13);
    EXPECT_TRUE(searches.finish(logic));
    const std::vector<std::u16string> entries = view.entries;
    if (modMain.NetscapeAlt.empty()) {
        modMain.NetscapeAlt = typedLocation;
        modMain.DoNetscapeEx = OPT_YES;
    }
    logic.unload();
    return entries;
}

// A file at a path of the program's own, written through the wide path it names.
void writeFile(const std::u16string& path, const std::string& bytes) {
    const std::filesystem::path file(path);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(UnicodeLocations, ACyrillicFavoritesFolderAndTypedLocationSurviveARestart) {
    ASSERT_EQ(GetACP(), 1252u) << "the case needs a code page without Cyrillic letters";
    test::TemporaryStore store;
    test::TempFolder folder;
    const std::u16string favorites =
        folder.programPath() + u"\\\u0418\u0437\u0431\u0440\u0430\u043D\u043D\u043E\u0435";
    writeFile(favorites + u"\\\u041D\u043E\u0432\u043E\u0441\u0442\u0438.url",
              "[InternetShortcut]\r\nURL=http://news.example/\r\n");
    const std::u16string typedLocation =
        folder.programPath() + u"\\\u0417\u0430\u043A\u043B\u0430\u0434\u043A\u0438.html";
    writeFile(typedLocation,
              "<META CHARSET=UTF-8>\n<DT><A HREF=\"http://news.example/typed\">"
              "\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8 (typed)</A>\n");
    // As the shell writes it.
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER,
                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                        nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    const std::wstring value(favorites.begin(), favorites.end());
    ASSERT_EQ(
        RegSetValueExW(key, L"Favorites", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
        ERROR_SUCCESS);
    RegCloseKey(key);

    modMain = SettingsVariables{};
    EXPECT_EQ(runAndSearch(u"\u043D\u043E\u0432", typedLocation),
              std::vector<std::u16string>{
                  u"\u041D\u043E\u0432\u043E\u0441\u0442\u0438  -  http://news.example/"});
    EXPECT_EQ(modMain.MSIEMain, favorites + u"\\");

    // The next start reads the stored location back whole, and searches both.
    modMain = SettingsVariables{};
    EXPECT_EQ(
        runAndSearch(u"\u043D\u043E\u0432", typedLocation),
        (std::vector<std::u16string>{
            u"\u041D\u043E\u0432\u043E\u0441\u0442\u0438  -  http://news.example/",
            u"\u041D\u043E\u0432\u043E\u0441\u0442\u0438 (typed)  -  http://news.example/typed"}));
    EXPECT_EQ(modMain.NetscapeAlt, typedLocation);
    EXPECT_EQ(modMain.MSIEAlt, u"");

    // Stored as REG_SZ, as Windows keeps every text, so any program reads it alike.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Wendrel", 0, KEY_QUERY_VALUE, &key),
              ERROR_SUCCESS);
    wchar_t stored[512] = {};
    DWORD type = 0;
    DWORD size = sizeof stored;
    EXPECT_EQ(RegQueryValueExW(key, L"NetscapeAlt", nullptr, &type, reinterpret_cast<BYTE*>(stored),
                               &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(stored)), typedLocation);
    modMain = SettingsVariables{};
}

// What the ANSI functions stored before reads as ever: Windows keeps every text in UTF-16.
TEST(UnicodeLocations, ATextStoredByTheAnsiFunctionsReadsAsBefore) {
    ASSERT_EQ(GetACP(), 1252u);
    test::TemporaryStore store;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wendrel", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char text[] = "C:\\Caf\xE9\\x.htm";
    ASSERT_EQ(RegSetValueExA(key, "NetscapeAlt", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                             sizeof text),
              ERROR_SUCCESS);
    RegCloseKey(key);
    platform::HKEY opened = 0;
    ASSERT_EQ(
        platform::RegOpenKeyExA(kCurrentUser, "Software\\Wendrel", 0, kSettingsAccess, &opened), 0);
    RegValue value;
    EXPECT_EQ(fnQueryValueEx(opened, u"NetscapeAlt", value), 0);
    platform::RegCloseKey(opened);
    EXPECT_EQ(value, RegValue(std::u16string(u"C:\\Caf\u00E9\\x.htm")));
}

}  // namespace
}  // namespace wendrel

#endif
