// Another program that holds a key: grabs KEYSYM with MODIFIERS on the root window of the
// display, says "held" on standard output once the X server has granted the grab, and keeps
// it until it is ended. Ends with status 1 when the grab is refused.
//
//   wendrel-key-holder KEYSYM MODIFIERS     (both numbers, as X11 defines them)

#include <xcb/xcb.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: wendrel-key-holder KEYSYM MODIFIERS\n", stderr);
        return 2;
    }
    const auto keysym = static_cast<xcb_keysym_t>(std::strtoul(argv[1], nullptr, 0));
    const auto modifiers = static_cast<uint16_t>(std::strtoul(argv[2], nullptr, 0));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("wendrel-key-holder: no display\n", stderr);
        return 2;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
    xcb_keycode_t keycode = 0;
    if (mapping != nullptr) {
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        for (int code = 0; code < count && keycode == 0; ++code) {
            if (keysyms[code * mapping->keysyms_per_keycode] == keysym) {
                keycode = static_cast<xcb_keycode_t>(setup->min_keycode + code);
            }
        }
        std::free(mapping);
    }
    if (keycode == 0) {
        std::fputs("wendrel-key-holder: no such key\n", stderr);
        return 2;
    }
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_grab_key_checked(connection, 1, root, modifiers, keycode,
                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (error != nullptr) {
        std::free(error);
        std::fputs("wendrel-key-holder: the grab was refused\n", stderr);
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    pause();
    return 0;
}
