#pragma once

// The change wendrel-bench makes to one store before each counted run, so that it alone is read
// again: a plain file's times set to now; a folder's first shortcut rewritten with its own
// bytes; an SQLite database held as a running Firefox holds it, one visit committed each time.

#include <memory>
#include <string>

namespace wendrel::bench {

class PlacesHolder;

class StoreChange {
  public:
    // Tells the kind of the path by what is there; a database is held from here on, so make it
    // before anything else starts a thread.
    explicit StoreChange(std::string path);
    ~StoreChange();
    StoreChange(const StoreChange&) = delete;
    StoreChange& operator=(const StoreChange&) = delete;

    // Makes the change; false when it could not be made.
    bool make();

  private:
    enum class Kind { File, Folder, Database };

    std::string m_path;
    Kind m_kind = Kind::File;
    std::unique_ptr<PlacesHolder> m_holder;
};

}  // namespace wendrel::bench
