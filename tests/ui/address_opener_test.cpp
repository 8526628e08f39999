#include "platform/address_opener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QTest>

#include "support/temp_folder.h"

namespace wendrel {
namespace {

using test::u16;

// A recording xdg-open first on PATH: it writes how many arguments it got and each one in
// brackets, then renames the record into place so a half-written one is never read.
class RecordingXdgOpen {
  public:
    RecordingXdgOpen() {
        const std::filesystem::path script =
            m_bin.write("xdg-open",
                        "#!/bin/sh\n"
                        "record='" +
                            record().string() +
                            "'\n"
                            "printf '%s\\n' \"$#\" > \"$record.part\"\n"
                            "for argument in \"$@\"; do printf '[%s]\\n' \"$argument\" >> "
                            "\"$record.part\"; done\n"
                            "mv \"$record.part\" \"$record\"\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        m_earlierPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        ::setenv("PATH", (m_bin.path().string() + ":" + m_earlierPath).c_str(), 1);
    }
    RecordingXdgOpen(const RecordingXdgOpen&) = delete;
    RecordingXdgOpen& operator=(const RecordingXdgOpen&) = delete;
    ~RecordingXdgOpen() { ::setenv("PATH", m_earlierPath.c_str(), 1); }

    std::filesystem::path record() const { return m_bin.path() / "record.txt"; }

    // The record of the next run, waited for at most ten seconds.
    std::string nextRecord() const {
        if (!QTest::qWaitFor([this] { return std::filesystem::exists(record()); }, 10000)) {
            return "<xdg-open did not run>";
        }
        std::ifstream in(record());
        std::ostringstream text;
        text << in.rdbuf();
        in.close();
        std::filesystem::remove(record());
        return text.str();
    }

  private:
    test::TempFolder m_bin;
    std::string m_earlierPath;
};

TEST(XdgAddressOpener, HandsTheAddressOverAsTheOnlyArgumentWithNoShellBetween) {
    const std::string addresses[] = {
        "http://daily.example/",
        "ftp://me:secret@mail.example/in box",
        "http://x.example/?a=1&b=2;touch pwned-semicolon",
        "$(touch pwned-dollar) `touch pwned-backtick` 'quoted' \"double\"",
        "-x",
        "<not found>",
        "",
    };
    RecordingXdgOpen xdgOpen;
    platform::XdgAddressOpener opener;
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        opener.open(u16(address));
        EXPECT_EQ(xdgOpen.nextRecord(), "1\n[" + address + "]\n");
    }
    for (const char* stray : {"pwned-semicolon", "pwned-dollar", "pwned-backtick"}) {
        EXPECT_FALSE(std::filesystem::exists(stray)) << stray;
    }
}

}  // namespace
}  // namespace wendrel
