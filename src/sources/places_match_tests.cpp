#include "sources/places_match_tests.h"

#include <new>
#include <optional>

#include "sources/places_schema.h"

namespace wendrel {

namespace {

const BookmarkTests& testsOf(sqlite3_context* context) {
    return *static_cast<const BookmarkTests*>(sqlite3_user_data(context));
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
// whose title the title test, when there is one, lets through; any other item adds nothing.
// The type is taken as the walk takes it, so that the tests and the walk agree on every row.
void itemKept(sqlite3_context* context, int, sqlite3_value** values) {
    const int type = sqlite3_value_int(values[1]);
    const TitleTest& titleMayMatch = testsOf(context).title;
    if (sqlite3_value_type(values[0]) != SQLITE_INTEGER) {
        sqlite3_result_int(context, 0);
        return;
    }
    if (type != kBookmarkType || !titleMayMatch) {
        sqlite3_result_int(context, type == kBookmarkType || type == kFolderType ? 1 : 0);
        return;
    }
    resultOfTest(context, [&] {
        const std::optional<std::string_view> title = valueText(values[2]);
        return title ? std::optional<bool>(titleMayMatch(*title)) : std::nullopt;
    });
}

// The link test: a bookmark is kept when the link test, when there is one, lets its title
// and address through (an address that is not there is empty); every other item is.
void linkKept(sqlite3_context* context, int, sqlite3_value** values) {
    const LinkTest& linkMayMatch = testsOf(context).link;
    if (sqlite3_value_int(values[0]) != kBookmarkType || !linkMayMatch) {
        sqlite3_result_int(context, 1);
        return;
    }
    resultOfTest(context, [&] {
        const std::optional<std::string_view> title = valueText(values[1]);
        const std::optional<std::string_view> address = valueText(values[2]);
        return title && address ? std::optional<bool>(linkMayMatch(*title, *address))
                                : std::nullopt;
    });
}

}  // namespace

int registerMatchTests(sqlite3* connection, const BookmarkTests& tests) {
    const struct {
        const char* name;
        int arguments;
        void (*function)(sqlite3_context*, int, sqlite3_value**);
    } functions[] = {{kItemTest, 3, itemKept}, {kLinkTest, 3, linkKept}};
    for (const auto& function : functions) {
        // Direct only: no view or trigger of the file's can call it.
        if (const int rc = sqlite3_create_function_v2(
                connection, function.name, function.arguments,
                SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                const_cast<BookmarkTests*>(&tests), function.function, nullptr, nullptr, nullptr);
            rc != SQLITE_OK) {
            return rc;
        }
    }
    return SQLITE_OK;
}

}  // namespace wendrel
