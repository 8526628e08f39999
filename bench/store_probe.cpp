// Reads a Firefox store again and again, as searches that match every bookmark do, and prints how
// the reads ended: for a store under a writer that never pauses (wendrel-gen places-busy).
//
//   wendrel-store-probe FILE READS [copies]
//
// With "copies", each read is a copy of the store taken into memory instead, and the counts are
// of how taking it ended.
// The last line is  whole=<n> lost=<n> median_ms=<number> max_ms=<number> bookmarks=<n>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "sources/places_reader.h"
#include "sources/store_copy.h"

int main(int argc, char** argv) {
    using namespace wendrel;
    if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "copies")) {
        std::fprintf(stderr, "usage: wendrel-store-probe FILE READS [copies]\n");
        return 2;
    }
    const std::u16string path = platform::fromUtf8(argv[1]);
    const int reads = std::atoi(argv[2]);
    std::map<int, int> ended;
    std::vector<double> times;
    size_t bookmarks = 0;
    for (int i = 0; i < reads; ++i) {
        size_t seen = 0;
        const auto began = std::chrono::steady_clock::now();
        StoreCopy copy;
        const int read = argc == 4
                             ? static_cast<int>(copy.take(path))
                             : static_cast<int>(readPlacesFile(
                                   path, [&](std::string_view, std::string_view) { ++seen; }));
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
                .count());
        ++ended[read];
        bookmarks = read == 0 ? seen : bookmarks;
    }
    std::sort(times.begin(), times.end());
    for (const auto& [read, count] : ended) {
        std::printf("ended %d: %d\n", read, count);
    }
    std::printf("whole=%d lost=%d median_ms=%.0f max_ms=%.0f bookmarks=%zu\n", ended[0],
                reads - ended[0], times.empty() ? 0.0 : times[times.size() / 2],
                times.empty() ? 0.0 : times.back(), bookmarks);
    return 0;
}
