#pragma once

#include "sources/browser_discovery.h"
#include "sources/browser_profile.h"
#include "sources/discovery_inputs.h"

namespace wendrel {

// Every profile of every browser of the table below the folders, with its stores, in the fixed
// order; a profile named twice (by two spellings, or in two of a browser's folders) comes once,
// a listed folder that is gone and a profile without a store are left out. What it looked at
// is noted in inputs. Reads each profiles.ini and "Local State" by its first megabyte and takes
// at most 256 profiles from each, so files of any size or shape cost little.
FoundProfiles findProfiles(const BrowserFolders& folders, DiscoveryInputs& inputs);

}  // namespace wendrel
