#pragma once

namespace wendrel::platform {

// The running process's id: a child that fork made has one of its own, so that what a process
// keeps for its threads can tell threads that stayed behind in the parent.
unsigned long processId();

}  // namespace wendrel::platform
