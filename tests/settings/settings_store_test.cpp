#include "settings/settings_store.h"
#include "settings/fake_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings_variables.h"
#include "support/temp_folder.h"
#include "support/temporary_store.h"
// Last: on Windows it brings in the system's headers, whose macros take the registry's names.
#include "settings/stored_values.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using test::dword;
using test::number;
using test::Row;
using test::StoreFile;
using test::TempFolder;
using test::words;
namespace fs = std::filesystem;

// Stands for a Netscape file that discovery did not find. It is kept like a path, in memory and in
// the store, but a later load that finds it stored takes the newly discovered path instead.
constexpr const char* kNotFound = "<not found>";

// The main window's place as the store sees it.
using test::FakeWindow;

// Ten numbers, then five quoted texts, each followed by a blank. Expected strings and field
// numbers rest on this order: SortMode is field 1, DoNetscape 6, MSIEAlt 10, NetscapeMain 11.
// DebugMode, MSIEMain and GlobalKey are left out, so a test on those has to look at modMain
// itself.
std::string dump(const SettingsVariables& v) {
    std::string out;
    for (const int n : {v.SearchMode, v.SortMode, v.LaunchMode, v.TrayMode, v.DoMSIE, v.DoMSIEEx,
                        v.DoNetscape, v.DoNetscapeEx, v.DoOpera, v.DoOperaEx}) {
        out += std::to_string(n) + ' ';
    }
    for (const std::u16string* t :
         {&v.MSIEAlt, &v.NetscapeMain, &v.NetscapeAlt, &v.OperaMain, &v.OperaAlt}) {
        // A long text shows as its length alone.
        std::string shown = test::u8(*t);
        // Keeps a failure message readable: a text of 3000000 characters shows as "<3000000>".
        if (t->size() > 40) {
            shown = '<';
            shown += std::to_string(t->size());
            shown += '>';
        }
        // The last field gets its blank too; code that splits a dump finds the end of a field by
        // it.
        out += '"' + shown + "\" ";
    }
    return out;
}

class SettingsStore : public ::testing::Test {
  protected:
    void TearDown() override { test::testSettings = SettingsVariables{}; }

    // The variables as start-up leaves them before loading: SearchMode by name, the discovered
    // Netscape file, and everything else holding what no setting would.
    static void startUp(const std::string& discovered) {
        test::testSettings = SettingsVariables{};
        for (int16_t* n : {&test::testSettings.SortMode, &test::testSettings.LaunchMode,
                           &test::testSettings.TrayMode, &test::testSettings.DoMSIE,
                           &test::testSettings.DoMSIEEx, &test::testSettings.DoNetscape,
                           &test::testSettings.DoNetscapeEx, &test::testSettings.DoOpera,
                           &test::testSettings.DoOperaEx}) {
            *n = 99;
        }
        for (std::u16string* t : {&test::testSettings.MSIEAlt, &test::testSettings.NetscapeAlt,
                                  &test::testSettings.OperaMain, &test::testSettings.OperaAlt}) {
            *t = u"junk";
        }
        test::testSettings.SearchMode = OPT_BY_NAME;
        test::testSettings.NetscapeMain = test::u16(discovered);
    }

    test::TemporaryStore config;
    // Built from config, so it has to stay declared after it; members are constructed in the order
    // of their declaration.
    StoreFile store{config};

  private:
};

// The rows in the order the store lists them, which tests index directly: 1 is Top, 4 Function, 5
// Sort, 10 and 11 the two DoNetscape values, 13 NetscapeMain, 14 NetscapeAlt and 17 OperaMain. A
// new row in the middle would shift those numbers.
std::vector<Row> firstRunRows(uint32_t top, uint32_t left, uint32_t width) {
    return {number("Present", 1),   number("Top", top),        number("Left", left),
            number("Width", width), number("Function", 0),     number("Sort", 3),
            number("Launch", 4),    number("Tray", 4),         number("DoMSIE", 13),
            number("DoMSIEEx", 14), number("DoNetscape", 14),  number("DoNetscapeEx", 14),
            words("MSIEAlt", ""),   words("NetscapeMain", ""), words("NetscapeAlt", ""),
            number("DoOpera", 14),  number("DoOperaEx", 14),   words("OperaMain", ""),
            words("OperaAlt", "")};
}

TEST_F(SettingsStore, FirstRunWritesTheNineteenDefaultsAndDiffersFromMemoryInThreePlaces) {
    startUp("\\home\\u\\.netscape\\bookmarks.html");
    FakeWindow window(1200.4f, 601.5f, 4800.5f);
    subLoadSettings(test::testSettings, test::testFirstRun, window);

    // The window's place is rounded half to even; the window itself is not moved.
    EXPECT_EQ(store.rows(), firstRunRows(1200, 602, 4800));
    EXPECT_EQ(window.place(), (std::vector<float>{1200.4f, 601.5f, 4800.5f}));
    EXPECT_EQ(dump(test::testSettings),
              "0 3 4 4 13 14 13 13 14 14 \"\" \"\\home\\u\\.netscape\\bookmarks.html\" "
              "\"\" \"\" \"\" ");

    // The first normal shut-down writes memory back: 13, 13 and the discovered path.
    saveSettingsAtShutdown(test::testSettings, window);
    const std::vector<Row> rows = store.rows();
    ASSERT_EQ(rows.size(), 19u);
    EXPECT_EQ(rows[10], number("DoNetscape", 13));
    EXPECT_EQ(rows[11], number("DoNetscapeEx", 13));
    EXPECT_EQ(rows[13], words("NetscapeMain", "\\home\\u\\.netscape\\bookmarks.html"));
}

// Where the registry names no Netscape user, discovery leaves the next browser store and
// today's Opera's for a first run: the run searches them, the store still gets its nineteen
// defaults, and the shut-down keeps them. A later start takes what is stored instead.
TEST_F(SettingsStore, FirstRunFillsTheAlternateAndOperaFromDiscoveryAndStoresThemAtShutDown) {
    const struct {
        const char* label;
        FirstRunLocations discovered;
        std::string inMemory;
    } cases[] = {
        {"both found",
         {u"\\home\\u\\.mozilla\\firefox\\p\\places.sqlite",
          u"\\home\\u\\.config\\opera\\Bookmarks"},
         "0 3 4 4 13 14 13 13 13 14 \"\" \"\\home\\u\\Bookmarks\" "
         "\"\\home\\u\\.mozilla\\firefox\\p\\places.sqlite\" "
         "\"\\home\\u\\.config\\opera\\Bookmarks\" \"\" "},
        {"no Opera",
         {u"\\home\\u\\b.sqlite", u""},
         "0 3 4 4 13 14 13 13 14 14 \"\" \"\\home\\u\\Bookmarks\" \"\\home\\u\\b.sqlite\" \"\" "
         "\"\" "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        subDeleteSettings();
        startUp("\\home\\u\\Bookmarks");
        test::testFirstRun = c.discovered;
        FakeWindow window(0, 0, 4455);
        subLoadSettings(test::testSettings, test::testFirstRun, window);
        EXPECT_EQ(store.rows(), firstRunRows(0, 0, 4455));
        EXPECT_EQ(dump(test::testSettings), c.inMemory);
        saveSettingsAtShutdown(test::testSettings, window);
        const std::vector<Row> rows = store.rows();
        ASSERT_EQ(rows.size(), 19u);
        EXPECT_EQ(rows[14], words("NetscapeAlt", test::u8(c.discovered.NetscapeAlt)));
        EXPECT_EQ(rows[17], words("OperaMain", test::u8(c.discovered.OperaMain)));
        // A later start keeps the stored locations, whatever discovery found this time.
        startUp("\\home\\u\\Bookmarks");
        test::testFirstRun = {u"\\elsewhere", u"\\elsewhere"};
        subLoadSettings(test::testSettings, test::testFirstRun, window);
        EXPECT_EQ(test::testSettings.NetscapeAlt, c.discovered.NetscapeAlt);
        EXPECT_EQ(test::testSettings.OperaMain, c.discovered.OperaMain);
    }
    test::testFirstRun = {};
}

// Loaded before the window is shown, a first run learns the window's place only once the
// system has placed it; a run killed after that still leaves the place behind.
TEST_F(SettingsStore, FirstRunWritesThePlaceOnceTheSystemHasPlacedTheWindow) {
    startUp(kNotFound);
    FakeWindow window(0, 0, 4455);
    window.notYetPlaced();
    subLoadSettings(test::testSettings, test::testFirstRun, window);
    EXPECT_EQ(store.rows(), firstRunRows(0, 0, 4455));
    window.placeBySystem(5370, 5430, 4560);
    EXPECT_EQ(store.rows(), firstRunRows(5370, 5430, 4560));
}

// The first run's values wait for the end of the window's start, while the run works on the
// defaults in memory. A shut-down before that writes them first, then what the run changed; a
// reset before that leaves nothing behind.
TEST_F(SettingsStore, FirstRunValuesWaitForTheEndOfTheStart) {
    const std::string inMemory = "0 3 4 4 13 14 13 13 14 14 \"\" \"<not found>\" \"\" \"\" \"\" ";
    startUp(kNotFound);
    FakeWindow window(0, 0, 4455);
    window.notYetPlaced();
    window.notYetStarted();
    subLoadSettings(test::testSettings, test::testFirstRun, window);
    EXPECT_FALSE(store.hasKey());
    EXPECT_EQ(dump(test::testSettings), inMemory);
    // Placed first, the window goes into the store with the values, at its place.
    window.placeBySystem(5370, 5430, 4560);
    EXPECT_FALSE(store.hasKey());
    window.endStart();
    EXPECT_EQ(store.rows(), firstRunRows(5370, 5430, 4560));

    subDeleteSettings();
    startUp(kNotFound);
    FakeWindow ending(10, 20, 30);
    ending.notYetStarted();
    subLoadSettings(test::testSettings, test::testFirstRun, ending);
    test::testSettings.SortMode = OPT_BY_URL;
    saveSettingsAtShutdown(test::testSettings, ending);
    std::vector<Row> expected = firstRunRows(10, 20, 30);
    expected[5] = number("Sort", 1);
    expected[10] = number("DoNetscape", 13);
    expected[11] = number("DoNetscapeEx", 13);
    expected[13] = words("NetscapeMain", kNotFound);
    EXPECT_EQ(store.rows(), expected);
    ending.endStart();
    EXPECT_EQ(store.rows(), expected);

    subDeleteSettings();
    startUp(kNotFound);
    FakeWindow reset(10, 20, 30);
    reset.notYetStarted();
    subLoadSettings(test::testSettings, test::testFirstRun, reset);
    test::testSettings.SearchMode = OPT_RESET;
    subDeleteSettings();
    saveSettingsAtShutdown(test::testSettings, reset);
    reset.endStart();
    EXPECT_FALSE(store.hasKey());
    EXPECT_TRUE(store.rows().empty());
}

TEST_F(SettingsStore, LaterStartTakesFallbacksForValuesDeletedOrMistypedByHand) {
    const std::string discovered = "\\found\\bookmark.htm";
    const std::string stored = "\\stored\\bookmarks.html";
    // A store as a user's earlier runs left it, kept aside so that every case starts from it.
    startUp(discovered);
    FakeWindow first(0, 0, 0);
    subLoadSettings(test::testSettings, test::testFirstRun, first);
    test::testSettings = SettingsVariables{.SearchMode = OPT_BY_BOTH,
                                           .SortMode = OPT_BY_URL,
                                           .LaunchMode = OPT_MINIMIZE,
                                           .TrayMode = OPT_TRAY,
                                           .DebugMode = OPT_NOTHING,
                                           .DoMSIE = OPT_NO,
                                           .DoMSIEEx = OPT_YES,
                                           .DoNetscape = OPT_NO,
                                           .DoNetscapeEx = OPT_YES,
                                           .DoOpera = OPT_YES,
                                           .DoOperaEx = OPT_YES,
                                           .MSIEMain = u"\\fav\\",
                                           .MSIEAlt = u"\\alt\\",
                                           .NetscapeMain = test::u16(stored),
                                           .NetscapeAlt = u"\\n2.htm",
                                           .OperaMain = u"\\o.adr",
                                           .OperaAlt = u"\\o2.adr"};
    saveSettingsAtShutdown(test::testSettings, FakeWindow(100, 200, 5000));
    const StoreFile::Snapshot earlierRuns = store.snapshot();

    const std::string storedDump = "2 1 5 7 14 13 14 13 13 13 \"\\alt\\\" \"" + stored +
                                   "\" \"\\n2.htm\" \"\\o.adr\" \"\\o2.adr\" ";
    const auto with = [&](std::size_t field, const std::string& value) {
        // The dump with one field replaced; fields are separated by single blanks.
        std::vector<std::string> fields;
        std::string rest = storedDump;
        for (std::size_t cut; (cut = rest.find(' ')) != std::string::npos; rest.erase(0, cut + 1)) {
            fields.push_back(rest.substr(0, cut));
        }
        fields[field] = value;
        std::string out;
        for (const std::string& f : fields) {
            out += f + ' ';
        }
        return out;
    };
    const std::string huge(3'000'000, 'h');
    const struct {
        const char* title;
        const char* name;
        std::optional<Row> replacement;  // empty: deleted
        std::string discovered;
        std::string expected;
        std::vector<float> place;
    } cases[] = {
        {"nothing changed", "Sort", number("Sort", 1), discovered, storedDump, {100, 200, 5000}},
        {"Sort deleted", "Sort", std::nullopt, discovered, with(1, "3"), {100, 200, 5000}},
        {"Sort binary",
         "Sort",
         Row{"Sort", 3, dword(1)},
         discovered,
         with(1, "3"),
         {100, 200, 5000}},
        {"Sort as the text 0",
         "Sort",
         words("Sort", "0"),
         discovered,
         with(1, "0"),
         {100, 200, 5000}},
        {"Sort as a text that is no number",
         "Sort",
         words("Sort", "abc"),
         discovered,
         with(1, "3"),
         {100, 200, 5000}},
        {"Sort beyond 16 bits",
         "Sort",
         number("Sort", 65536 + 1),
         discovered,
         with(1, "3"),
         {100, 200, 5000}},
        {"Function deleted", "Function", std::nullopt, discovered, with(0, "0"), {100, 200, 5000}},
        {"Function the reset code",
         "Function",
         number("Function", static_cast<uint32_t>(-1)),
         discovered,
         with(0, "0"),
         {100, 200, 5000}},
        {"Function no search mode",
         "Function",
         number("Function", 7),
         discovered,
         with(0, "7"),
         {100, 200, 5000}},
        {"Function below the reset code",
         "Function",
         number("Function", static_cast<uint32_t>(-2)),
         discovered,
         with(0, "-2"),
         {100, 200, 5000}},
        {"DoNetscape deleted, Netscape found",
         "DoNetscape",
         std::nullopt,
         discovered,
         with(6, "13"),
         {100, 200, 5000}},
        {"DoNetscape deleted, no Netscape",
         "DoNetscape",
         std::nullopt,
         kNotFound,
         with(6, "14"),
         {100, 200, 5000}},
        {"NetscapeMain not found",
         "NetscapeMain",
         words("NetscapeMain", kNotFound),
         discovered,
         with(11, "\"" + discovered + "\""),
         {100, 200, 5000}},
        {"NetscapeMain empty",
         "NetscapeMain",
         words("NetscapeMain", ""),
         discovered,
         with(11, "\"" + discovered + "\""),
         {100, 200, 5000}},
        {"NetscapeMain as a number",
         "NetscapeMain",
         number("NetscapeMain", 825),
         discovered,
         with(11, "\"825\""),
         {100, 200, 5000}},
        {"MSIEAlt deleted",
         "MSIEAlt",
         std::nullopt,
         discovered,
         with(10, "\"\""),
         {100, 200, 5000}},
        {"MSIEAlt huge",
         "MSIEAlt",
         words("MSIEAlt", huge),
         discovered,
         with(10, "\"<3000000>\""),
         {100, 200, 5000}},
        {"Top deleted", "Top", std::nullopt, discovered, storedDump, {1111, 200, 5000}},
        {"Width as text",
         "Width",
         words("Width", "4500.5"),
         discovered,
         storedDump,
         {100, 200, 4500.5f}},
        {"Width as a text that is no number",
         "Width",
         words("Width", "1e9"),
         discovered,
         storedDump,
         {100, 200, 3333}},
        {"Present as the text 0",
         "Present",
         words("Present", "0"),
         discovered,
         storedDump,
         {100, 200, 5000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        store.restore(earlierRuns);
        store.edit(c.name, c.replacement);
        startUp(c.discovered);
        FakeWindow window(1111, 2222, 3333);
        subLoadSettings(test::testSettings, test::testFirstRun, window);
        EXPECT_EQ(dump(test::testSettings), c.expected);
        EXPECT_EQ(window.place(), c.place);
    }
}

TEST_F(SettingsStore, PresentOfAnotherTypeSendsTheProgramDownTheFirstRunPath) {
    startUp(kNotFound);
    FakeWindow window(10, 20, 30);
    subLoadSettings(test::testSettings, test::testFirstRun, window);
    test::testSettings.SortMode = OPT_BY_URL;
    saveSettingsAtShutdown(test::testSettings, window);
    store.edit("Present", Row{"Present", 3, dword(1)});

    startUp(kNotFound);
    FakeWindow moved(40, 50, 60);
    subLoadSettings(test::testSettings, test::testFirstRun, moved);
    EXPECT_EQ(store.rows(), firstRunRows(40, 50, 60));
    EXPECT_EQ(test::testSettings.SortMode, OPT_AS_SEARCHED);
}

TEST_F(SettingsStore, ShutDownWhileMinimizedKeepsTheStoredPlace) {
    startUp(kNotFound);
    FakeWindow window(10, 20, 30);
    subLoadSettings(test::testSettings, test::testFirstRun, window);

    test::testSettings.SortMode = OPT_BY_URL;
    test::testSettings.OperaMain = u"\\opera\\hotlist.adr";
    window.setTop(999);
    window.minimized = true;
    saveSettingsAtShutdown(test::testSettings, window);
    std::vector<Row> expected = firstRunRows(10, 20, 30);
    expected[5] = number("Sort", 1);
    expected[10] = number("DoNetscape", 13);
    expected[11] = number("DoNetscapeEx", 13);
    expected[13] = words("NetscapeMain", kNotFound);
    expected[17] = words("OperaMain", "\\opera\\hotlist.adr");
    EXPECT_EQ(store.rows(), expected);

    window.minimized = false;
    saveSettingsAtShutdown(test::testSettings, window);
    EXPECT_EQ(store.rows()[1], number("Top", 999));
}

TEST_F(SettingsStore, ResetDeletesEverythingAndTheNextStartIsAFirstRun) {
    startUp(kNotFound);
    FakeWindow window(10, 20, 30);
    subLoadSettings(test::testSettings, test::testFirstRun, window);
    ASSERT_TRUE(store.hasKey());

    test::testSettings.SearchMode = OPT_RESET;
    subDeleteSettings();
    saveSettingsAtShutdown(test::testSettings, window);
    EXPECT_TRUE(store.rows().empty());
    EXPECT_FALSE(store.hasKey());

    startUp(kNotFound);
    subLoadSettings(test::testSettings, test::testFirstRun, window);
    EXPECT_EQ(store.rows(), firstRunRows(10, 20, 30));
}

// The global key is stored only once the user has chosen it: a first run, and every run that
// keeps the default, store the nineteen values alone; chosen, even as "off", it is stored and
// read back; the reset takes it away with the rest.
TEST_F(SettingsStore, TheGlobalKeyIsStoredOnlyOnceChosen) {
    startUp(kNotFound);
    FakeWindow window(10, 20, 30);
    subLoadSettings(test::testSettings, test::testFirstRun, window);
    EXPECT_EQ(test::testSettings.GlobalKey, u"ctrl+alt+b");
    saveSettingsAtShutdown(test::testSettings, window);
    EXPECT_EQ(store.rows().size(), 19u);

    for (const char* chosen : {"ctrl+alt+space", ""}) {
        SCOPED_TRACE(chosen);
        test::testSettings.GlobalKey = test::u16(chosen);
        test::testSettings.GlobalKeyChosen = true;
        saveSettingsAtShutdown(test::testSettings, window);
        const std::vector<Row> rows = store.rows();
        ASSERT_EQ(rows.size(), 20u);
        EXPECT_EQ(rows.back(), words("GlobalKey", chosen));

        startUp(kNotFound);
        subLoadSettings(test::testSettings, test::testFirstRun, window);
        EXPECT_EQ(test::testSettings.GlobalKey, test::u16(chosen));
        EXPECT_TRUE(test::testSettings.GlobalKeyChosen);
    }

    // Deleted by hand, the default holds again and is not written back.
    store.edit("GlobalKey", std::nullopt);
    startUp(kNotFound);
    test::testSettings.GlobalKey = u"junk";
    subLoadSettings(test::testSettings, test::testFirstRun, window);
    EXPECT_EQ(test::testSettings.GlobalKey, u"ctrl+alt+b");
    EXPECT_FALSE(test::testSettings.GlobalKeyChosen);
    saveSettingsAtShutdown(test::testSettings, window);
    EXPECT_EQ(store.rows().size(), 19u);

    test::testSettings.GlobalKey = u"f12";
    test::testSettings.GlobalKeyChosen = true;
    saveSettingsAtShutdown(test::testSettings, window);
    test::testSettings.SearchMode = OPT_RESET;
    subDeleteSettings();
    EXPECT_TRUE(store.rows().empty());
    EXPECT_FALSE(store.hasKey());
}

// The browsers' step is on until the user changes it, and only then stored: a first run still
// writes nineteen values; changed, its 13 or 14 is stored and read back; deleted by hand, or
// stored as what no option is, the default holds; the reset takes it away with the rest.
TEST_F(SettingsStore, TheBrowsersStepIsStoredOnlyOnceChanged) {
    startUp(kNotFound);
    FakeWindow window(10, 20, 30);
    subLoadSettings(test::testSettings, test::testFirstRun, window);
    EXPECT_EQ(test::testSettings.DoBrowsers, OPT_YES);
    EXPECT_FALSE(test::testSettings.DoBrowsersChosen);
    saveSettingsAtShutdown(test::testSettings, window);
    EXPECT_EQ(store.rows().size(), 19u);

    for (const int16_t chosen : {OPT_NO, OPT_YES}) {
        SCOPED_TRACE(chosen);
        test::testSettings.DoBrowsers = chosen;
        test::testSettings.DoBrowsersChosen = true;
        saveSettingsAtShutdown(test::testSettings, window);
        const std::vector<Row> rows = store.rows();
        ASSERT_EQ(rows.size(), 20u);
        EXPECT_EQ(rows.back(), number("DoBrowsers", static_cast<uint32_t>(chosen)));

        startUp(kNotFound);
        test::testSettings.DoBrowsers = 99;
        subLoadSettings(test::testSettings, test::testFirstRun, window);
        EXPECT_EQ(test::testSettings.DoBrowsers, chosen);
        EXPECT_TRUE(test::testSettings.DoBrowsersChosen);
    }

    const struct {
        const char* label;
        std::optional<Row> stored;
        int16_t loaded;
        bool chosen;
    } cases[] = {
        {"deleted by hand", std::nullopt, OPT_YES, false},
        {"a text of its number", words("DoBrowsers", "14"), OPT_NO, true},
        {"a text that is no number", words("DoBrowsers", "off"), OPT_YES, false},
        {"another type", Row{"DoBrowsers", 3, dword(14)}, OPT_YES, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::testSettings.DoBrowsers = OPT_YES;
        test::testSettings.DoBrowsersChosen = true;
        saveSettingsAtShutdown(test::testSettings, window);
        store.edit("DoBrowsers", c.stored);
        startUp(kNotFound);
        test::testSettings.DoBrowsers = 99;
        subLoadSettings(test::testSettings, test::testFirstRun, window);
        EXPECT_EQ(test::testSettings.DoBrowsers, c.loaded);
        EXPECT_EQ(test::testSettings.DoBrowsersChosen, c.chosen);
    }

    test::testSettings.SearchMode = OPT_RESET;
    subDeleteSettings();
    EXPECT_TRUE(store.rows().empty());
    EXPECT_FALSE(store.hasKey());
}

// Opening in the bookmark's own browser is off and unstored until it is changed: a first run,
// and every run that keeps it off, store the nineteen values alone; once on it is stored, and
// turned off again it stays stored as off; the reset takes it away with the rest.
TEST_F(SettingsStore, OpenInSourceIsStoredOnlyOnceChanged) {
    startUp(kNotFound);
    test::testSettings.OpenInSource = 99;
    FakeWindow window(10, 20, 30);
    subLoadSettings(test::testSettings, test::testFirstRun, window);
    EXPECT_EQ(test::testSettings.OpenInSource, OPT_NO);
    saveSettingsAtShutdown(test::testSettings, window);
    EXPECT_EQ(store.rows().size(), 19u);

    for (const int16_t chosen : {OPT_YES, OPT_NO}) {
        SCOPED_TRACE(chosen);
        test::testSettings.OpenInSource = chosen;
        saveSettingsAtShutdown(test::testSettings, window);
        const std::vector<Row> rows = store.rows();
        ASSERT_EQ(rows.size(), 20u);
        EXPECT_EQ(rows.back(), number("OpenInSource", static_cast<uint32_t>(chosen)));

        startUp(kNotFound);
        subLoadSettings(test::testSettings, test::testFirstRun, window);
        EXPECT_EQ(test::testSettings.OpenInSource, chosen);
        EXPECT_TRUE(test::testSettings.OpenInSourceChosen);
    }

    // Deleted by hand, or holding no number, it is off again and not written back.
    for (const std::optional<Row>& stored :
         {std::optional<Row>(), std::optional<Row>(words("OpenInSource", "on"))}) {
        store.edit("OpenInSource", stored);
        startUp(kNotFound);
        test::testSettings.OpenInSource = OPT_YES;
        subLoadSettings(test::testSettings, test::testFirstRun, window);
        EXPECT_EQ(test::testSettings.OpenInSource, OPT_NO);
        EXPECT_FALSE(test::testSettings.OpenInSourceChosen);
    }
    store.edit("OpenInSource", std::nullopt);
    saveSettingsAtShutdown(test::testSettings, window);
    EXPECT_EQ(store.rows().size(), 19u);

    test::testSettings.OpenInSource = OPT_YES;
    saveSettingsAtShutdown(test::testSettings, window);
    test::testSettings.SearchMode = OPT_RESET;
    subDeleteSettings();
    EXPECT_TRUE(store.rows().empty());
    EXPECT_FALSE(store.hasKey());
}

// The reset code belongs to the run that deleted the settings; found in the store (written by
// hand, or by another copy), it must not keep every later shut-down from saving.
TEST_F(SettingsStore, AStoredResetCodeLoadsAsNotReadAndTheShutDownStillSaves) {
    startUp(kNotFound);
    FakeWindow window(10, 20, 30);
    subLoadSettings(test::testSettings, test::testFirstRun, window);
    store.edit("Function", number("Function", static_cast<uint32_t>(-1)));

    for (const int16_t sort : {OPT_BY_URL, OPT_BY_NAME}) {
        SCOPED_TRACE(sort);
        startUp(kNotFound);
        subLoadSettings(test::testSettings, test::testFirstRun, window);
        EXPECT_EQ(test::testSettings.SearchMode, OPT_BY_NAME);
        test::testSettings.SortMode = sort;
        saveSettingsAtShutdown(test::testSettings, window);
        EXPECT_EQ(store.rows()[4], number("Function", 0));
        EXPECT_EQ(store.rows()[5], number("Sort", static_cast<uint32_t>(sort)));
    }
}

#ifndef _WIN32
TEST_F(SettingsStore, ADamagedStoreIsKeptAsideAndTheProgramStartsAsOnAFirstRun) {
    const fs::path storeFile = store.file();
    fs::create_directories(storeFile.parent_path());
    const std::string garbage(8192, '\x7F');
    { std::ofstream(storeFile, std::ios::binary) << garbage; }
    startUp(kNotFound);
    FakeWindow window(10, 20, 30);
    subLoadSettings(test::testSettings, test::testFirstRun, window);
    EXPECT_EQ(store.rows(), firstRunRows(10, 20, 30));
    std::ifstream kept(storeFile.string() + ".damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), garbage);
}

TEST_F(SettingsStore, AKeyThatCannotBeCreatedLeavesTheFirstRunValuesInMemoryOnly) {
    { std::ofstream(config.path() / "not a folder") << "x"; }
    ::setenv("XDG_CONFIG_HOME", (config.path() / "not a folder").c_str(), 1);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        startUp(kNotFound);
        FakeWindow window(10, 20, 30);
        subLoadSettings(test::testSettings, test::testFirstRun, window);
        EXPECT_EQ(dump(test::testSettings),
                  "0 3 4 4 13 14 13 13 14 14 \"\" \"<not found>\" \"\" \"\" \"\" ");
        saveSettingsAtShutdown(test::testSettings, window);
    }
}
#endif

}  // namespace
}  // namespace wendrel
