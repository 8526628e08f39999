#!/usr/bin/python3
"""A stand-in for the desktop portal's GlobalShortcuts, on the session bus it is started on.

It answers CreateSession and BindShortcuts as the portal does, through Response signals on
request objects, and closes sessions on Session.Close. The tests drive it through one more
interface, io.github.wendrel.test.StandInPortal: Bound() lists the open sessions' shortcuts as
"id trigger" texts, and Press(id) sends Activated for the shortcut in the last session that
bound it, closed or not, as a portal late with its news would.
"""

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
TEST = "io.github.wendrel.test.StandInPortal"


class Request(dbus.service.Object):
    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass


class Session(dbus.service.Object):
    def __init__(self, bus, path, portal):
        super().__init__(bus, path)
        self.path = path
        self.portal = portal
        self.shortcuts = []
        self.open = True

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        self.open = False
        self.remove_from_connection()


def request_path(sender, token):
    return "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.sessions = []

    def respond(self, path, results):
        request = Request(self.bus, path)

        def send():
            request.Response(dbus.UInt32(0), dbus.Dictionary(results, signature="sv"))
            request.remove_from_connection()
            return False

        GLib.timeout_add(20, send)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == SHORTCUTS and name == "version":
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException(
            "no such property", name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender):
        path = "%s/session/%s/%s" % (PATH, sender[1:].replace(".", "_"),
                                     options["session_handle_token"])
        self.sessions.append(Session(self.bus, path, self))
        request = request_path(sender, options["handle_token"])
        self.respond(request, {"session_handle": dbus.String(path)})
        return dbus.ObjectPath(request)

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender):
        for candidate in self.sessions:
            if candidate.path == session and candidate.open:
                candidate.shortcuts = [(str(i), str(p.get("preferred_trigger", "")))
                                       for i, p in shortcuts]
        request = request_path(sender, options["handle_token"])
        self.respond(request, {"shortcuts": dbus.Array(shortcuts, signature="(sa{sv})")})
        return dbus.ObjectPath(request)

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut, timestamp, options):
        pass

    @dbus.service.method(TEST, in_signature="", out_signature="as")
    def Bound(self):
        return ["%s %s" % s for session in self.sessions if session.open
                for s in session.shortcuts]

    @dbus.service.method(TEST, in_signature="s", out_signature="")
    def Press(self, shortcut):
        for session in reversed(self.sessions):
            if any(s[0] == shortcut for s in session.shortcuts):
                self.Activated(dbus.ObjectPath(session.path), shortcut, dbus.UInt64(0),
                               dbus.Dictionary({}, signature="sv"))
                return


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus)
    name = dbus.service.BusName(PORTAL, bus)
    GLib.MainLoop().run()
    del name, portal


if __name__ == "__main__":
    main()
