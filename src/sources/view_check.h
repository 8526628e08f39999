#pragma once

#include <functional>
#include <string_view>

#include "sources/sqlite_headers.h"
#include "sources/store_bytes.h"

namespace wendrel {

// What a view of a store rests on, noted before any of its pages was taken.
struct ViewBasis {
    DatabaseHeader header{};    // the database file's header, read first
    bool walMode = false;       // whether the view reads the store with its WAL
    bool walHasCommit = false;  // whether that WAL held a commit
};

// Whether a writer with a rollback journal is in the middle of a transaction, or a crash left
// one: no view of the store can be taken now.
bool writerMidTransaction(std::u16string_view path, const ViewBasis& basis);

// Whether a view of the store at the path still holds once its pages have been taken, in place
// or into a copy. With a rollback journal: none is hot, and the change counter stood still.
// With a WAL: walKept() says the WAL kept the frames the view rests on; when it held no commit,
// a writer may have committed, checkpointed and emptied a WAL meanwhile, leaving nothing in it
// to tell by, so pagesStillRead() must say the pages taken from the database file read the same
// again, and no rollback journal may be hot (a writer that has just left WAL mode).
bool viewStillHolds(std::u16string_view path, const StoreBytes& database, const ViewBasis& basis,
                    const std::function<bool()>& walKept,
                    const std::function<bool()>& pagesStillRead);

}  // namespace wendrel
