#pragma once

#include <string_view>

// Every message the program writes to its debug log begins with one of these literals.
namespace wendrel::msg {

inline constexpr std::u16string_view kInput = u"Input : ";
// The bracket stays open here and in the next two; kDebugSession, which begins with "]", can close
// it after the text placed between.
inline constexpr std::u16string_view kStartingDebug = u"Starting[WDL v";
inline constexpr std::u16string_view kEndingDebug = u"Ending[WDL v";
inline constexpr std::u16string_view kEndingProgram = u"Ending WDL[v";
inline constexpr std::u16string_view kDebugSession = u"] debug session";

inline constexpr std::u16string_view kSearchingByName = u"Searching by NAME";
inline constexpr std::u16string_view kSearchingByUrl = u"Searching by URL";
inline constexpr std::u16string_view kSearchingByBoth = u"Searching by BOTH";

inline constexpr std::u16string_view kReadingMsieDir = u"Reading MSIE Dir: ";
inline constexpr std::u16string_view kStartDirectoryReading = u"Start Directory Reading: ";
inline constexpr std::u16string_view kDirectoryReadingDone = u"Directory Reading Done: ";

inline constexpr std::u16string_view kReadingNetscapeFile = u"Reading Netscape File: ";
inline constexpr std::u16string_view kParsingNetscapeFile = u"Parsing Netscape File: ";
inline constexpr std::u16string_view kNetscapeFileParsed = u"Netscape file parsed: ";

inline constexpr std::u16string_view kReadingOperaFile = u"Reading Opera File: ";
inline constexpr std::u16string_view kParsingOperaFile = u"Parsing Opera File: ";
inline constexpr std::u16string_view kOperaFileParsed = u"Opera file parsed: ";

// A browser's store that was passed over: the literal, its path, then why.
inline constexpr std::u16string_view kStoreNotRead = u"Store not read: ";
inline constexpr std::u16string_view kStoreCannotBeOpened = u" (cannot be opened)";
inline constexpr std::u16string_view kStoreDamaged = u" (damaged)";
inline constexpr std::u16string_view kStoreForeign = u" (not a Firefox store)";
inline constexpr std::u16string_view kStoreBusy = u" (busy: no consistent view in time)";
inline constexpr std::u16string_view kStoreBeyondBounds = u" (beyond the bounds of time or size)";
inline constexpr std::u16string_view kStoreOutOfMemory = u" (out of memory)";
inline constexpr std::u16string_view kStoreEncrypted = u" (encrypted by the browser)";

inline constexpr std::u16string_view kCandidates = u"Candidates: ";
inline constexpr std::u16string_view kNoMatchesFound = u"No matches found!";

inline constexpr std::u16string_view kSortingByName = u"Sorting by NAME";
inline constexpr std::u16string_view kSortingByUrl = u"Sorting by URL";
inline constexpr std::u16string_view kSortingAsSearched = u"Sorting as Searched";
inline constexpr std::u16string_view kStartMatrixSorting = u"Start Matrix sorting: ";
inline constexpr std::u16string_view kMatrixSortingDone = u"Matrix sorting Done: ";

inline constexpr std::u16string_view kStartUndupping = u"Start undupping: ";
inline constexpr std::u16string_view kUndupped = u"Undupped: ";
// Pairs with kMatchesFound around a count: "12" between them reads "Building combo for 12
// match[es] found!".
inline constexpr std::u16string_view kBuildingComboFor = u"Building combo for ";
inline constexpr std::u16string_view kMatchesFound = u" match[es] found!";

inline constexpr std::u16string_view kLaunching = u"Launching: ";
inline constexpr std::u16string_view kMinimizing = u"...minimizing";
inline constexpr std::u16string_view kQuitting = u"...quitting";
// A bookmark's own browser that could not be started, then its name; the desktop opens it.
inline constexpr std::u16string_view kBrowserNotStarted = u"Browser not started: ";

// The key's text follows this, then one of the endings below: "Global key not held: ctrl+q is held
// by another program". The endings separate a text that names no key from a key the keyboard lacks
// and from a desktop without a way to hold one.
inline constexpr std::u16string_view kKeyNotHeld = u"Global key not held: ";
inline constexpr std::u16string_view kKeyTaken = u" is held by another program";
inline constexpr std::u16string_view kKeyUnknown = u" names no key";
inline constexpr std::u16string_view kKeyNotOnKeyboard = u" is not on the keyboard";
inline constexpr std::u16string_view kKeyNoRoute = u" cannot be held on this desktop";

}  // namespace wendrel::msg
