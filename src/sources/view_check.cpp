#include "sources/view_check.h"

#include <string>

namespace wendrel {

namespace {

bool journalHot(std::u16string_view path) {
    return hotJournal(std::u16string(path) + u"-journal");
}

}  // namespace

bool writerMidTransaction(std::u16string_view path, const ViewBasis& basis) {
    return !basis.walMode && journalHot(path);
}

bool viewStillHolds(std::u16string_view path, const StoreBytes& database, const ViewBasis& basis,
                    const std::function<bool()>& walKept,
                    const std::function<bool()>& pagesStillRead) {
    if (!basis.walMode) {
        // The counter was read before the pages, so a transaction that ended before the
        // journal is looked at has also moved it.
        DatabaseHeader now{};
        return database.readExactly(0, now.data(), now.size()) &&
               changeCounterOf(now) == changeCounterOf(basis.header) && !journalHot(path);
    }
    if (!walKept()) {
        return false;
    }
    return basis.walHasCommit || (pagesStillRead() && !journalHot(path));
}

}  // namespace wendrel
