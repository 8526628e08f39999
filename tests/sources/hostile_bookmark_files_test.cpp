#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "settings/settings_variables.h"
#include "sources/netscape_reader.h"
#include "sources/opera_reader.h"
#include "support/candidates_offered.h"
#include "support/child_process.h"
#include "support/debug_log_capture.h"
#include "support/process_limits.h"
#include "support/sanitizer.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using test::kSanitizedMemory;

using namespace std::string_literals;
using test::TempFolder;
using test::u16;
using test::u8;
namespace fs = std::filesystem;
using Found = std::vector<std::pair<std::string, std::string>>;  // name, address

enum class Reader { Netscape, Opera };

const char* nameOf(Reader reader) {
    return reader == Reader::Netscape ? "Netscape" : "Opera";
}

// The reader's one pass over the file at the path, as a step of a search.
auto passOver(Reader reader, const std::u16string& path) {
    return [reader, &path](CandidateCollector& collector) {
        if (reader == Reader::Netscape) {
            readNetscapeFile(path, collector);
        } else {
            readOperaFile(path, collector);
        }
    };
}

// The log of one pass: with the text read, the parsing line stands between the other two.
std::vector<std::string> passLog(Reader reader, const std::u16string& path, bool read) {
    const std::string kind = nameOf(reader);
    std::vector<std::string> lines = {"$ Reading " + kind + " File: " + u8(path)};
    if (read) {
        lines.push_back("+ Parsing " + kind + " File: <stamp>");
    }
    lines.push_back("- " + kind + " file parsed: <stamp>");
    return lines;
}

// The bytes of a UTF-8 text in UTF-16 with its byte order mark, as some editors save it.
std::string utf16(const std::string& utf8, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : u16(utf8)) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

class HostileBookmarkFiles : public ::testing::Test {
  protected:
    void SetUp() override { test::testSettings = SettingsVariables{}; }
    void TearDown() override { test::testSettings = SettingsVariables{}; }

    // One pass of the reader over the file at the path: the candidates, and the log.
    static std::pair<BookmarkList, std::vector<std::string>> rawPass(Reader reader,
                                                                     const std::u16string& path,
                                                                     std::u16string query,
                                                                     int16_t searchMode) {
        test::testSettings.SearchMode = searchMode;
        test::DebugLogCapture log;
        BookmarkList candidates = test::candidatesOffered(std::move(query), passOver(reader, path));
        return {std::move(candidates), log.linesWithoutStamps()};
    }

    // The same, with the candidates as UTF-8 so that a failure prints readably.
    static std::pair<Found, std::vector<std::string>> pass(Reader reader,
                                                           const std::u16string& path,
                                                           std::u16string query,
                                                           int16_t searchMode = OPT_BY_NAME) {
        auto [candidates, log] = rawPass(reader, path, std::move(query), searchMode);
        Found found;
        for (const Bookmark& b : candidates) {
            found.emplace_back(u8(b.Name), u8(b.URL));
        }
        return {found, log};
    }

    // A file of the given size whose bytes are all NUL but the head and the tail; the gap is a
    // hole, so the file costs no disk.
    fs::path sparseFile(const std::string& name, off_t size, const std::string& head,
                        const std::string& tail) const {
        const fs::path file = folder.path() / name;
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, size), 0);
        EXPECT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
        EXPECT_EQ(::pwrite(fd, tail.data(), tail.size(), size - static_cast<off_t>(tail.size())),
                  static_cast<ssize_t>(tail.size()));
        ::close(fd);
        return file;
    }

    TempFolder folder;
};

TEST_F(HostileBookmarkFiles, OddTextsGiveTheirEntriesOrNoneAndNeverFail) {
    const std::string netscapeBody = "<DT><A HREF=\"http://n/\">News</A>\n";
    const std::string operaBody =
        "Opera Hotlist version 2.0\n\n#URL\n\tNAME=News\n\tURL=http://n/\n";
    const struct {
        const char* label;
        Reader reader;
        std::string bytes;
        Found found;
    } cases[] = {
        {"empty", Reader::Netscape, "", {}},
        {"a single <", Reader::Netscape, "<", {}},
        {"a single byte that is no character", Reader::Netscape, "\xFF", {}},
        {"NUL bytes around and inside the fields",
         Reader::Netscape,
         "\0\0<DT><A HREF=\"http://n/\0x\">\0News\0</A>\0"s,
         {{"\0News\0"s, "http://n/\0x"s}}},
        {"invalid UTF-8 in both fields",
         Reader::Netscape,
         "<DT><A HREF=\"http://\xFF\xFE/\">Bad \xC3 news \xE2\x82</A>",
         {{"Bad \uFFFD news \uFFFD", "http://\uFFFD\uFFFD/"}}},
        {"UTF-8 byte order mark",
         Reader::Netscape,
         "\xEF\xBB\xBF" + netscapeBody,
         {{"News", "http://n/"}}},
        {"UTF-16 little-endian: no marker in the bytes",
         Reader::Netscape,
         utf16(netscapeBody, false),
         {}},
        {"UTF-16 big-endian: no marker in the bytes",
         Reader::Netscape,
         utf16(netscapeBody, true),
         {}},
        {"no line ends at all",
         Reader::Netscape,
         "<DL><p><DT><A HREF=\"http://1/\">News one</A><DT><A HREF=\"http://2/\">News two</A>",
         {{"News one", "http://1/"}, {"News two", "http://2/"}}},
        {"a closed entry at the very end",
         Reader::Netscape,
         "<DL><p>\n<DT><A HREF=\"http://last/\">Last news</A>",
         {{"Last news", "http://last/"}}},
        {"a title cut by the end of the text",
         Reader::Netscape,
         "<DT><A HREF=\"http://last/\">Last news",
         {{"Last news", "http://last/"}}},

        {"empty", Reader::Opera, "", {}},
        {"a single #", Reader::Opera, "#", {}},
        {"a single byte that is no character", Reader::Opera, "\xFF", {}},
        {"NUL bytes around and inside the fields",
         Reader::Opera,
         "\0#URL\n\tNAME=\0News\0\n\tURL=http://n/\0x\n\0"s,
         {{"\0News\0"s, "http://n/\0x"s}}},
        {"invalid UTF-8 in both fields",
         Reader::Opera,
         "#URL\n\tNAME=Bad \xC3 news \xE2\x82\n\tURL=http://\xFF\xFE/\n",
         {{"Bad \uFFFD news \uFFFD", "http://\uFFFD\uFFFD/"}}},
        {"UTF-8 byte order mark",
         Reader::Opera,
         "\xEF\xBB\xBF" + operaBody,
         {{"News", "http://n/"}}},
        {"UTF-16 little-endian: no marker in the bytes",
         Reader::Opera,
         utf16(operaBody, false),
         {}},
        {"UTF-16 big-endian: no marker in the bytes", Reader::Opera, utf16(operaBody, true), {}},
        // Without a line end the name runs to the end of the text and no address line follows.
        {"no line ends at all",
         Reader::Opera,
         "#URL NAME=News URL=http://n/",
         {{"News URL=http://n/", ""}}},
        {"an address line cut by the end of the text",
         Reader::Opera,
         "#URL\n\tNAME=Last news\n\tURL=http://last/",
         {{"Last news", "http://last/"}}},
        {"a CR as the very last byte",
         Reader::Opera,
         "#URL\r\n\tNAME=Last news\r\n\tURL=http://last/\r",
         {{"Last news", "http://last/"}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.reader)) + ": " + c.label);
        const std::string name = "file" + std::to_string(n++);
        folder.write(name, c.bytes);
        const auto [found, log] = pass(c.reader, folder.programPath(name), u"news");
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(log, passLog(c.reader, folder.programPath(name), true));
    }
}

// A scan that went back to an earlier place after a missing delimiter would take time growing
// with the square of the size, and never end on these texts.
TEST_F(HostileBookmarkFiles, AMillionUnclosedMarkersEndInOneSweep) {
    constexpr int kMarkers = 1000000;
    const struct {
        const char* label;
        Reader reader;
        std::string unit;
        std::u16string query;
        int16_t searchMode;
        size_t candidates;
    } cases[] = {
        // The first address takes the whole rest of the text, so the scan ends after it.
        {"markers alone: no quote, no closing > or <", Reader::Netscape, "<DT><A HREF=", u"<dt>",
         OPT_BY_URL, 1},
        // The next marker's opening quote closes an address and the marker after that ends its
        // tag and its title, so every third marker is a link.
        {"no closing quote of its own", Reader::Netscape, "<DT><A HREF=\"http://a/", u"http",
         OPT_BY_URL, kMarkers / 3 + 1},
        // The next marker's "<" ends each title, so every second marker is a link.
        {"no closing tag of its own", Reader::Netscape, "<DT><A HREF=\"http://a/\">a", u"a",
         OPT_BY_NAME, kMarkers / 2},
        {"markers alone: no name or address line", Reader::Opera, "#URL", u"url", OPT_BY_BOTH, 0},
        {"no line end: the first name takes the rest", Reader::Opera, "#URL NAME=a ", u"a",
         OPT_BY_NAME, 1},
        {"no line end after the address", Reader::Opera, "#URL\nNAME=a\nURL=b", u"b", OPT_BY_URL,
         kMarkers / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.reader)) + ": " + c.label);
        std::string text;
        text.reserve(c.unit.size() * kMarkers);
        for (int i = 0; i < kMarkers; ++i) {
            text += c.unit;
        }
        folder.write("markers", text);
        const auto [found, log] =
            rawPass(c.reader, folder.programPath("markers"), c.query, c.searchMode);
        EXPECT_EQ(found.size(), c.candidates);
        EXPECT_EQ(log, passLog(c.reader, folder.programPath("markers"), true));
    }
}

TEST_F(HostileBookmarkFiles, AGigabyteFileIsReadWholeUpToItsLastEntry) {
    // The size says the same at 64 MB where the sanitizer's shadow memory doubles the cost.
    const off_t kSize = kSanitizedMemory ? off_t{64} << 20 : off_t{1} << 30;
    const struct {
        Reader reader;
        std::string head;
        std::string tail;
    } cases[] = {
        {Reader::Netscape, "<DL><p>\n<DT><A HREF=\"http://first/\">First news</A>\n",
         "<DT><A HREF=\"http://last/\">Last news</A>"},
        {Reader::Opera,
         "Opera Hotlist version 2.0\n\n#URL\n\tNAME=First news\n\tURL=http://first/\n",
         "#URL\n\tNAME=Last news\n\tURL=http://last/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.reader));
        const fs::path file = sparseFile("big", kSize, c.head, c.tail);
        const auto [found, log] = pass(c.reader, test::toProgramPath(file), u"news");
        fs::remove(file);
        EXPECT_EQ(found, (Found{{"First news", "http://first/"}, {"Last news", "http://last/"}}));
        EXPECT_EQ(log, passLog(c.reader, test::toProgramPath(file), true));
    }
}

// Named like the bookmark files they stand in for; none of them is a regular file.
TEST_F(HostileBookmarkFiles, PathsThatAreNotRegularFilesAreNotRead) {
    const fs::path fifo = folder.path() / "bookmarks.html";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO with a writer that never stops would feed a reader without end.
    const fs::path fedFifo = folder.path() / "opera6.adr";
    ASSERT_EQ(::mkfifo(fedFifo.c_str(), 0600), 0);
    const int feed = ::open(fedFifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(feed, 0);
    ASSERT_GT(::write(feed, "#URL\n\tNAME=news\n\tURL=x\n", 23), 0);
    const fs::path zeroLink = folder.path() / "zero.html";
    fs::create_symlink("/dev/zero", zeroLink);
    const fs::path sub = folder.makeFolder("folder.adr");
    const fs::path socketPath = folder.path() / "socket.html";
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.native().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 1), 0);

    const struct {
        const char* label;
        std::u16string path;
    } cases[] = {
        {"a FIFO without a writer", test::toProgramPath(fifo)},
        {"a FIFO with a writer", test::toProgramPath(fedFifo)},
        {"/dev/zero", u"\\dev\\zero"},
        {"a link to /dev/zero", test::toProgramPath(zeroLink)},
        {"a folder", test::toProgramPath(sub)},
        {"a listening socket", test::toProgramPath(socketPath)},
    };
    // A read that blocked would end the test executable here rather than hang it.
    ::alarm(60);
    for (const Reader reader : {Reader::Netscape, Reader::Opera}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(nameOf(reader)) + ": " + c.label);
            const auto [found, log] = pass(reader, c.path, u"news", OPT_BY_BOTH);
            EXPECT_TRUE(found.empty());
            EXPECT_EQ(log, passLog(reader, c.path, false));
        }
    }
    ::alarm(0);
    ::close(feed);
    ::close(listening);
}

// Runs the work in a child process and gives its exit code; a child that does not end in time
// is ended by its pid.
int inChild(const std::function<int()>& work) {
    return test::runInChild(work, std::chrono::minutes(1));
}

// A file is read in pieces, so its size alone needs no memory; an entry that never ends needs
// all of it at once, and a file that cannot be held is one that cannot be read to its end: even
// the entries before it count for nothing.
TEST_F(HostileBookmarkFiles, AFileLargerThanMemoryAllowsIsReadUnlessOneEntryNeedsItAll) {
    if (kSanitizedMemory) {
        GTEST_SKIP() << "the sanitizer's allocator ends the process instead of failing";
    }
    constexpr off_t kSize = off_t{1} << 30;
    const struct {
        const char* label;
        Reader reader;
        std::string head;
        bool readToTheEnd;
    } cases[] = {
        {"ordinary entries", Reader::Netscape, "<DT><A HREF=\"http://n/\">News</A>\n", true},
        {"ordinary entries", Reader::Opera, "#URL\n\tNAME=News\n\tURL=http://n/\n", true},
        {"an address without its closing quote", Reader::Netscape,
         "<DT><A HREF=\"http://n/\">News</A>\n<DT><A HREF=\"http://", false},
        {"a name without its line end", Reader::Opera,
         "#URL\n\tNAME=News\n\tURL=http://n/\n#URL\n\tNAME=Never", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.reader)) + ": " + c.label);
        const fs::path file = sparseFile("huge", kSize, c.head, "");
        const std::u16string path = test::toProgramPath(file);
        test::DebugLogCapture log;
        // Room for everything but a buffer of the file's size.
        const int result = inChild([&] {
            const rlim_t limit = test::addressSpaceInUse() + (rlim_t{256} << 20);
            const rlimit space{limit, limit};
            if (::setrlimit(RLIMIT_AS, &space) != 0) {
                return 100;
            }
            test::testSettings.SearchMode = OPT_BY_NAME;
            return static_cast<int>(
                test::candidatesOffered(u"news", passOver(c.reader, path)).size());
        });
        fs::remove(file);
        EXPECT_EQ(result, c.readToTheEnd ? 1 : 0);
        EXPECT_EQ(log.linesWithoutStamps(), passLog(c.reader, path, c.readToTheEnd));
    }
}

}  // namespace
}  // namespace wendrel
