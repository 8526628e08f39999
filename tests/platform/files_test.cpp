/*
 * Exercises file access on real files in temporary folders: turning program paths into native
 * ones, opening and reading files, and listing folders. Paths are written with the program's
 * backslashes and reach the system through nativePath's rules, which differ by platform, so many
 * tests have a Windows and a POSIX form. Several tests use one way of reaching a file as the
 * measure for another: an entry of a listing against its path, a sequence of nearby opens against
 * separate ones, and a listing's attributes against attributesOf.
 */
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/folder_listing.h"
#include "platform/input_file.h"
#include "platform/native_path.h"
#include "support/deep_chain.h"
#include "support/temp_folder.h"

namespace wendrel::platform {
namespace {

using test::TempFolder;

#ifdef _WIN32
// Drive-letter and UNC paths as given; device and long-path names never.
TEST(NativePath, TakesDriveAndUncPathsAndRefusesDevices) {
    // An empty native value means the path is refused. The last case gives its length, 6, because
    // the literal would otherwise end at the NUL and look like a plain "C:\a".
    const struct {
        std::u16string path;
        std::optional<std::wstring> native;
    } cases[] = {
        {u"C:\\Users\\u\\Favorites\\", L"C:\\Users\\u\\Favorites\\"},
        {u"d:/mixed\\separators", L"d:/mixed\\separators"},
        {u"\\\\server\\share\\a.url", L"\\\\server\\share\\a.url"},
        {u"\\\\.\\C:\\x", std::nullopt},
        {u"\\\\.\\pipe\\name", std::nullopt},
        {u"//./NUL", std::nullopt},
        {u"\\\\?\\C:\\x", std::nullopt},
        {u"\\??\\C:\\x", std::nullopt},
        {u"\\\\server", std::nullopt},
        {u"\\\\server\\", std::nullopt},
        {u"\\rooted\\on\\the\\current\\drive", std::nullopt},
        {u"C:relative", std::nullopt},
        {u"relative\\path", std::nullopt},
        {u"/home/user/a.url", std::nullopt},
        {u"", std::nullopt},
        {u"<not found>", std::nullopt},
        {std::u16string(u"C:\\a\0b", 6), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::u8(c.path));
        EXPECT_EQ(nativePath(c.path), c.native);
    }
}
#else
TEST(NativePath, MapsBackslashesAndRefusesWhatNamesNoFile) {
    // Here a path has to start at the root, with either separator, and backslashes become slashes.
    // A NUL inside is refused: a system call would stop reading there and open "/a" instead of the
    // name given.
    const struct {
        std::u16string path;
        std::optional<std::string> native;
    } cases[] = {
        {u"\\home\\user\\Favorites\\", "/home/user/Favorites/"},
        {u"/home/user/a.url", "/home/user/a.url"},
        {u"\\mixed/separators\\x", "/mixed/separators/x"},
        {u"relative\\path", std::nullopt},
        {u"C:\\Windows\\Favorites\\", std::nullopt},
        {u"", std::nullopt},
        {u"<not found>", std::nullopt},
        {std::u16string(u"/a\0b", 4), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::u8(c.path));
        EXPECT_EQ(nativePath(c.path), c.native);
    }
}
#endif

TEST(InputFile, ReadsEveryByteOfARegularFile) {
    TempFolder folder;
    folder.write("crlf.url", "[InternetShortcut]\r\nURL=x\r\n");
    folder.write("empty.htm", "");
    InputFile file;
    ASSERT_TRUE(file.open(folder.programPath("crlf.url")));
    EXPECT_EQ(file.readAll()->view(), "[InternetShortcut]\r\nURL=x\r\n");
    // The same object is opened a second time and must now read the new file. An empty file still
    // gives a value, one with no bytes, which sets it apart from a file that did not open.
    ASSERT_TRUE(file.open(folder.programPath("empty.htm")));
    EXPECT_EQ(file.readAll()->view(), "");
}

#ifdef _WIN32
// Devices keep their names in every folder ("NUL", "CON"), and a pipe is reached by a path
// of its own: none of them is a file on disk.
TEST(InputFile, RefusesWhatIsNotAFileOnDiskWithoutBlocking) {
    TempFolder folder;
    folder.makeFolder("folder.url");
    for (const std::u16string& path :
         {folder.programPath("folder.url"), folder.programPath("NUL"), folder.programPath("CON"),
          folder.programPath("nul.htm"), std::u16string(u"\\\\.\\pipe\\wendrel"),
          folder.programPath("missing"), std::u16string(u"<not found>"), std::u16string()}) {
        SCOPED_TRACE(test::u8(path));
        InputFile file;
        EXPECT_FALSE(file.open(path));
        // After a failed open there is no value at all, rather than empty bytes.
        EXPECT_FALSE(file.readAll().has_value());
    }
}
#else
TEST(InputFile, RefusesWhatIsNotARegularFileWithoutBlocking) {
    TempFolder folder;
    folder.makeFolder("folder.url");
    // Nobody writes to this pipe, so an ordinary blocking open for reading would wait forever and
    // the test would hang instead of failing.
    const std::string fifo = (folder.path() / "fifo.htm").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = (folder.path() / "s.adr").string();
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // std::string::copy adds no terminator. The address was zeroed above and the last byte is left
    // out of the copy, so the path stays terminated.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding is what creates the socket's entry in the folder.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    // /dev/zero opens without waiting but never ends, so it has to be refused before anything
    // tries to read it whole.
    for (const std::u16string& path :
         {folder.programPath("folder.url"), folder.programPath("fifo.htm"),
          folder.programPath("s.adr"), std::u16string(u"/dev/zero"), folder.programPath("missing"),
          std::u16string(u"<not found>"), std::u16string()}) {
        SCOPED_TRACE(test::u8(path));
        InputFile file;
        EXPECT_FALSE(file.open(path));
        EXPECT_FALSE(file.readAll().has_value());
    }
    ::close(sock);
}

TEST(InputFile, UnreadableFileDoesNotOpen) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file whatever its mode";
    }
    TempFolder folder;
    const auto path = folder.write("locked.htm", "x");
    // Taking the modes off the file does not keep the folder from being cleaned up, since deleting
    // an entry depends on the rights of its folder.
    std::filesystem::permissions(path, std::filesystem::perms::none);
    InputFile file;
    EXPECT_FALSE(file.open(folder.programPath("locked.htm")));
}
#endif

TEST(InputFile, EntryOfAListedFolderOpensTheSameFileAsItsPath) {
    TempFolder folder;
    folder.write("fav/a.url", "A");
    folder.write("fav/sub/b.url", "B");
    const std::u16string fav = folder.programPath("fav") + u"\\";
    // The closing separator makes this listing go through the folder's contents. The one below
    // lacks it and lists only the name "fav", so it has no open folder from which an entry could
    // be opened.
    const FolderListing listing(fav);
    const FolderListing single(folder.programPath("fav"));
    // The listings are held by reference and must outlive the table. A case without bytes is one
    // whose open must fail.
    const struct {
        const FolderListing& folder;
        std::u16string name;
        std::u16string path;
        std::optional<std::string> bytes;
    } cases[] = {
        {listing, u"a.url", fav + u"a.url", "A"},
        {listing, u"missing.url", fav + u"missing.url", std::nullopt},
        {listing, u"sub\\b.url", fav + u"sub\\b.url", "B"},  // a separator: by its path
        {single, u"a.url", fav + u"a.url", "A"},             // no folder open: by its path
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::u8(c.name));
        InputFile file;
        EXPECT_EQ(file.openEntry(c.folder, c.name, c.path), c.bytes.has_value());
        const std::optional<FileBytes> bytes = file.readAll();
        // The view is copied into a string so that both sides are optionals of the same type; a
        // file that did not open compares equal to a case without bytes.
        EXPECT_EQ(bytes ? std::optional<std::string>(bytes->view()) : std::nullopt, c.bytes);
    }
}

// A listed plain file is read without asking for its size first: one far larger than a
// shortcut must still come back whole.
TEST(InputFile, ListedPlainFileOfAnySizeIsReadWhole) {
    TempFolder folder;
    // The different last byte makes the end of the file recognisable, so a read that stops early
    // or repeats a block cannot pass for the whole.
    std::string big(300000, 'x');
    big.back() = 'y';
    folder.write("fav/big.url", big);
    const std::u16string fav = folder.programPath("fav") + u"\\";
    FolderListing listing(fav);
    for (std::u16string name = listing.next(); !name.empty(); name = listing.next()) {
        if (name == u"big.url") {
            // This speaks of the entry that next() gave last, so it has to be asked before the
            // loop moves on. It makes sure that the plain-file case is the one being tested.
            ASSERT_TRUE(listing.lastEntryIsPlainFile());
            InputFile file;
            ASSERT_TRUE(file.openEntry(listing, name, fav + name));
            const std::optional<FileBytes> bytes = file.readAll();
            ASSERT_TRUE(bytes.has_value());
            EXPECT_EQ(bytes->view(), big);
        }
    }
}

// Large reads one after another: what comes back is always the file's own bytes.
TEST(InputFile, LargeFilesReadOneAfterAnotherKeepTheirOwnBytes) {
    TempFolder folder;
    // The sizes are 5,767,168 and 5,242,883 bytes. As the second file is shorter and filled with
    // another letter, bytes left over from the first would show in its length or its content.
    const std::string first((11 << 20) / 2, 'a');
    const std::string second = std::string(5 << 20, 'b') + "end";
    folder.write("first.htm", first);
    folder.write("second.htm", second);
    // The second round also reads the longer file after the shorter one.
    for (int round = 0; round < 2; ++round) {
        for (const auto& [name, bytes] :
             {std::pair{"first.htm", &first}, {"second.htm", &second}}) {
            InputFile file;
            ASSERT_TRUE(file.open(folder.programPath(name)));
            const std::optional<FileBytes> read = file.readAll();
            ASSERT_TRUE(read.has_value());
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print megabytes of text on a
            // mismatch.
            EXPECT_TRUE(read->view() == *bytes) << name;
        }
    }
}

// Each path of a sequence opens the same file nearby as it does on its own, whatever the path
// before it was.
TEST(NearbyFileOpener, OpensWhatEachPathOpensOnItsOwn) {
    TempFolder folder;
    folder.write("a/one.url", "1");
    folder.write("a/two.url", "2");
    folder.write("a/b/c/three.url", "3");
    folder.write("x/four.url", "4");
    folder.makeFolder("a/b/empty");
#ifndef _WIN32
    // Going up with ".." from inside this link leads to the parent of "x", not back to "a/b". The
    // step from "a/b/tox/four.url" to "x/four.url" below goes wrong if the opener counts levels by
    // the text of the path alone. Where the link is not made, the path has to fail both ways.
    std::filesystem::create_directory_symlink(folder.path() / "x", folder.path() / "a/b/tox");
#endif
    const auto at = [&](const char* relative) { return folder.programPath(relative); };
    // The order matters, since each path is opened from wherever the one before it left the
    // opener. Siblings, deeper and higher folders, a link, ".." and folders given as files take
    // turns, and a good path follows the failing ones to show that a failure does not spoil the
    // next open.
    const std::vector<std::u16string> paths = {
        at("a/one.url"),        at("a/two.url"),      at("a/b/c/three.url"),
        at("a/one.url"),        at("a/missing.url"),  at("a/b/c/three.url"),
        at("a/b/tox/four.url"), at("x/four.url"),     at("a/b/../two.url"),
        at("a/b/c/three.url"),  at("a/b/empty/"),     at("a/b/empty"),
        u"<not found>",         u"relative\\one.url", at("a/b/c/gone/deeper.url"),
        at("a/b/c/three.url")};
    // One opener serves the whole sequence because what it keeps between calls is under test; the
    // InputFile named alone starts afresh for each path and sets the expected result.
    NearbyFileOpener opener;
    for (const std::u16string& path : paths) {
        SCOPED_TRACE(test::u8(path));
        InputFile alone;
        const bool opens = alone.open(path);
        const std::optional<FileBytes> expected = alone.readAll();
        InputFile nearby;
        EXPECT_EQ(opener.open(path, nearby), opens);
        const std::optional<FileBytes> bytes = nearby.readAll();
        ASSERT_EQ(bytes.has_value(), expected.has_value());
        if (bytes) {
            EXPECT_EQ(bytes->view(), expected->view());
        }
    }
}

#ifndef _WIN32
// Walk order down a chain deeper than any path the system can name: each file is opened by
// what lies between it and the one before, so even the deepest is read.
TEST(NearbyFileOpener, ReadsAChainDeeperThanAnyPath) {
    TempFolder folder;
    std::filesystem::path relative;
    std::vector<std::u16string> paths;
    int fd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
    // Each folder is made relative to its parent's descriptor. At two characters a level the chain
    // comes to 5000 characters, more than the 4096 that Linux takes in one path.
    for (int level = 0; level < 2500; ++level) {
        ASSERT_EQ(::mkdirat(fd, "d", 0700), 0);
        // The child is opened before its parent is closed, so the chain is never lost, and no more
        // than two of these folder descriptors are open at a time.
        const int child = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = child;
        relative /= "d";
        // Puts a file at levels 0, 500, 1000, 1500 and 2000, so the opener has to cross 500
        // folders between one file and the next.
        if (level % 500 == 0) {
            const int file = ::openat(fd, "f.url", O_CREAT | O_WRONLY, 0600);
            ASSERT_EQ(::write(file, "x", 1), 1);
            ::close(file);
            paths.push_back(folder.programPath((relative / "f.url").string()));
        }
    }
    ::close(fd);
    NearbyFileOpener opener;
    for (const std::u16string& path : paths) {
        // Traces the length, as the path itself can run to thousands of characters.
        SCOPED_TRACE(path.size());
        InputFile file;
        ASSERT_TRUE(opener.open(path, file));
        const std::optional<FileBytes> bytes = file.readAll();
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(bytes->view(), "x");
    }
    test::removeDeepChain(folder.path());
}
#endif

// Collects names until next() gives an empty one, which marks the end. The multiset makes the
// order of the file system irrelevant but still shows an entry that is listed twice.
std::multiset<std::u16string> listAll(std::u16string_view path) {
    FolderListing listing(path);
    std::multiset<std::u16string> names;
    for (std::u16string name = listing.next(); !name.empty(); name = listing.next()) {
        names.insert(name);
    }
    return names;
}

#ifdef _WIN32
// ASSERT_TRUE returns from the function it stands in, which is why this one returns void; a
// failure is recorded but the calling test carries on.
void markEntry(const std::filesystem::path& path, DWORD attributes) {
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes));
}

// Hidden and system entries are left out, folders and files alike.
TEST(FolderListing, ListsEntriesWithDotsButNotHiddenOnes) {
    TempFolder folder;
    folder.write("fav/News.url", "");
    markEntry(folder.write("fav/hidden.url", ""), FILE_ATTRIBUTE_HIDDEN);
    markEntry(folder.write("fav/system.url", ""), FILE_ATTRIBUTE_SYSTEM);
    folder.makeFolder("fav/Sub");
    markEntry(folder.makeFolder("fav/Hidden folder"), FILE_ATTRIBUTE_HIDDEN);
    const std::multiset<std::u16string> expected{u".", u"..", u"News.url", u"Sub"};
    EXPECT_EQ(listAll(folder.programPath("fav") + u"\\"), expected);
    // A forward slash at the end must list the folder just as the backslash does.
    EXPECT_EQ(listAll(test::toProgramPath(folder.path() / "fav") + u"/"), expected);
}
#else
TEST(FolderListing, ListsEntriesWithDotsButNotHiddenOnes) {
    TempFolder folder;
    folder.write("fav/News.url", "");
    folder.write("fav/.hidden.url", "");
    folder.makeFolder("fav/Sub");
    folder.makeFolder("fav/.git");
    // A leading dot hides an entry here, yet "." and ".." are still listed.
    const std::multiset<std::u16string> expected{u".", u"..", u"News.url", u"Sub"};
    EXPECT_EQ(listAll(folder.programPath("fav") + u"\\"), expected);
    EXPECT_EQ(listAll(test::toProgramPath(folder.path() / "fav") + u"/"), expected);
}
#endif

// Without a closing separator the last part of the path is itself the name looked for, so an
// existing folder gives one entry and a missing one gives none.
TEST(FolderListing, PathWithoutSeparatorListsOnlyItsOwnName) {
    TempFolder folder;
    folder.write("fav/News.url", "");
    EXPECT_EQ(listAll(folder.programPath("fav")), std::multiset<std::u16string>{u"fav"});
    EXPECT_TRUE(listAll(folder.programPath("missing")).empty());
    EXPECT_TRUE(listAll(folder.programPath("missing") + u"\\").empty());
    EXPECT_TRUE(listAll(u"relative\\").empty());
    EXPECT_TRUE(listAll(u"<not found>").empty());
}

#ifdef _WIN32
// The file system's own bits: only a folder without further marks is 16.
TEST(FolderListing, AttributesAreTheFileSystemsOwnBits) {
    TempFolder folder;
    folder.write("file.url", "");
    markEntry(folder.write("readonly.url", ""), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    markEntry(folder.write("hidden.url", ""), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    folder.makeFolder("dir");
    // The values are sums of bits: 16 for a folder, 32 for archive, 1 for read-only and 2 for
    // hidden. So "readonly.url" is 32 + 1 = 33 and "hidden.url" is 32 + 2 = 34. Asked for by its
    // path, a hidden file does answer, although a listing leaves it out.
    const struct {
        const char* name;
        std::optional<uint32_t> attributes;
    } cases[] = {
        {"dir", 16},        {"file.url", 32},          {"readonly.url", 33},
        {"hidden.url", 34}, {"missing", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(attributesOf(folder.programPath(c.name)), c.attributes);
    }
    // Windows refuses to delete a read-only file, so the mark is taken off before the folder is
    // cleaned up.
    markEntry(folder.path() / "readonly.url", FILE_ATTRIBUTE_NORMAL);
}
#else
TEST(FolderListing, AttributesMarkFoldersFilesAndLinks) {
    TempFolder folder;
    folder.write("file.url", "");
    folder.makeFolder("dir");
    std::filesystem::create_directory_symlink(folder.path() / "dir", folder.path() / "dirlink");
    std::filesystem::create_symlink(folder.path() / "file.url", folder.path() / "filelink");
    std::filesystem::create_symlink(folder.path() / "gone", folder.path() / "dangling");
    // A link adds 1024 to what its target gives: 1024 + 16 = 1040 for a folder and 1024 + 32 =
    // 1056 for a file. A link to nothing keeps the 1024 alone, which tells it from a missing
    // entry, where there is no value.
    const struct {
        const char* name;
        std::optional<uint32_t> attributes;
    } cases[] = {
        {"dir", 16},        {"file.url", 32},   {"dirlink", 1040},
        {"filelink", 1056}, {"dangling", 1024}, {"missing", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(attributesOf(folder.programPath(c.name)), c.attributes);
    }
}
#endif

#ifdef _WIN32
// The listing tells the same of each entry it gives as attributesOf tells of its path; a folder
// is never held, so a listing from one lists by its path.
TEST(FolderListing, EntriesCarryTheAttributesOfTheirPaths) {
    TempFolder folder;
    folder.write("kinds/file.url", "");
    markEntry(folder.write("kinds/readonly.url", ""), FILE_ATTRIBUTE_READONLY);
    folder.makeFolder("kinds/dir");
    const std::u16string path = folder.programPath("kinds") + u"\\";
    FolderListing listing(path, HeldFolder());
    std::set<std::u16string> seen;
    for (std::u16string name = listing.next(); !name.empty(); name = listing.next()) {
        SCOPED_TRACE(test::u8(name));
        // Has to come before the next call of next(), because it describes the entry given last.
        EXPECT_EQ(listing.lastEntryAttributes(path + name), attributesOf(path + name));
        EXPECT_FALSE(listing.holdLastEntry(name).holds());
        seen.insert(name);
    }
    EXPECT_EQ(seen, (std::set<std::u16string>{u".", u"..", u"dir", u"file.url", u"readonly.url"}));
    markEntry(folder.path() / "kinds" / "readonly.url", FILE_ATTRIBUTE_NORMAL);
}
#else
// The listing tells the same of each entry it gives as attributesOf tells of its path, whether
// it lists by path or from a held folder.
TEST(FolderListing, EntriesCarryTheAttributesOfTheirPaths) {
    TempFolder folder;
    folder.write("kinds/file.url", "");
    folder.makeFolder("kinds/dir");
    const std::filesystem::path kinds = folder.path() / "kinds";
    std::filesystem::create_directory_symlink(kinds / "dir", kinds / "dirlink");
    std::filesystem::create_symlink(kinds / "file.url", kinds / "filelink");
    std::filesystem::create_symlink(kinds / "gone", kinds / "dangling");
    ASSERT_EQ(::mkfifo((kinds / "fifo").c_str(), 0600), 0);
    const std::u16string path = folder.programPath("kinds") + u"\\";
    // Runs a listing to its end, so each call needs a fresh one. The set at the end guards against
    // a listing that gives too few entries and would pass the comparisons in the loop.
    const auto check = [&](FolderListing& listing) {
        std::set<std::u16string> seen;
        for (std::u16string name = listing.next(); !name.empty(); name = listing.next()) {
            SCOPED_TRACE(test::u8(name));
            EXPECT_EQ(listing.lastEntryAttributes(path + name), attributesOf(path + name));
            seen.insert(name);
        }
        EXPECT_EQ(seen, (std::set<std::u16string>{u".", u"..", u"dir", u"file.url", u"dirlink",
                                                  u"filelink", u"dangling", u"fifo"}));
    };
    FolderListing byPath(path);
    check(byPath);
    FolderListing root(folder.programPath() + u"\\");
    HeldFolder held;
    for (std::u16string name = root.next(); !name.empty(); name = root.next()) {
        if (name == u"kinds") {
            // A folder can be held only while it is the entry given last, so this happens inside
            // the loop; the hold is kept while the listing of the parent goes on.
            held = root.holdLastEntry(name);
        }
    }
    // Without a folder really held, the second check would not test what it is for.
    ASSERT_TRUE(held.holds());
    // The hold is moved into the listing, so held is not to be used after this.
    FolderListing fromHeld(path, std::move(held));
    check(fromHeld);
}

TEST(FolderListing, HoldsOnlyARealFolderNeverALink) {
    TempFolder folder;
    folder.write("dir/inside.url", "");
    folder.write("file.url", "");
    std::filesystem::create_directory_symlink(folder.path() / "dir", folder.path() / "dirlink");
    FolderListing listing(folder.programPath() + u"\\");
    std::set<std::u16string> held;
    for (std::u16string name = listing.next(); !name.empty(); name = listing.next()) {
        if (listing.holdLastEntry(name).holds()) {
            held.insert(name);
        }
    }
    // "." and ".." count as real folders and can be held. "dirlink" leads to a folder too but is
    // left out for being a link, and "file.url" for being no folder.
    EXPECT_EQ(held, (std::set<std::u16string>{u".", u"..", u"dir"}));
}
#endif

}  // namespace
}  // namespace wendrel::platform
