// Times the global key on the X display: presses Ctrl+Alt+B through XTEST, as a keyboard does,
// and polls the window's map state and the root window's _NET_ACTIVE_WINDOW until the window is
// on the screen and active. Each round first sends the window away with the same key and waits
// until it has left the screen. Prints one line per round: the milliseconds from the press to
// the window shown and active.
//
//   wendrel-reach-probe WINDOW ROUNDS

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Set once by main before it calls a helper; the helpers read both and take no connection of their
// own.
xcb_connection_t* g_connection = nullptr;
xcb_window_t g_root = 0;

// Asks the server for its whole keyboard map and returns the first keycode whose first symbol is
// the one wanted, or 0 if no key has it or the request fails.
xcb_keycode_t keycodeOf(xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(g_connection);
    // Both ends are inclusive: keycodes 8 to 255 make 248.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        g_connection, xcb_get_keyboard_mapping(g_connection, setup->min_keycode, count), nullptr);
    xcb_keycode_t found = 0;
    if (mapping != nullptr) {
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        for (int code = 0; code < count && found == 0; ++code) {
            // The reply is one flat array with keysyms_per_keycode symbols for each key. With 7
            // per key and a lowest keycode of 8, index 30 reads symbol 210 and stands for keycode
            // 38. Only the first column, the symbol without Shift, is compared, so a lowercase
            // letter is what matches.
            if (keysyms[code * mapping->keysyms_per_keycode] == keysym) {
                found = static_cast<xcb_keycode_t>(setup->min_keycode + code);
            }
        }
        std::free(mapping);
    }
    return found;
}

void pressChord(const std::vector<xcb_keycode_t>& keys) {
    for (const xcb_keycode_t key : keys) {
        xcb_test_fake_input(g_connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // Released in reverse, so the modifiers stay down until the letter is up.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        xcb_test_fake_input(g_connection, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
    }
    // xcb holds requests in a buffer; without the flush the key events could wait there while the
    // caller's clock runs.
    xcb_flush(g_connection);
}

// One round trip to the server per call. A failed request gives a null reply, which counts as not
// viewable.
bool viewable(xcb_window_t window) {
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        g_connection, xcb_get_window_attributes(g_connection, window), nullptr);
    const bool shown = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return shown;
}

// The 0 for only_if_exists makes the server create the atom if nobody has used the name yet. The
// length excludes the terminating null.
xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        g_connection,
        xcb_intern_atom(g_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : XCB_NONE;
    std::free(reply);
    return found;
}

bool active(xcb_window_t window, xcb_atom_t activeAtom) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        g_connection, xcb_get_property(g_connection, 0, g_root, activeAtom, XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    bool is = false;
    // The request asks for one 32-bit unit of type WINDOW, so a usable answer is exactly 4 bytes;
    // a missing property or one of another type has none.
    if (reply != nullptr && xcb_get_property_value_length(reply) == 4) {
        is = *static_cast<xcb_window_t*>(xcb_get_property_value(reply)) == window;
    }
    std::free(reply);
    return is;
}

// Tests the condition before the clock, so one that already holds succeeds without a sleep. The
// 200 microsecond pause, plus the condition's own round trips, bounds how finely a wait is timed.
bool waitFor(const auto& condition, std::chrono::seconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: wendrel-reach-probe WINDOW ROUNDS\n", stderr);
        return 2;
    }
    // Base 0 accepts the window id in decimal or as 0x hexadecimal.
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const int rounds = std::atoi(argv[2]);
    g_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(g_connection)) {
        std::fputs("wendrel-reach-probe: no display\n", stderr);
        return 2;
    }
    g_root = xcb_setup_roots_iterator(xcb_get_setup(g_connection)).data->root;
    const xcb_atom_t activeAtom = atom("_NET_ACTIVE_WINDOW");
    // Modifiers come first, because pressChord presses in list order.
    const std::vector<xcb_keycode_t> chord{keycodeOf(0xffe3), keycodeOf(0xffe9), keycodeOf('b')};
    const auto shown = [&] { return viewable(window) && active(window, activeAtom); };
    // A round expects the window on the screen at its start, and a successful round leaves it
    // there for the next.
    for (int round = 0; round < rounds; ++round) {
        pressChord(chord);
        if (!waitFor([&] { return !viewable(window); }, std::chrono::seconds(10))) {
            std::fputs("wendrel-reach-probe: the key did not send the window away\n", stderr);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Taken before the press, so sending the events is part of the measured time.
        const Clock::time_point pressed = Clock::now();
        pressChord(chord);
        if (!waitFor(shown, std::chrono::seconds(10))) {
            std::fputs("wendrel-reach-probe: the key did not bring the window\n", stderr);
            return 1;
        }
        const std::chrono::duration<double, std::milli> took = Clock::now() - pressed;
        std::printf("%.1f\n", took.count());
    }
    xcb_disconnect(g_connection);
    return 0;
}
