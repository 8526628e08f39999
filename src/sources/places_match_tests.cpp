#include "sources/places_match_tests.h"

#include <new>
#include <optional>

#include "sources/places_schema.h"

namespace wendrel {

namespace {

const ScanTests& scanOf(sqlite3_context* context) {
    return *static_cast<const ScanTests*>(sqlite3_user_data(context));
}

// The words of the folder a bookmark sits in, by its parent; null while the bookmark's title
// alone decides nothing, where the folders that would decide are not known.
const FolderWords* folderOf(const ScanTests& scan, sqlite3_value* parent) {
    static const FolderWords kNoWords;
    if (!scan.tests.folder) {
        return &kNoWords;
    }
    if (!scan.foldersKnown) {
        return nullptr;
    }
    const auto folder = scan.folders.find(sqlite3_value_int64(parent));
    return folder == scan.folders.end() ? &kNoWords : &folder->second;
}

// A field's text, empty for NULL; an empty optional when memory ran out.
std::optional<std::string_view> valueText(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    if (text == nullptr) {
        return sqlite3_value_type(value) == SQLITE_NULL ? std::optional<std::string_view>("")
                                                        : std::nullopt;
    }
    return std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(value)));
}

// A test's answer as the function's result; memory running out, in SQLite or in the test,
// fails the statement as SQLite's own would.
template <typename Test>
void resultOfTest(sqlite3_context* context, const Test& test) {
    try {
        if (const std::optional<bool> kept = test()) {
            sqlite3_result_int(context, *kept ? 1 : 0);
        } else {
            sqlite3_result_error_nomem(context);
        }
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (...) {
        sqlite3_result_error(context, "a bookmark test failed", -1);
    }
}

// The item test: under a parent that is an integer, a folder is kept, and so is a bookmark
// whose title the title test, when there is one, lets through in its folder; any other item adds
// nothing. The type is taken as the walk takes it, so that the tests and the walk agree on every
// row. A folder the scan meets that was not read before its bookmarks is noted.
void itemKept(sqlite3_context* context, int, sqlite3_value** values) {
    const int type = sqlite3_value_int(values[1]);
    const ScanTests& scan = scanOf(context);
    if (sqlite3_value_type(values[0]) != SQLITE_INTEGER) {
        sqlite3_result_int(context, 0);
        return;
    }
    if (type == kFolderType && scan.foldersKnown &&
        !scan.folders.contains(sqlite3_value_int64(values[3]))) {
        scan.folderUnseen = true;
    }
    const FolderWords* folder = folderOf(scan, values[0]);
    if (type != kBookmarkType || !scan.tests.title || folder == nullptr) {
        sqlite3_result_int(context, type == kBookmarkType || type == kFolderType ? 1 : 0);
        return;
    }
    resultOfTest(context, [&] {
        const std::optional<std::string_view> title = valueText(values[2]);
        return title ? std::optional<bool>(!folder->leftOut && scan.tests.title(*title, *folder))
                     : std::nullopt;
    });
}

// The link test: a bookmark is kept when the link test, when there is one, lets its title
// and address through in its folder (an address that is not there is empty); every other item
// is.
void linkKept(sqlite3_context* context, int, sqlite3_value** values) {
    const ScanTests& scan = scanOf(context);
    const FolderWords* folder = folderOf(scan, values[3]);
    if (sqlite3_value_int(values[0]) != kBookmarkType || !scan.tests.link || folder == nullptr) {
        sqlite3_result_int(context, 1);
        return;
    }
    resultOfTest(context, [&] {
        const std::optional<std::string_view> title = valueText(values[1]);
        const std::optional<std::string_view> address = valueText(values[2]);
        return title && address ? std::optional<bool>(!folder->leftOut &&
                                                      scan.tests.link(*title, *address, *folder))
                                : std::nullopt;
    });
}

}  // namespace

int registerMatchTests(sqlite3* connection, const ScanTests& scan) {
    const struct {
        const char* name;
        int arguments;
        void (*function)(sqlite3_context*, int, sqlite3_value**);
    } functions[] = {{kItemTest, 4, itemKept}, {kLinkTest, 4, linkKept}};
    for (const auto& function : functions) {
        // Direct only: no view or trigger of the file's can call it.
        if (const int rc = sqlite3_create_function_v2(
                connection, function.name, function.arguments,
                SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                const_cast<ScanTests*>(&scan), function.function, nullptr, nullptr, nullptr);
            rc != SQLITE_OK) {
            return rc;
        }
    }
    return SQLITE_OK;
}

}  // namespace wendrel
