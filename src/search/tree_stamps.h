#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_identity.h"

namespace wendrel {

class KeptTree;

// One number for what fileIdentity tells (on Windows its attributes too), or 0 for nothing
// there: a tree without a watch keeps this much a file rather than the whole identity.
uint64_t stampOf(const std::optional<platform::FileIdentity>& identity);
uint64_t stampOf(std::u16string_view path);

// What a tree's walk did with an entry it met in a listing.
enum class WalkedAs { Subfolder, Shortcut, PassedOver };
// The entry's stamp, taken after its folder was listed; none when the entry's attributes now
// would have the walk do otherwise with it (it was made hidden meanwhile, say), which no later
// stamp would tell.
std::optional<uint64_t> stampAsWalked(std::u16string_view path, WalkedAs walked);

// Where no watch could be set: each folder's stamp, taken just before the walk listed it, and
// each entry's it passed over for its attributes; each shortcut file's, in the tree's order,
// taken before any of their addresses was read.
struct TreeStamps {
    std::vector<std::pair<std::u16string, uint64_t>> folders;
    std::vector<uint64_t> files;

    // True while every folder and file has the stamp it was walked with.
    bool holdFor(const KeptTree& tree) const;
    size_t bytesHeld() const;
};

}  // namespace wendrel
