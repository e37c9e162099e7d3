#!/usr/bin/python3
# A stand-in for the desktop portal's Email and the file manager's ShowItems
# on the session bus the environment names. It prints the subject of each
# mail with each attachment's path and the first line of its contents, and
# each address it is asked to show.
# The first argument is the portal's answer: "sent", "cancelled", "failed"
# (the three Response codes), "refused" (the call itself fails) or "none"
# (no portal at all); a second argument "file-manager" serves ShowItems too.
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PATH = "/org/freedesktop/portal/desktop"
CODES = {"sent": 0, "cancelled": 1, "failed": 2}
mode = sys.argv[1]


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class Portal(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Email", in_signature="sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def ComposeEmail(self, parent, options, sender):
        print("subject", options.get("subject", ""), flush=True)
        for descriptor in options.get("attachment_fds", []):
            number = descriptor.take()
            print("from", os.readlink("/proc/self/fd/%d" % number), flush=True)
            with os.fdopen(number, "rb") as attached:
                print("attachment", attached.read()[:40].decode("ascii", "replace").splitlines()[0], flush=True)
        if mode == "refused":
            raise dbus.exceptions.DBusException("not allowed", name="org.freedesktop.portal.Error.NotAllowed")
        path = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), options["handle_token"])
        request = Request(bus, path)
        GLib.idle_add(lambda: request.Response(dbus.UInt32(CODES[mode]), {}) and False)
        return dbus.ObjectPath(path)


class FileManager(dbus.service.Object):
    @dbus.service.method("org.freedesktop.FileManager1", in_signature="ass", out_signature="")
    def ShowItems(self, uris, startup):
        for uri in uris:
            print("show", uri, flush=True)


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
names = []
if mode != "none":
    portal = Portal(bus, PATH)
    names.append(dbus.service.BusName("org.freedesktop.portal.Desktop", bus))
if "file-manager" in sys.argv[2:]:
    manager = FileManager(bus, "/org/freedesktop/FileManager1")
    names.append(dbus.service.BusName("org.freedesktop.FileManager1", bus))
print("ready", flush=True)
GLib.MainLoop().run()
