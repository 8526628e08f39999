#include "platform/desktop_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/scoped_variables.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

std::string joined(const std::optional<std::vector<std::string>>& command) {
    if (!command) {
        return "none";
    }
    std::string text;
    for (const std::string& argument : *command) {
        text += '[' + argument + ']';
    }
    return text;
}

// The Exec key read as the desktop reads it: escapes, quoting, field codes.
TEST(DesktopEntry, ExecIsReadAsAnArgumentVector) {
    const struct {
        std::string entry;
        std::string expected;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=/usr/bin/firefox-esr %u\n",
         "[/usr/bin/firefox-esr]"},
        {"[Desktop Entry]\nExec = chromium %U\n", "[chromium]"},
        {"[Desktop Entry]\nExec=browser %f %F %u %U %d %D %n %N %i %c %k %v %m\n", "[browser]"},
        {"[Desktop Entry]\nExec=browser --name=%c 100%% %\n", "[browser][--name=][100%][%]"},
        {"[Desktop Entry]\nExec=\"/opt/my browser/run\" \"a \\\"b\\\" \\$c \\`d\\` \\\\\\\\e\" "
         "%u\n",
         "[/opt/my browser/run][a \"b\" $c `d` \\e]"},
        {"[Desktop Entry]\nExec=env A=1 /snap/bin/firefox\\s-new-window %u\n",
         "[env][A=1][/snap/bin/firefox][-new-window]"},
        {"[Desktop Entry]\nExec=\"\" x\n", "[][x]"},
        {"[Desktop Entry]\r\nExec=browser\t%u\r\n", "[browser]"},
        // The first Exec counts, only in the main group, never a translation or a comment.
        {"[Desktop Entry]\nExec=first\nExec=second\n", "[first]"},
        {"[Desktop Action new]\nExec=action\n[Desktop Entry]\nExec[de]=de\nName=x\n", "none"},
        {"[Desktop Entry]\n#Exec=commented\n", "none"},
        {"[Desktop Entry]\nExec=browser\nHidden=true\n", "none"},
        {"[Desktop Entry]\nExec=%u\n", "none"},
        {"[Desktop Entry]\nExec=\"open quote %u\n", "none"},
        {"[Desktop Entry]\nExec=a\"b\"\n", "none"},
        {"[Desktop Entry]\nExec=\"a\"b\n", "none"},
        {"Exec=no group\n", "none"},
        {"", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(joined(platform::execCommand(c.entry)), c.expected);
    }
}

// An entry is found as the desktop finds it: the data folder's first, then XDG_DATA_DIRS' in
// their order; the first one found wins, even when it is hidden or names no command.
TEST(DesktopEntry, TheFirstEntryFoundWins) {
    test::TempFolder folder;
    test::ScopedVariables variables;
    variables.set("XDG_DATA_HOME", (folder.path() / "home").string());
    variables.set("XDG_DATA_DIRS", "relative:" + (folder.path() / "one").string() + ":" +
                                       (folder.path() / "two").string());
    const auto write = [&](const std::string& where, const std::string& exec) {
        folder.write(where, "[Desktop Entry]\nType=Application\n" + exec + "\n");
    };
    write("home/applications/home.desktop", "Exec=home-browser %u");
    write("one/applications/home.desktop", "Exec=one-browser %u");
    write("one/applications/one.desktop", "Exec=one-browser %u");
    write("two/applications/one.desktop", "Exec=two-browser %u");
    write("two/applications/two.desktop", "Exec=two-browser %u");
    write("one/applications/hidden.desktop", "Exec=one-browser\nHidden=true");
    write("two/applications/hidden.desktop", "Exec=two-browser");
    write("relative/applications/relative.desktop", "Exec=relative-browser");
    folder.makeFolder("home/applications/folder.desktop");
    write("one/applications/folder.desktop", "Exec=one-browser");
    write("one/applications/huge.desktop", "Exec=huge\n#" + std::string(1 << 20, 'x'));
    const struct {
        std::u16string id;
        std::string expected;
    } cases[] = {
        {u"home.desktop", "[home-browser]"},
        {u"one.desktop", "[one-browser]"},
        {u"two.desktop", "[two-browser]"},
        {u"hidden.desktop", "none"},
        {u"relative.desktop", "none"},
        {u"folder.desktop", "[one-browser]"},
        {u"huge.desktop", "none"},
        {u"missing.desktop", "none"},
        {u"../applications/one.desktop", "none"},
        {u"", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::u8(c.id));
        EXPECT_EQ(joined(platform::desktopEntryCommand(c.id)), c.expected);
    }

    // Without XDG_DATA_HOME the home folder's ".local/share" holds the user's entries.
    variables.set("XDG_DATA_HOME", std::nullopt);
    variables.set("HOME", (folder.path() / "user").string());
    write("user/.local/share/applications/one.desktop", "Exec=user-browser %u");
    EXPECT_EQ(joined(platform::desktopEntryCommand(u"one.desktop")), "[user-browser]");
}

}  // namespace
}  // namespace wendrel
