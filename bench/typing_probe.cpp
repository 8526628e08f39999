// Times the list that follows the typing: types a word into the focused window through XTEST,
// one key at a time, and after each key polls the program's debug log until the search of that
// key has written its last line ("Building combo for" or "No matches"), which it writes just
// before the window shows its outcome. Prints one line per key: the milliseconds from the key
// to that line.
//
//   wendrel-typing-probe LOG WORD

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The searches that have ended so far, by their last lines in the log.
int searchesEnded(const char* log) {
    std::ifstream file(log, std::ios::binary);
    std::string line;
    int ended = 0;
    while (std::getline(file, line)) {
        if (line.find("Building combo for") != std::string::npos ||
            line.find("No matches") != std::string::npos) {
            ++ended;
        }
    }
    return ended;
}

// The key that types the keysym without a modifier; 0 when none does.
xcb_keycode_t keycodeOf(xcb_connection_t* connection, xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
    xcb_keycode_t found = 0;
    if (mapping != nullptr) {
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        for (int code = 0; code < count && found == 0; ++code) {
            if (keysyms[code * mapping->keysyms_per_keycode] == keysym) {
                found = static_cast<xcb_keycode_t>(setup->min_keycode + code);
            }
        }
        std::free(mapping);
    }
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wendrel-typing-probe LOG WORD\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "wendrel-typing-probe: no display\n");
        return 1;
    }
    for (const char* c = argv[2]; *c != '\0'; ++c) {
        const xcb_keycode_t code = keycodeOf(connection, static_cast<xcb_keysym_t>(*c));
        if (code == 0) {
            std::fprintf(stderr, "wendrel-typing-probe: no key types '%c'\n", *c);
            return 1;
        }
        const int before = searchesEnded(argv[1]);
        const Clock::time_point pressed = Clock::now();
        xcb_test_fake_input(connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection);
        const Clock::time_point deadline = pressed + std::chrono::seconds(30);
        while (searchesEnded(argv[1]) <= before && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (Clock::now() >= deadline) {
            std::fprintf(stderr, "wendrel-typing-probe: no search ended after '%c'\n", *c);
            return 1;
        }
        std::printf("%.2f\n",
                    std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
        std::fflush(stdout);
    }
    xcb_disconnect(connection);
    return 0;
}
