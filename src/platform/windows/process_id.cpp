#include "platform/process_id.h"

#include <windows.h>

namespace wendrel::platform {

unsigned long processId() {
    return GetCurrentProcessId();
}

}  // namespace wendrel::platform
