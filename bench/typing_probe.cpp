// Times the list that follows the typing: types a word into the focused window through XTEST,
// one key at a time, and after each key waits for two things: the search of that key has written
// its last log line ("Building combo for" or "No matches"), and then the list under the bar has
// been drawn on the screen (a damage to a shown window of the program's other than its main
// window, seen through the X server's Damage extension). Prints one line per key: the milliseconds
// from the key to that log line, then to the list drawn.
//
//   wendrel-typing-probe LOG WORD PID MAIN-WINDOW

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

xcb_atom_t atomOf(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::string(name).size(), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The screen's first and only root, with what the probe asks of the program's windows.
struct Screen {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t pidAtom = XCB_ATOM_NONE;
    uint32_t pid = 0;
    xcb_window_t mainWindow = 0;
};

// What the probe asks of one top-level window, its questions sent together so that the
// answers take one round trip: whether it is shown, whose it is and where it lies.
struct WindowQuestions {
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_property_cookie_t pid;
    xcb_get_geometry_cookie_t geometry;
};

// Whether the area meets the window, if it is a shown one of the program's; frees the answers.
bool meetsShownWindow(const Screen& screen, const WindowQuestions& asked,
                      const xcb_rectangle_t& area) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(screen.connection, asked.attributes, nullptr);
    xcb_get_property_reply_t* pid = xcb_get_property_reply(screen.connection, asked.pid, nullptr);
    xcb_get_geometry_reply_t* box =
        xcb_get_geometry_reply(screen.connection, asked.geometry, nullptr);
    const bool meets = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                       pid != nullptr && xcb_get_property_value_length(pid) == 4 &&
                       *static_cast<const uint32_t*>(xcb_get_property_value(pid)) == screen.pid &&
                       box != nullptr && area.x < box->x + box->width &&
                       box->x < area.x + area.width && area.y < box->y + box->height &&
                       box->y < area.y + area.height;
    std::free(attributes);
    std::free(pid);
    std::free(box);
    return meets;
}

// Whether the damaged area of the root meets a shown top-level window of the program's other
// than its main window: the list under the bar.
bool meetsTheList(const Screen& screen, const xcb_rectangle_t& area) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(
        screen.connection, xcb_query_tree(screen.connection, screen.root), nullptr);
    if (tree == nullptr) {
        return false;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree);
    std::vector<WindowQuestions> asked;
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        if (children[i] != screen.mainWindow) {
            asked.push_back({xcb_get_window_attributes(screen.connection, children[i]),
                             xcb_get_property(screen.connection, 0, children[i], screen.pidAtom,
                                              XCB_ATOM_CARDINAL, 0, 1),
                             xcb_get_geometry(screen.connection, children[i])});
        }
    }
    std::free(tree);
    bool meets = false;
    for (const WindowQuestions& questions : asked) {
        meets = meetsShownWindow(screen, questions, area) || meets;
    }
    return meets;
}

// Takes the damage events that have come; whether one of them drew the list.
bool listDrawn(const Screen& screen, uint8_t damageNotify) {
    bool drawn = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(screen.connection)) {
        if ((event->response_type & 0x7f) == damageNotify && !drawn) {
            drawn = meetsTheList(screen, reinterpret_cast<xcb_damage_notify_event_t*>(event)->area);
        }
        std::free(event);
    }
    return drawn;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: wendrel-typing-probe LOG WORD PID MAIN-WINDOW\n");
        return 2;
    }
    Screen screen;
    screen.connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(screen.connection) != 0) {
        std::fprintf(stderr, "wendrel-typing-probe: no display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* damage =
        xcb_get_extension_data(screen.connection, &xcb_damage_id);
    if (damage == nullptr || damage->present == 0) {
        std::fprintf(stderr, "wendrel-typing-probe: the display has no Damage extension\n");
        return 1;
    }
    std::free(xcb_damage_query_version_reply(
        screen.connection, xcb_damage_query_version(screen.connection, 1, 1), nullptr));
    screen.root = xcb_setup_roots_iterator(xcb_get_setup(screen.connection)).data->root;
    screen.pidAtom = atomOf(screen.connection, "_NET_WM_PID");
    screen.pid = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
    screen.mainWindow = static_cast<xcb_window_t>(std::strtoul(argv[4], nullptr, 0));
    xcb_damage_create(screen.connection, xcb_generate_id(screen.connection), screen.root,
                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    const uint8_t damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
    for (const char* c = argv[2]; *c != '\0'; ++c) {
        const xcb_keycode_t code = keycodeOf(screen.connection, static_cast<xcb_keysym_t>(*c));
        if (code == 0) {
            std::fprintf(stderr, "wendrel-typing-probe: no key types '%c'\n", *c);
            return 1;
        }
        const int before = searchesEnded(argv[1]);
        listDrawn(screen, damageNotify);  // what was drawn before the key is not its list
        const Clock::time_point pressed = Clock::now();
        xcb_test_fake_input(screen.connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0,
                            0, 0);
        xcb_test_fake_input(screen.connection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0,
                            0, 0);
        xcb_flush(screen.connection);
        const Clock::time_point deadline = pressed + std::chrono::seconds(30);
        std::optional<double> searched;
        std::optional<double> drawn;
        // Only a drawing after the search's end shows its list: one before it is the last
        // key's list, drawn again.
        while (!drawn && Clock::now() < deadline) {
            const bool drawing = listDrawn(screen, damageNotify);
            if (searched && drawing) {
                drawn = millisecondsSince(pressed);
            }
            if (!searched && searchesEnded(argv[1]) > before) {
                searched = millisecondsSince(pressed);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (!searched || !drawn) {
            std::fprintf(stderr, "wendrel-typing-probe: %s after '%c'\n",
                         searched ? "no list drawn" : "no search ended", *c);
            return 1;
        }
        std::printf("%.2f %.2f\n", *searched, *drawn);
        std::fflush(stdout);
    }
    xcb_disconnect(screen.connection);
    return 0;
}
