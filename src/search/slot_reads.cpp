#include "search/slot_reads.h"

#include <memory>
#include <string>

#include "search/store_cache.h"
#include "settings/option_codes.h"
#include "sources/netscape_reader.h"
#include "sources/opera_reader.h"
#include "sources/store_source.h"

namespace wendrel {

namespace {

using FileRead = void (*)(std::u16string_view path, CandidateCollector& collector);

void visitSlot(int16_t enabled, const std::u16string& path, const SearchSettings& settings,
               const StoreLines& words, FileRead readFile, CandidateCollector& collector) {
    if (enabled != OPT_YES) {
        return;
    }
    // A slot that names a profile's store gives its bookmarks that store's browser and profile.
    const std::shared_ptr<const FoundProfiles> profiles = settings.Profiles;
    settings.Stores->offer(path, words, storeSourceAt(profiles.get(), path), collector,
                           [profiles, path, readFile](CandidateCollector& into) {
                               readAsStoreAt(profiles.get(), path, into,
                                             [&] { readFile(path, into); });
                           });
}

}  // namespace

void visitNetscapeFiles(const SearchSettings& settings, CandidateCollector& collector) {
    if (!settings.Stores) {
        visitNetscape(settings, collector);
        return;
    }
    visitSlot(settings.DoNetscape, settings.NetscapeMain, settings, netscapeLines(),
              readNetscapeFile, collector);
    visitSlot(settings.DoNetscapeEx, settings.NetscapeAlt, settings, netscapeLines(),
              readNetscapeFile, collector);
}

void visitOperaFiles(const SearchSettings& settings, CandidateCollector& collector) {
    if (!settings.Stores) {
        visitOpera(settings, collector);
        return;
    }
    visitSlot(settings.DoOpera, settings.OperaMain, settings, operaLines(), readOperaFile,
              collector);
    visitSlot(settings.DoOperaEx, settings.OperaAlt, settings, operaLines(), readOperaFile,
              collector);
}

}  // namespace wendrel
