#include "platform/process_id.h"

#include <unistd.h>

namespace wendrel::platform {

unsigned long processId() {
    return static_cast<unsigned long>(::getpid());
}

}  // namespace wendrel::platform
