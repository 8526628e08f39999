// Times how long a window keeps its toolkit from answering: sends it the window manager's
// _NET_WM_PING every 10 ms for the seconds given, one ping at a time, and waits for each answer
// (the toolkit sends it back to the root window from its event loop). Prints
// "pings N longest_ms M"; a ping still unanswered at the end counts as waited for until then.
//
//   wendrel-window-ping WINDOW SECONDS

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

void sendPing(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t protocols,
              xcb_atom_t ping, uint32_t id) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = ping;
    event.data.data32[1] = id;
    event.data.data32[2] = window;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

// Waits until the answer to the ping comes back to the root window, or the deadline passes.
bool answered(xcb_connection_t* connection, xcb_atom_t ping, uint32_t id,
              Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (event == nullptr) {
            if (xcb_connection_has_error(connection) != 0) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        bool ours = false;
        if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            ours = message->data.data32[0] == ping && message->data.data32[1] == id;
        }
        std::free(event);
        if (ours) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wendrel-window-ping WINDOW SECONDS\n");
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const double seconds = std::strtod(argv[2], nullptr);
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0 || seconds <= 0 || seconds > 600) {
        std::fprintf(stderr, "wendrel-window-ping: no display, or a bad duration\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Toolkits answer with one mask or the other.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = atomNamed(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = atomNamed(connection, "_NET_WM_PING");

    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(seconds));
    Clock::duration longest{};
    int pings = 0;
    for (uint32_t id = 0x57440000; Clock::now() < end; ++id) {
        const Clock::time_point sent = Clock::now();
        sendPing(connection, window, protocols, ping, id);
        ++pings;
        const bool back = answered(connection, ping, id, end);
        longest = std::max(longest, Clock::now() - sent);
        if (!back) {
            break;
        }
        std::this_thread::sleep_until(sent + std::chrono::milliseconds(10));
    }
    std::printf("pings %d longest_ms %.1f\n", pings,
                std::chrono::duration<double, std::milli>(longest).count());
    xcb_disconnect(connection);
    return 0;
}
