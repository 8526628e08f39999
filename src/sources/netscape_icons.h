#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wendrel {

// For each address, the ICON attribute ("data:…") of the first link of the Netscape file's
// bytes whose address, decoded as the reader decodes it, is that one; empty where no such link
// has one. A separate sweep for the rows a list shows, so the search's scan keeps no icons.
std::vector<std::string_view> netscapeIconAttributes(std::string_view bytes,
                                                     const std::vector<std::u16string>& addresses);

}  // namespace wendrel
