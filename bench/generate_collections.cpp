// Writes large, deterministic bookmark collections for the benchmark: a Netscape export as a
// current browser writes it, an Opera hotlist, a Chromium-family Bookmarks file, Firefox's
// places.sqlite, and a Favorites tree of shortcut files.
//
//   wendrel-gen netscape FILE LINKS [SEED]
//   wendrel-gen opera FILE ENTRIES [SEED]
//   wendrel-gen chromium FILE BOOKMARKS [SEED]
//   wendrel-gen places FILE BOOKMARKS HISTORY [SEED]
//   wendrel-gen places-writer FILE [visits]
//   wendrel-gen places-busy FILE PASSIVE|RESTART|TRUNCATE [SHARE]
//   wendrel-gen places-grow FILE BOOKMARKS FOLDERS PAGES [SEED]
//   wendrel-gen places-hostile SHAPE FILE
//   wendrel-gen favorites DIR FILES FOLDERS [SEED]
//   wendrel-gen chain DIR LEVELS [SEED]
//   wendrel-gen named-chain DIR LEVELS [SEED]
//   wendrel-gen netscape-long FILE LINKS TITLE_BYTES [SEED]
//
// A chain is one folder inside the other, LEVELS deep, each named "d" and holding one shortcut,
// so that the deepest paths stay within what the file system resolves. A named chain is the
// same with long names, lvl0001 inside DIR down to its last level, its paths far longer than
// any the system resolves whole. A long-title Netscape
// file is an export whose titles run to TITLE_BYTES each (and never hold "zephyr").
//
// One title in two hundred holds the word "zephyr", so a search for it matches about 0.5% of
// the titles; every title holds the word "bookmark".
//
// A places.sqlite holds BOOKMARKS bookmarks in Firefox's schema, in folders of a hundred under
// the menu, toolbar and other bookmarks, and HISTORY visited pages that are not bookmarked
// beside them, every page with its visit. places-grow grows a store that Firefox wrote itself
// instead. places-writer then holds either store as a running Firefox does, with changes only
// in its WAL: see places_collection.h.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "collection_generator.h"
#include "places_collection.h"

namespace {

using wendrel::bench::Generator;

void writeNetscape(const char* file, size_t links, Generator& gen) {
    std::ofstream out(file, std::ios::binary);
    out << "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
           "<!-- This is an automatically generated file.\n"
           "     It will be read and overwritten.\n"
           "     DO NOT EDIT! -->\n"
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
           "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks Menu</H1>\n\n<DL><p>\n";
    for (size_t i = 0; i < links; ++i) {
        if (i % 100 == 0) {
            out << "    <DT><H3 ADD_DATE=\"1500000000\" LAST_MODIFIED=\"1500000001\">Folder "
                << gen.word() << " " << i / 100 << "</H3>\n    <DL><p>\n";
        }
        const uint32_t date = 1400000000 + gen.number() % 200000000;
        out << "        <DT><A HREF=\"" << gen.address(i) << "\" ADD_DATE=\"" << date
            << "\" LAST_MODIFIED=\"" << date + 60 << "\"";
        // About every other link carries its favicon, as in a real export.
        if (gen.number() % 2 == 0) {
            out << " ICON=\"data:image/png;base64," << gen.base64(80) << "\"";
        }
        out << ">" << gen.title(i) << "</A>\n";
        if (i % 100 == 99 || i + 1 == links) {
            out << "    </DL><p>\n";
        }
    }
    out << "</DL>\n";
}

void writeLongTitles(const char* file, size_t links, size_t titleBytes, Generator& gen) {
    std::ofstream out(file, std::ios::binary);
    out << "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n";
    for (size_t i = 0; i < links; ++i) {
        std::string title = "Bookmark " + std::to_string(i);
        while (title.size() < titleBytes) {
            title.append(" ").append(gen.word());
        }
        out << "    <DT><A HREF=\"" << gen.address(i) << "\" ADD_DATE=\"1500000000\">" << title
            << "</A>\n";
    }
    out << "</DL>\n";
}

void writeOpera(const char* file, size_t entries, Generator& gen) {
    std::ofstream out(file, std::ios::binary);
    out << "Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n";
    for (size_t i = 0; i < entries; ++i) {
        if (i % 100 == 0) {
            out << "#FOLDER\n\tID=" << 1000000 + i << "\n\tNAME=Folder " << gen.word()
                << "\n\tCREATED=1500000000\n\n";
        }
        out << "#URL\n\tID=" << i + 1 << "\n\tNAME=" << gen.title(i) << "\n\tURL=" << gen.address(i)
            << "\n\tCREATED=" << 1400000000 + gen.number() % 200000000
            << "\n\tVISITED=1500000000\n\tDESCRIPTION=" << gen.word() << " " << gen.word()
            << "\n\n";
        if (i % 100 == 99 || i + 1 == entries) {
            out << "-\n\n";
        }
    }
}

// One bookmark or folder of a Chromium-family Bookmarks file, laid out as the browser writes it.
void writeChromiumNode(std::ofstream& out, const std::string& indent, size_t id,
                       const std::string& name, const std::string* url, Generator& gen) {
    const uint64_t added = 13300000000000000ULL + gen.number();
    // The browser writes the keys in alphabetical order.
    out << indent << "   \"date_added\": \"" << added << "\",\n"
        << indent << "   \"date_last_used\": \"0\",\n";
    if (url == nullptr) {
        out << indent << "   \"date_modified\": \"" << added + 60 << "\",\n";
    }
    out << indent << "   \"guid\": \"" << gen.guid() << "\",\n"
        << indent << "   \"id\": \"" << id << "\",\n";
    if (url != nullptr) {
        out << indent << "   \"meta_info\": {\n"
            << indent << "      \"power_bookmark_meta\": \"\"\n"
            << indent << "   },\n"
            << indent << "   \"name\": \"" << name << "\",\n"
            << indent << "   \"type\": \"url\",\n"
            << indent << "   \"url\": \"" << *url << "\"\n";
    } else {
        out << indent << "   \"name\": \"" << name << "\",\n"
            << indent << "   \"type\": \"folder\"\n";
    }
}

void writeChromium(const char* file, size_t links, Generator& gen) {
    std::ofstream out(file, std::ios::binary);
    out << "{\n   \"checksum\": \"2f82ee52469c242562e7fa922e50b4f2\",\n   \"roots\": {\n"
           "      \"bookmark_bar\": {\n         \"children\": [ ";
    size_t id = 4;
    const std::string folderIndent = "         ";
    const std::string linkIndent = "            ";
    for (size_t i = 0; i < links; ++i) {
        if (i % 100 == 0) {
            out << (i == 0 ? "{\n" : ", {\n") << folderIndent << "   \"children\": [ ";
        }
        const std::string url = gen.address(i);
        out << (i % 100 == 0 ? "{\n" : ", {\n");
        writeChromiumNode(out, linkIndent, ++id, gen.title(i), &url, gen);
        out << linkIndent << "}";
        if (i % 100 == 99 || i + 1 == links) {
            out << " ],\n";
            writeChromiumNode(out, folderIndent, ++id,
                              "Folder " + gen.word() + " " + std::to_string(i / 100), nullptr, gen);
            out << folderIndent << "}";
        }
    }
    out << " ],\n";
    writeChromiumNode(out, "      ", 1, "Bookmarks bar", nullptr, gen);
    out << "      },\n      \"other\": {\n         \"children\": [  ],\n";
    writeChromiumNode(out, "      ", 2, "Other bookmarks", nullptr, gen);
    out << "      },\n      \"synced\": {\n         \"children\": [  ],\n";
    writeChromiumNode(out, "      ", 3, "Mobile bookmarks", nullptr, gen);
    out << "      }\n   },\n   \"version\": 1\n}\n";
}

void writeFavorites(const char* dir, size_t files, size_t folders, Generator& gen) {
    const std::filesystem::path root = dir;
    std::filesystem::create_directories(root);
    std::vector<std::filesystem::path> made = {root};
    for (size_t f = 1; f < folders; ++f) {
        // Mostly a few levels deep, each folder below an earlier one.
        made.push_back(made[gen.number() % made.size()] /
                       ("Folder " + gen.word() + " " + std::to_string(f)));
        std::filesystem::create_directories(made.back());
    }
    for (size_t i = 0; i < files; ++i) {
        const std::filesystem::path file = made[i % made.size()] / (gen.title(i) + ".url");
        std::ofstream out(file, std::ios::binary);
        out << "[DEFAULT]\r\nBASEURL=" << gen.address(i)
            << "\r\n[InternetShortcut]\r\nURL=" << gen.address(i)
            << "\r\nIDList=\r\nIconIndex=1\r\n";
    }
}

void writeChain(const char* dir, size_t levels, Generator& gen) {
    std::filesystem::path folder = dir;
    for (size_t i = 0; i < levels; ++i) {
        folder /= "d";
        std::filesystem::create_directories(folder);
        std::ofstream out(folder / (gen.title(i) + ".url"), std::ios::binary);
        out << "[InternetShortcut]\r\nURL=" << gen.address(i) << "\r\n";
    }
}

// Deeper than any path the system can name, so each folder is made inside the one before.
bool writeNamedChain(const char* dir, size_t levels, Generator& gen) {
    std::filesystem::create_directories(dir);
    int folder = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 1; folder >= 0 && i <= levels; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "lvl%04zu", i);
        ::mkdirat(folder, name, 0755);
        const int deeper = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = deeper;
        if (folder < 0) {
            break;
        }
        const std::string text = "[InternetShortcut]\r\nURL=" + gen.address(i) + "\r\n";
        const int file = ::openat(folder, (gen.title(i) + ".url").c_str(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written = file >= 0 && ::write(file, text.data(), text.size()) ==
                                              static_cast<ssize_t>(text.size());
        if (file >= 0) {
            ::close(file);
        }
        if (!written) {
            ::close(folder);
            return false;
        }
    }
    if (folder < 0) {
        return false;
    }
    ::close(folder);
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: wendrel-gen netscape FILE LINKS [SEED]\n"
                 "       wendrel-gen opera FILE ENTRIES [SEED]\n"
                 "       wendrel-gen chromium FILE BOOKMARKS [SEED]\n"
                 "       wendrel-gen places FILE BOOKMARKS HISTORY [SEED]\n"
                 "       wendrel-gen places-writer FILE [visits]\n"
                 "       wendrel-gen places-busy FILE PASSIVE|RESTART|TRUNCATE [SHARE]\n"
                 "       wendrel-gen places-grow FILE BOOKMARKS FOLDERS PAGES [SEED]\n"
                 "       wendrel-gen places-hostile SHAPE FILE\n"
                 "       wendrel-gen favorites DIR FILES FOLDERS [SEED]\n"
                 "       wendrel-gen chain DIR LEVELS [SEED]\n"
                 "       wendrel-gen named-chain DIR LEVELS [SEED]\n"
                 "       wendrel-gen netscape-long FILE LINKS TITLE_BYTES [SEED]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || (argc == 4 && std::string(argv[3]) == "visits")) &&
        std::string(argv[1]) == "places-writer") {
        return wendrel::bench::holdPlacesAsFirefox(argv[2], argc == 4);
    }
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "places-busy") {
        const int64_t share = argc == 5 ? std::max(1LL, std::atoll(argv[4])) : 5;
        const int written = wendrel::bench::writePlacesBusily(argv[2], argv[3], share);
        return written == 2 ? usage() : written;
    }
    if (argc == 4 && std::string(argv[1]) == "places-hostile") {
        const int written = wendrel::bench::writeHostilePlaces(argv[2], argv[3]);
        return written == 2 ? usage() : written;
    }
    if (argc < 4) {
        return usage();
    }
    const std::string kind = argv[1];
    const size_t count = std::strtoull(argv[3], nullptr, 10);
    if (kind == "netscape" || kind == "opera" || kind == "chromium") {
        Generator gen(argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 1);
        if (kind == "netscape") {
            writeNetscape(argv[2], count, gen);
        } else if (kind == "opera") {
            writeOpera(argv[2], count, gen);
        } else {
            writeChromium(argv[2], count, gen);
        }
        return 0;
    }
    if (kind == "netscape-long" && argc >= 5) {
        Generator gen(argc > 5 ? std::strtoul(argv[5], nullptr, 10) : 1);
        writeLongTitles(argv[2], count, std::strtoull(argv[4], nullptr, 10), gen);
        return 0;
    }
    if (kind == "places" && argc >= 5) {
        Generator gen(argc > 5 ? std::strtoul(argv[5], nullptr, 10) : 1);
        return wendrel::bench::writePlaces(argv[2], count, std::strtoull(argv[4], nullptr, 10),
                                           gen);
    }
    if (kind == "places-grow" && argc >= 6) {
        Generator gen(argc > 6 ? std::strtoul(argv[6], nullptr, 10) : 1);
        return wendrel::bench::growPlaces(argv[2], count, std::strtoull(argv[4], nullptr, 10),
                                          std::strtoull(argv[5], nullptr, 10), gen);
    }
    if (kind == "named-chain") {
        Generator gen(argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 1);
        return writeNamedChain(argv[2], count, gen) ? 0 : 1;
    }
    if (kind == "chain") {
        Generator gen(argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 1);
        writeChain(argv[2], count, gen);
        return 0;
    }
    if (kind == "favorites" && argc >= 5) {
        Generator gen(argc > 5 ? std::strtoul(argv[5], nullptr, 10) : 1);
        writeFavorites(argv[2], count, std::strtoull(argv[4], nullptr, 10), gen);
        return 0;
    }
    return usage();
}
