// jemalloc reads its settings from this symbol when the program starts.
//
// A search of a large collection drops the last search's Results, a million short strings,
// just after the new ones are built. Their pages join into one large free extent, which
// jemalloc by default cuts up for new small objects only up to 64 times their size: the next
// search then maps and faults in fresh memory instead, and every repeat search grew the
// program by a hundred megabytes until the free pages were given back ten seconds later.
// Allowing 1024 times keeps a repeat search in the memory the last one used.
extern "C" {
const char* malloc_conf = "lg_extent_max_active_fit:10";
}
