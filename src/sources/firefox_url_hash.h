#pragma once

#include <cstdint>
#include <string_view>

namespace wendrel {

// The hash Firefox keeps beside each address in its stores (url_hash, page_url_hash,
// fixed_icon_url_hash), as its SQL function hash() gives it for one argument: the 32-bit
// hash of the address's first 1500 bytes, with 16 bits of the hash of its scheme above them
// when a ':' stands in its first 50 bytes.
int64_t firefoxUrlHash(std::string_view address);

// The address as Firefox's fixup_url() leaves it for fixed_icon_url_hash: without a leading
// "http://", "https://" or "ftp://", then without a leading "www.".
std::string_view firefoxFixedUrl(std::string_view address);

}  // namespace wendrel
