#include "diag/debug_log.h"

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "settings/option_codes.h"
#include "support/debug_log_capture.h"
#include "support/temp_folder.h"
#ifndef _WIN32
#include "support/child_process.h"
#endif

namespace wendrel {
namespace {

using test::DebugLogCapture;

TEST(DebugLine, HasPrefixDateTimeAndMessage) {
    // Day 21 cannot be a month, so the expected 21/12/00 also proves that the day comes first and
    // that the year is cut to two digits.
    const platform::ClockReading at{2000, 12, 21, 14, 5, 9};
    EXPECT_EQ(test::u8(debugLine(LOG_INFO, u"Input : news", at)),
              "$ [21/12/00 - 14:05:09] Input : news");
    // An empty message still leaves the blank after the bracket.
    EXPECT_EQ(test::u8(debugLine(LOG_FAIL, u"", {2009, 1, 2, 0, 0, 0})),
              "! [02/01/09 - 00:00:00] ");
}

TEST(DebugLine, PrefixFollowsTheLineType) {
    // 0, 13 and -2 lie just outside the known types and must fall back to the question mark.
    const struct {
        int16_t type;
        const char* prefix;
    } cases[] = {{9, "! "},  {10, "$ "}, {11, "+ "}, {12, "- "},
                 {-1, "* "}, {0, "? "},  {13, "? "}, {-2, "? "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(test::u8(debugLine(c.type, u"m", {})).substr(0, 2), c.prefix);
    }
}

TEST(DebugLog, WritesNothingAndCreatesNoFileWhileOffOrWithoutACurrentLog) {
    std::filesystem::remove(test::debugLogPath());
    subDebug(LOG_INFO, u"no log");
    subDebugTimed(LOG_BEGIN, u"Start: ");
    EXPECT_FALSE(debugLogOn());
    DebugLog off(false);
    off.write(LOG_INFO, u"x");
    off.writeTimed(LOG_BEGIN, u"Start: ");
    {
        const CurrentLog current(off);
        EXPECT_FALSE(debugLogOn());
        subDebug(LOG_INFO, u"x");
        subDebugTimed(LOG_BEGIN, u"Start: ");
    }
    EXPECT_TRUE(off.lines().empty());
    EXPECT_FALSE(std::filesystem::exists(test::debugLogPath()));
}

// A piece of work's lines are those in the file, in order, whichever of its kin wrote them; a
// log made current inside another gives the outer one back at its end.
TEST(DebugLog, KeepsTheLinesItWroteAsTheFileHoldsThemAndNestsOnItsThread) {
    std::filesystem::remove(test::debugLogPath());
    DebugLog outer(true);
    DebugLog inner(true);
    {
        const CurrentLog current(outer);
        subDebug(LOG_INFO, u"outer");
        {
            const CurrentLog nested(inner);
            subDebugTimed(LOG_BEGIN, u"Start: ");
        }
        subDebug(LOG_FAIL, u"outer again");
    }
    subDebug(LOG_INFO, u"after");
    ASSERT_EQ(outer.lines().size(), 2u);
    ASSERT_EQ(inner.lines().size(), 1u);
    EXPECT_TRUE(std::regex_match(
        test::u8(inner.lines()[0]),
        std::regex(R"(\+ \[\d\d/\d\d/\d\d - \d\d:\d\d:\d\d\] Start:  \d*\.?\d+)")));
    std::string file;
    {
        // Closed before the log is removed: Windows removes no file that is open.
        std::ifstream in(test::debugLogPath(), std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(file, test::u8(outer.lines()[0]) + "\r\n" + test::u8(inner.lines()[0]) + "\r\n" +
                        test::u8(outer.lines()[1]) + "\r\n");
    std::filesystem::remove(test::debugLogPath());
}

// The log is written in the system code page: UTF-8 on Linux, the ANSI code page 1252 here
// on Windows.
#ifdef _WIN32
const std::string kCafeInCodePage = "caf\xE9";
const std::string kNoBreakSpaceInCodePage = "\xA0";
#else
const std::string kCafeInCodePage = "caf\xC3\xA9";
const std::string kNoBreakSpaceInCodePage = "\xC2\xA0";
#endif

TEST(DebugLog, AppendsLinesEndedByCrLfToWhatIsThere) {
    DebugLogCapture log;
    {
        // Binary mode keeps the CR LF as given; text mode on Windows would write a second CR. The
        // block closes the stream, so these bytes are in the file before subDebug appends.
        std::ofstream earlier(test::debugLogPath(), std::ios::binary);
        earlier << "earlier run\r\n";
    }
    subDebug(LOG_INFO, u"Input : caf\u00E9");
    subDebug(LOG_BEGIN, u"");
    const std::string bytes = log.bytes();
    // regex_match has to cover the whole file, so a lost earlier line or a stray byte fails. The
    // stamps are matched as digits because subDebug takes no clock reading.
    const std::regex expected(
        "earlier run\r\n"
        R"(\$ \[\d\d/\d\d/\d\d - \d\d:\d\d:\d\d\] Input : )" +
        kCafeInCodePage +
        "\r\n"
        R"(\+ \[\d\d/\d\d/\d\d - \d\d:\d\d:\d\d\] )"
        "\r\n");
    EXPECT_TRUE(std::regex_match(bytes, expected)) << bytes;
}

// A message that holds a line break or another control character (an address or a title from
// a bookmark file) must not add a forged line of its own or hide what the line says.
TEST(DebugLog, OneCallWritesOneLineWithItsControlCharactersShownEscaped) {
    const struct {
        std::u16string message;
        std::string written;
    } cases[] = {
        {u"Launching: x\r\n+ [01/01/01 - 00:00:00] FORGED",
         "Launching: x\\x0D\\x0A+ [01/01/01 - 00:00:00] FORGED"},
        {u"Input : a\nb\rc", "Input : a\\x0Ab\\x0Dc"},
        {u"tab\there", "tab\\x09here"},
        {std::u16string(u"nul\0end", 7), "nul\\x00end"},
        {u"\x1B[2Jcleared\x7F", "\\x1B[2Jcleared\\x7F"},
        {u"next\u0085line\u2028and\u2029para", "next\\x85line\\u2028and\\u2029para"},
        {u"C:\\Fav\\caf\u00E9 \u00A0<b>",
         "C:\\Fav\\" + kCafeInCodePage + " " + kNoBreakSpaceInCodePage + "<b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        DebugLogCapture log;
        subDebug(LOG_INFO, c.message);
        const std::string bytes = log.bytes();
        // The first line feed must be the last byte. An empty log would pass here, since npos
        // equals 0 - 1, so the comparison of lines below is needed as well.
        EXPECT_EQ(bytes.find('\n'), bytes.size() - 1) << bytes;
        // The expected text has no date and time, although the file does: lines() is compared
        // without the stamp.
        EXPECT_EQ(log.lines(), std::vector<std::string>{"$ " + c.written});
    }
}

TEST(DebugLog, TimedLineEndsWithClockStampTwoBlanksAfterTheColon) {
    DebugLogCapture log;
    subDebugTimed(LOG_BEGIN, u"Start Directory Reading: ");
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    // One blank comes from the message, the other stands before the number. The number may lack
    // its leading zero, as in .5, or its fraction, as in 12.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\+ Start Directory Reading:  \d*\.?\d+)")))
        << lines[0];
}

#ifndef _WIN32
TEST(DebugLog, CreatedPrivateAndNeverThroughALink) {
    DebugLogCapture log;
    subDebug(LOG_INFO, u"first");
    struct stat info {};
    ASSERT_EQ(::stat(test::debugLogPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    test::TempFolder folder;
    const auto target = folder.write("target", "untouched");
    // create_symlink fails if the name is already taken, here by the log just written.
    std::filesystem::remove(test::debugLogPath());
    std::filesystem::create_symlink(target, test::debugLogPath());
    subDebug(LOG_INFO, u"redirected?");
    std::filesystem::remove(test::debugLogPath());
    std::ifstream in(target);
    std::string content;
    std::getline(in, content);
    // Had the log followed the link, its text would be appended to this same first line, which has
    // no line end.
    EXPECT_EQ(content, "untouched");
}

// A file that cannot be opened gives an empty string, which then fails the caller's match.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An installed program's folder (/usr/bin) cannot be written by its user: the log goes to the
// user's state folder instead, made private to the user. Run as an ordinary user, for whom the
// test program's own folder, owned by root, is such a folder.
TEST(DebugLog, AProgramFolderThatCannotBeWrittenSendsTheLogToTheStateFolder) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to run as a user who cannot write the test program's folder";
    }
    constexpr uid_t kNobody = 65534;
    test::TempFolder folder;
    const std::filesystem::path home = folder.makeFolder("home");
    const std::filesystem::path state = folder.makeFolder("state");
    for (const auto& path : {folder.path(), home, state}) {
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    }
    const struct {
        const char* label;
        std::optional<std::string> xdgStateHome;
        std::filesystem::path log;
    } cases[] = {
        {"XDG_STATE_HOME set", state.string() + "/", state / "wendrel" / "wdldebug.log"},
        {"XDG_STATE_HOME unset", std::nullopt,
         home / ".local" / "state" / "wendrel" / "wdldebug.log"},
        {"XDG_STATE_HOME relative", "state",
         home / ".local" / "state" / "wendrel" / "wdldebug.log"},
    };
    std::filesystem::remove(test::debugLogPath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const int status = test::runInChild(
            [&] {
                if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                    return 100;
                }
                ::setenv("HOME", home.c_str(), 1);
                if (c.xdgStateHome) {
                    ::setenv("XDG_STATE_HOME", c.xdgStateHome->c_str(), 1);
                } else {
                    ::unsetenv("XDG_STATE_HOME");
                }
                DebugLog log(true);
                log.write(LOG_INFO, u"Input : news");
                log.write(LOG_INFO, u"Input : daily");
                return 0;
            },
            std::chrono::seconds(30));
        ASSERT_EQ(status, 0);
        const std::regex lines(R"(\$ \[\d\d/\d\d/\d\d - \d\d:\d\d:\d\d\] Input : news\r\n)"
                               R"(\$ \[\d\d/\d\d/\d\d - \d\d:\d\d:\d\d\] Input : daily\r\n)");
        const std::string written = fileText(c.log);
        EXPECT_TRUE(std::regex_match(written, lines)) << written;
        struct stat info {};
        ASSERT_EQ(::stat(c.log.parent_path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        ASSERT_EQ(::stat(c.log.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        std::filesystem::remove_all(c.log.parent_path());
    }
    EXPECT_FALSE(std::filesystem::exists(test::debugLogPath()));
}
#endif

}  // namespace
}  // namespace wendrel
