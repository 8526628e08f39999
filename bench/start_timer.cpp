// Times a program's start as a user sees it: from the exec to its first window being viewable
// on the X display, each start on a home of its own that nothing has written yet.
//
//   wendrel-start-timer RUNS COMMAND [ARGUMENT]...
//
// The display is the one DISPLAY names; it needs no window manager (none may reparent the
// window, whose mapping is watched on the root window). Each start gets a fresh HOME (with
// DISPLAY, PATH, LANG and the session bus's address passed on, nothing else), is timed until
// its first window that is not override-redirect is mapped, and is then ended by its process
// id. Prints one line per start and then median_ms=<number>.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> childEnvironment(const std::string& home) {
    std::vector<std::string> environment = {"HOME=" + home};
    for (const char* name : {"DISPLAY", "PATH", "LANG", "DBUS_SESSION_BUS_ADDRESS"}) {
        if (const char* value = std::getenv(name)) {
            environment.push_back(std::string(name) + "=" + value);
        }
    }
    return environment;
}

pid_t start(char** command, const std::string& home) {
    std::vector<std::string> environment = childEnvironment(home);
    std::vector<char*> pointers;
    for (std::string& entry : environment) {
        pointers.push_back(entry.data());
    }
    pointers.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execvpe(command[0], command, pointers.data());
        std::_Exit(127);
    }
    return pid;
}

// Waits for the first mapped window that is not override-redirect, at most the deadline.
bool waitForMappedWindow(xcb_connection_t* connection, Clock::time_point deadline) {
    const int fd = xcb_get_file_descriptor(connection);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped =
                (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
            std::free(event);
            if (mapped) {
                return true;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || xcb_connection_has_error(connection)) {
            return false;
        }
        pollfd wait{fd, POLLIN, 0};
        ::poll(&wait, 1, static_cast<int>(left));
    }
}

// Ends the started program by its id: asked first, then made to.
void end(pid_t pid) {
    ::kill(pid, SIGTERM);
    for (int tries = 0; tries < 100; ++tries) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        ::usleep(50000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

std::optional<double> timeOneStart(xcb_connection_t* connection, xcb_window_t root,
                                   char** command) {
    char pattern[] = "/tmp/wendrel-start-XXXXXX";
    const char* home = ::mkdtemp(pattern);
    if (home == nullptr) {
        return std::nullopt;
    }
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    const Clock::time_point begun = Clock::now();
    const pid_t pid = start(command, home);
    const bool shown = pid > 0 && waitForMappedWindow(connection, begun + std::chrono::seconds(30));
    const std::chrono::duration<double, std::milli> took = Clock::now() - begun;
    const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &none);
    xcb_flush(connection);
    if (pid > 0) {
        end(pid);
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    if (!shown) {
        return std::nullopt;
    }
    return took.count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: wendrel-start-timer RUNS COMMAND [ARGUMENT]...\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "wendrel-start-timer: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    const xcb_window_t root = screens.data->root;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const std::optional<double> ms = timeOneStart(connection, root, argv + 2);
        if (!ms) {
            std::fprintf(stderr, "wendrel-start-timer: %s showed no window\n", argv[2]);
            xcb_disconnect(connection);
            return 1;
        }
        times.push_back(*ms);
        std::printf("run %d: %.1f ms\n", run + 1, *ms);
    }
    xcb_disconnect(connection);
    std::sort(times.begin(), times.end());
    const size_t mid = times.size() / 2;
    const double median = times.size() % 2 == 1 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
    std::printf("median_ms=%.1f\n", median);
    return 0;
}
