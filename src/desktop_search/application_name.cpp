/*
 * Asks the bus for the name only once the connection is up.
 */
#include "desktop_search/application_name.h"

namespace wendrel {

bool claimApplicationName(QDBusConnection bus) {
    return bus.isConnected() && bus.registerService(kApplicationId);
}

}  // namespace wendrel
