#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_identity.h"

namespace wendrel {

// The stores a read found busy while none of their files changed, as a crashed writer's hot
// journal leaves them: each is passed over again at once, without another wait, until one of
// its files (the database, its journal, its WAL) changes. Safe to share between threads.
class BusyVerdicts {
  public:
    // The identities of a store's files, each empty when the file is not there.
    struct Files {
        std::optional<platform::FileIdentity> database;
        std::optional<platform::FileIdentity> journal;
        std::optional<platform::FileIdentity> wal;

        bool operator==(const Files&) const = default;
    };
    static Files filesOf(std::u16string_view path);

    // Whether the store was found busy with its files as they are now.
    bool stillBusy(std::u16string_view path, const Files& now) const;
    // Notes how a read that began with the store's files as they were ended: busy with none of
    // them changed since is remembered, anything else forgets the store.
    void note(std::u16string_view path, const Files& before, bool busy);

    // The verdicts the program's searches share.
    static BusyVerdicts& shared();

  private:
    // A few stores at most are busy at once: past this many, all are forgotten.
    static constexpr size_t kMostRemembered = 64;

    mutable std::mutex m_mutex;
    std::map<std::u16string, Files, std::less<>> m_busy;
};

}  // namespace wendrel
