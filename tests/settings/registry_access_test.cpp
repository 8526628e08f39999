/*
 * Writes values through the typed registry functions and checks them from both sides: the type and
 * bytes that the plain registry calls find, and the typed value that a read gives back. The
 * fixture creates the settings key in a temporary store and keeps one open handle to it, which the
 * helpers and the tests share. Raw values planted through that handle give the reading test forms
 * such as a short number or a text without its NUL. Typed values are compared as the text of
 * describe(), so both the kind and the content have to match.
 */
#include "settings/registry_access.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_folder.h"
#include "support/temporary_store.h"

namespace wendrel {
namespace {

using namespace platform;
using test::TempFolder;

constexpr std::u16string_view kKey = u"Software\\Wendrel";

// The four bytes of a stored number, lowest first whatever the machine's byte order: 825 is 0x0339
// and gives 39 03 00 00.
std::string dword(uint32_t number) {
    return {static_cast<char>(number), static_cast<char>(number >> 8),
            static_cast<char>(number >> 16), static_cast<char>(number >> 24)};
}

// Puts the kind in front of the content, so that an int16 5, an int32 5 and the text "5" all
// compare as different, and a failed check prints what was held.
std::string describe(const RegValue& value) {
    return std::visit(
        [](const auto& held) -> std::string {
            using Held = std::decay_t<decltype(held)>;
            // The branches must be chosen at compile time, because the lambda is compiled for each
            // kind and std::to_string does not take a text. The last branch takes whatever kind is
            // not named before it.
            if constexpr (std::is_same_v<Held, std::monostate>) {
                return "empty";
            } else if constexpr (std::is_same_v<Held, std::u16string>) {
                return "text \"" + test::u8(held) + "\"";
            } else if constexpr (std::is_same_v<Held, float>) {
                return "single " + std::to_string(held);
            } else if constexpr (std::is_same_v<Held, int16_t>) {
                return "int16 " + std::to_string(held);
            } else {
                return "int32 " + std::to_string(held);
            }
        },
        value);
}

class RegistryAccess : public ::testing::Test {
  protected:
    void SetUp() override {
        // The key has to exist before the open below, which fails on a missing key.
        subCreateKey(HKEY_CURRENT_USER, kKey);
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Wendrel", 0, kSettingsAccess, &key),
                  ERROR_SUCCESS);
    }
    // Fixture members are destroyed after TearDown, so the handle is closed while the temporary
    // store still exists.
    void TearDown() override { RegCloseKey(key); }

    // The raw stored form, as another program would read it.
    std::optional<std::pair<DWORD, std::string>> stored(const char* name) const {
        DWORD type = 0;
        DWORD size = 0;
        // A call without a buffer asks for the type and the size alone; the second call then fills
        // a buffer of just that size. A failure here, such as a missing value, becomes nullopt.
        if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        // The size of a text counts its terminating NUL, which therefore stays in the result: "13"
        // comes back as three bytes.
        std::string bytes(size, '\0');
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size);
        return std::make_pair(type, bytes);
    }

    // Passes the bytes and their length as given, so a text ends in a NUL only if the caller put
    // one there. A failed assertion leaves this helper but not the test that called it.
    void plant(const char* name, DWORD type, const std::string& bytes) const {
        ASSERT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
    }

    test::TemporaryStore config;
    HKEY key = 0;

  private:
};

// A number is stored in 32 bits and comes back as an int32 whatever kind was written: the int16
// -15 becomes F1 FF FF FF and reads as int32 -15.
TEST_F(RegistryAccess, WritesTheStoredFormsAndReadsThemBack) {
    const struct {
        const char* title;
        RegValue value;
        DWORD type;
        LONG status;
        std::optional<std::pair<DWORD, std::string>> stored;  // empty: nothing written
        RegValue readBack;
    } cases[] = {
        {"empty text",
         std::u16string(),
         REG_SZ,
         0,
         {{REG_SZ, std::string(1, '\0')}},
         std::u16string()},
        // The registry functions take and give texts in UTF-8 on every system (Windows keeps
        // them in UTF-16 below), so no character is lost whatever the code page.
        {"text",
         std::u16string(u"C:\\Caf\u00E9\\x.htm"),
         REG_SZ,
         0,
         {{REG_SZ, std::string("C:\\Caf\xC3\xA9\\x.htm\0", 15)}},
         std::u16string(u"C:\\Caf\u00E9\\x.htm")},
        {"Cyrillic text",
         std::u16string(u"C:\\\u0418\u0437\\x.htm"),
         REG_SZ,
         0,
         {{REG_SZ, std::string("C:\\\xD0\x98\xD0\xB7\\x.htm\0", 14)}},
         std::u16string(u"C:\\\u0418\u0437\\x.htm")},
        {"825.0", 825.0f, REG_DWORD, 0, {{REG_DWORD, dword(825)}}, int32_t{825}},
        {"600.5 to the even 600", 600.5f, REG_DWORD, 0, {{REG_DWORD, dword(600)}}, int32_t{600}},
        {"601.5 to the even 602", 601.5f, REG_DWORD, 0, {{REG_DWORD, dword(602)}}, int32_t{602}},
        {"-2.5 to the even -2",
         -2.5f,
         REG_DWORD,
         0,
         {{REG_DWORD, "\xFE\xFF\xFF\xFF"}},
         int32_t{-2}},
        {"-15 widened with its sign",
         int16_t{-15},
         REG_DWORD,
         0,
         {{REG_DWORD, "\xF1\xFF\xFF\xFF"}},
         int32_t{-15}},
        {"a number as text",
         int16_t{13},
         REG_SZ,
         0,
         {{REG_SZ, std::string("13\0", 3)}},
         std::u16string(u"13")},
        {"type 3 refused", std::u16string(u"x"), REG_BINARY, 0, std::nullopt,
         std::u16string(u"old")},
        {"type 2 refused", std::u16string(u"x"), REG_EXPAND_SZ, 0, std::nullopt,
         std::u16string(u"old")},
        {"a single beyond 32 bits", 3e9f, REG_DWORD, ERROR_INVALID_PARAMETER, std::nullopt,
         std::u16string(u"old")},
        {"a text that is no number", std::u16string(u"wide"), REG_DWORD, ERROR_INVALID_PARAMETER,
         std::nullopt, std::u16string(u"old")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Without this, a refused write would find the value of the case before and look like a
        // success.
        RegDeleteValueA(key, "Value");
        // Status 0 alone does not prove a write: types 2 and 3 return 0 and store nothing, which
        // is why the stored bytes are checked next.
        EXPECT_EQ(fnSetValueEx(key, u"Value", c.type, c.value), c.status);
        EXPECT_EQ(stored("Value"), c.stored);
        // A marker that the read has to leave alone when there is nothing to read.
        RegValue read = std::u16string(u"old");
        // The name is written as "Value" and read as "value", since names match without regard to
        // case.
        EXPECT_EQ(fnQueryValueEx(key, u"value", read), c.stored ? 0 : ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(describe(read), describe(c.readBack));
    }
}

TEST_F(RegistryAccess, ReadsThatFailLeaveTheValueAsItWas) {
    plant("Binary", REG_BINARY, "\x01\x02");
    plant("Expand", REG_EXPAND_SZ, std::string("%HOME%\0", 7));
    // Eight bytes under a type that holds four, so the read reports more data instead of taking
    // the first 7.
    plant("Long number", REG_DWORD, dword(7) + dword(7));
    // One byte where four are usual; it still reads as the number 5.
    plant("Short number", REG_DWORD, "\x05");
    plant("No NUL", REG_SZ, "abc");
    plant("Zero length", REG_SZ, "");
    const struct {
        const char* name;
        // A handle for each case, so that the same name can be read through the open key and
        // through handle 0. For "Binary" the bad handle is reported, not the type.
        HKEY key;
        LONG status;
        RegValue after;
    } cases[] = {
        {"Missing", key, ERROR_FILE_NOT_FOUND, std::u16string(u"before")},
        {"Binary", key, -1, std::u16string(u"before")},
        {"Expand", key, -1, std::u16string(u"before")},
        {"Binary", 0, ERROR_INVALID_HANDLE, std::u16string(u"before")},
        {"Long number", key, ERROR_MORE_DATA, std::u16string(u"before")},
        {"Short number", key, 0, int32_t{5}},
        {"No NUL", key, 0, std::u16string(u"abc")},
        {"Zero length", key, 0, std::u16string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.key == 0 ? " on handle 0" : ""));
        RegValue value = std::u16string(u"before");
        // The status -1 marks a value that exists but has a type the function does not read, apart
        // from the registry's own error codes.
        EXPECT_EQ(fnQueryValueEx(c.key, test::u16(c.name), value), c.status);
        EXPECT_EQ(describe(value), describe(c.after));
    }
}

TEST_F(RegistryAccess, SavingOpensAnExistingKeyAndNeverCreatesOne) {
    subSaveSetting(HKEY_CURRENT_USER, kKey, u"Sort", int16_t{3}, REG_DWORD);
    EXPECT_EQ(stored("Sort"), std::make_pair(REG_DWORD, dword(3)));

    // Creating the key again keeps what it holds.
    subCreateKey(HKEY_CURRENT_USER, kKey);
    EXPECT_EQ(stored("Sort"), std::make_pair(REG_DWORD, dword(3)));

    // The save reports nothing to its caller, so the open below is what shows that no key was
    // made.
    subSaveSetting(HKEY_CURRENT_USER, u"Software\\Missing", u"Sort", int16_t{3}, REG_DWORD);
    HKEY missing = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Missing", 0, kSettingsAccess, &missing),
              ERROR_FILE_NOT_FOUND);
    // The failed open must leave the handle at 0.
    EXPECT_EQ(missing, 0u);
}

}  // namespace
}  // namespace wendrel
