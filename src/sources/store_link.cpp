#include "sources/store_link.h"

#include <string>

#include "platform/ascii.h"
#include "platform/code_page.h"

namespace wendrel {

void offerStoreLink(CandidateCollector& collector, std::string_view title,
                    std::string_view address) {
    if (platform::isAscii(title) && platform::isAscii(address)) {
        if (collector.matchesEncoded(title, address)) {
            collector.add(std::u16string(title.begin(), title.end()),
                          std::u16string(address.begin(), address.end()));
        }
        return;
    }
    std::u16string decodedTitle = platform::fromUtf8(title);
    std::u16string decodedAddress = platform::fromUtf8(address);
    if (collector.matches(decodedTitle, decodedAddress)) {
        collector.add(std::move(decodedTitle), std::move(decodedAddress));
    }
}

}  // namespace wendrel
