#include <cstdio>
#include <cstdlib>

#include "window_bench.h"

namespace wendrel::bench {

// A build without the windows has no window to search in.
WindowTimes searchInWindow(int&, char**, const std::u16string&, int, const std::function<void()>&) {
    std::fprintf(stderr, "wendrel-bench: --window needs a build with the windows\n");
    std::exit(2);
}

}  // namespace wendrel::bench
