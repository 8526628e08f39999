#include "search/tree_stamps.h"

#include "platform/folder_listing.h"
#include "search/kept_tree.h"

namespace wendrel {

uint64_t stampOf(const std::optional<platform::FileIdentity>& identity) {
    if (!identity) {
        return 0;
    }
    uint64_t stamp = 0x9e3779b97f4a7c15u;
    const auto mix = [&stamp](uint64_t value) {
        stamp ^= value + 0x9e3779b97f4a7c15u + (stamp << 6) + (stamp >> 2);
        stamp *= 0xff51afd7ed558ccdu;
    };
    mix(identity->device);
    mix(identity->index);
    mix(identity->size);
    mix(static_cast<uint64_t>(identity->modified));
    mix(static_cast<uint64_t>(identity->changed));
    mix(identity->isFolder ? 1 : 2);
    mix(identity->attributes);
    return stamp | 1;
}

uint64_t stampOf(std::u16string_view path) {
    return stampOf(platform::fileIdentity(path));
}

namespace {

// Whether the walk would do with an entry of this identity what it did.
bool walksAlike(const std::optional<platform::FileIdentity>& identity, WalkedAs walked) {
    const uint32_t attributes = identity ? identity->attributes : 0;
    const bool leftOut = platform::isLeftOutByAttributes(attributes);
    switch (walked) {
        case WalkedAs::Subfolder:
            return identity && identity->isFolder &&
                   (attributes & ~platform::kAttributeDirectory) == 0;
        case WalkedAs::Shortcut:
            return identity && !leftOut;
        case WalkedAs::PassedOver:
            return !identity || leftOut ||
                   (identity->isFolder && attributes != platform::kAttributeDirectory);
    }
    return false;
}

}  // namespace

std::optional<uint64_t> stampAsWalked(std::u16string_view path, WalkedAs walked) {
    const std::optional<platform::FileIdentity> identity = platform::fileIdentity(path);
    if (!walksAlike(identity, walked)) {
        return std::nullopt;
    }
    return stampOf(identity);
}

bool TreeStamps::holdFor(const KeptTree& tree) const {
    for (const auto& [path, stamp] : folders) {
        if (stampOf(path) != stamp) {
            return false;
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (stampOf(tree.pathOf(i)) != files[i]) {
            return false;
        }
    }
    return true;
}

size_t TreeStamps::bytesHeld() const {
    size_t bytes =
        sizeof *this + folders.capacity() * sizeof folders[0] + files.capacity() * sizeof(uint64_t);
    for (const auto& folder : folders) {
        bytes += folder.first.capacity() * sizeof(char16_t);
    }
    return bytes;
}

}  // namespace wendrel
