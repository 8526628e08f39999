#include <cstdio>
#include <cstdlib>

#include "provider_bench.h"

namespace wendrel::bench {

// A build without the windows has no desktop search provider.
ProviderTimes queryProvider(int&, char**, const std::u16string&, int,
                            const std::function<void()>&) {
    std::fprintf(stderr, "wendrel-bench: --provider needs a build with the windows\n");
    std::exit(2);
}

}  // namespace wendrel::bench
