#!/usr/bin/python3
# A stand-in for the desktop portal's OpenURI on the session bus the
# environment names. It prints each address it is asked to open and answers
# as its argument says: "opened", "cancelled", "failed" (the portal's three
# Response codes), "answered-first" (the Response before the call's reply),
# "silent" (a chooser left open) or "refused" (the call itself fails).
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PATH = "/org/freedesktop/portal/desktop"
CODES = {"opened": 0, "answered-first": 0, "cancelled": 1, "failed": 2}
mode = sys.argv[1]


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class Portal(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.OpenURI", in_signature="ssa{sv}", out_signature="o",
                         sender_keyword="sender")
    def OpenURI(self, parent, uri, options, sender):
        print("uri", uri, flush=True)
        if mode == "refused":
            raise dbus.exceptions.DBusException("not allowed", name="org.freedesktop.portal.Error.NotAllowed")
        path = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), options["handle_token"])
        request = Request(bus, path)
        if mode == "answered-first":
            request.Response(dbus.UInt32(0), {})
        elif mode in CODES:
            GLib.idle_add(lambda: request.Response(dbus.UInt32(CODES[mode]), {}) and False)
        return dbus.ObjectPath(path)


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
portal = Portal(bus, PATH)
name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
print("ready", flush=True)
GLib.MainLoop().run()
