#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace wendrel::bench {

// What the desktop's questions to the search provider took, from the question sent to the
// answer read, as GNOME Shell asks them: the result set for the query, which runs the search,
// then the details of every result in it.
struct ProviderTimes {
    std::vector<double> queryMs;
    std::vector<double> metasMs;
    size_t results = 0;
};

// Puts the search provider on a session bus of its own (a dbus-daemon it starts and ends),
// lets configure() set the sources, and asks it for the query from a second connection on a
// thread of its own, once to warm up and then runs times.
ProviderTimes queryProvider(int& argc, char** argv, const std::u16string& query, int runs,
                            const std::function<void()>& configure);

}  // namespace wendrel::bench
