# SQLite, simdjson and xxHash for the Windows build: Debian has no MinGW builds of them, so their
# single-file sources (fetched and checked by scripts/build-windows.sh, xxHash's header copied
# from its Debian package) are compiled here, under the names the Linux build gives them.
if(NOT WENDREL_BUNDLED_SOURCES)
  message(FATAL_ERROR "Set WENDREL_BUNDLED_SOURCES to the folder scripts/build-windows.sh fills")
endif()
enable_language(C)

add_library(wendrel_bundled_sqlite3 STATIC ${WENDREL_BUNDLED_SOURCES}/sqlite3/sqlite3.c)
target_include_directories(wendrel_bundled_sqlite3 SYSTEM PUBLIC ${WENDREL_BUNDLED_SOURCES}/sqlite3)
# Nothing the program does needs extensions or double-quoted strings taken as literals.
target_compile_definitions(wendrel_bundled_sqlite3 PRIVATE
  SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0 SQLITE_DEFAULT_MEMSTATUS=0)
target_compile_options(wendrel_bundled_sqlite3 PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS wendrel_bundled_sqlite3)

add_library(wendrel_bundled_simdjson STATIC ${WENDREL_BUNDLED_SOURCES}/simdjson/simdjson.cpp)
target_include_directories(wendrel_bundled_simdjson SYSTEM PUBLIC ${WENDREL_BUNDLED_SOURCES}/simdjson)
target_compile_options(wendrel_bundled_simdjson PRIVATE -w)
add_library(simdjson::simdjson ALIAS wendrel_bundled_simdjson)

# xxHash is used from its header alone (XXH_INLINE_ALL), the copy scripts/build-windows.sh takes.
add_library(wendrel_xxhash INTERFACE)
target_include_directories(wendrel_xxhash SYSTEM INTERFACE ${WENDREL_BUNDLED_SOURCES}/xxhash)
add_library(xxHash::xxhash ALIAS wendrel_xxhash)
