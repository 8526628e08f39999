#include "sources/bookmark_file_pass.h"

#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "settings/option_codes.h"

namespace wendrel {

void scanBookmarkFile(std::u16string_view path, std::u16string_view parsingLine,
                      CandidateCollector& collector, const PieceScan& scan) {
    const CandidateCollector::Mark mark = collector.mark();
    bool readToTheEnd = false;
    guardStep([&] {
        readToTheEnd = scanFileInPieces(path, [&](std::string_view piece, bool atEnd) {
            if (atEnd) {
                subDebugTimed(LOG_BEGIN, parsingLine);
            }
            return scan(piece, atEnd);
        });
    });
    // A file that cannot be read to its end offers nothing, even what its first pieces held.
    if (!readToTheEnd) {
        collector.rollBack(mark);
    }
}

}  // namespace wendrel
