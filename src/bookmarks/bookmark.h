#pragma once

#include <string>

#include "settings/not_found.h"

namespace wendrel {

// One bookmark: Name is a shortcut file's full path or a title; URL is the address, empty for a
// shortcut whose address has not been read yet, "<not found>" for one that cannot be read.
struct Bookmark {
    std::u16string Name;
    std::u16string URL;

    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

}  // namespace wendrel
