#pragma once

#include "sources/store_read.h"

namespace wendrel {

// How a read of Firefox's places store ended: Foreign when its tables are not Firefox's.
using PlacesRead = StoreRead;

}  // namespace wendrel
