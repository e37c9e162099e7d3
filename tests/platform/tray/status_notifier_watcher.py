#!/usr/bin/python3
# A stand-in for a panel's StatusNotifierWatcher on the session bus the
# environment names: it takes the name with one host registered, says so
# with the watcher's signal, and serves until it is killed.
import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

INTERFACE = "org.kde.StatusNotifierWatcher"


class Watcher(dbus.service.Object):
    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == INTERFACE and name == "IsStatusNotifierHostRegistered":
            return dbus.Boolean(True)
        if interface == INTERFACE and name == "ProtocolVersion":
            return dbus.Int32(0)
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.InvalidArgs")

    @dbus.service.signal(INTERFACE)
    def StatusNotifierHostRegistered(self):
        pass


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
watcher = Watcher(bus, "/StatusNotifierWatcher")
name = dbus.service.BusName("org.kde.StatusNotifierWatcher", bus)
watcher.StatusNotifierHostRegistered()
print("ready", flush=True)
GLib.MainLoop().run()
