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

// Where no watch could be set: each folder's stamp, taken just before the walk listed it, and
// each shortcut file's, in the tree's order, taken before any of their addresses was read.
struct TreeStamps {
    std::vector<std::pair<std::u16string, uint64_t>> folders;
    std::vector<uint64_t> files;

    // True while every folder and file has the stamp it was walked with.
    bool holdFor(const KeptTree& tree) const;
    size_t bytesHeld() const;
};

}  // namespace wendrel
