#!/usr/bin/python3
# A stand-in Secret Service on the session bus the environment names, with
# one default collection and plain (unencrypted) sessions. Its argument says
# how it behaves:
#   answering  every call answered at once;
#   slow-write the second item write answers after two seconds, and lands then;
#   locked     the collection is locked and its unlock prompt is dismissed.
# Each call is printed, so a test can see the order they were served in.
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SERVICE = "org.freedesktop.Secret.Service"
COLLECTION = "org.freedesktop.Secret.Collection"
ITEM = "org.freedesktop.Secret.Item"
PROMPT = "org.freedesktop.Secret.Prompt"
BASE = "/org/freedesktop/secrets"
COLLECTION_PATH = BASE + "/collection/login"
mode = sys.argv[1]
locked = mode == "locked"
items = {}  # path -> (attributes, secret bytes)
writes = 0


def note(*words):
    print(*words, flush=True)


def is_locked_error():
    return dbus.exceptions.DBusException("locked", name="org.freedesktop.Secret.Error.IsLocked")


class Prompt(dbus.service.Object):
    @dbus.service.method(PROMPT, in_signature="s")
    def Prompt(self, window):
        note("prompt dismissed")
        GLib.idle_add(lambda: self.Completed(True, dbus.Array([], signature="o", variant_level=1)) and False)

    @dbus.service.method(PROMPT)
    def Dismiss(self):
        pass

    @dbus.service.signal(PROMPT, signature="bv")
    def Completed(self, dismissed, result):
        pass


class Item(dbus.service.Object):
    @dbus.service.method(ITEM, out_signature="o")
    def Delete(self):
        note("delete")
        items.pop(self.__dbus_object_path__, None)
        self.remove_from_connection()
        return dbus.ObjectPath("/")

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        attributes = items[self.__dbus_object_path__][0]
        return {"Locked": dbus.Boolean(locked), "Attributes": dbus.Dictionary(attributes, signature="ss"),
                "Label": "", "Created": dbus.UInt64(0), "Modified": dbus.UInt64(0)}


def matching(attributes):
    return [dbus.ObjectPath(path) for path, (held, _) in items.items()
            if all(held.get(k) == v for k, v in attributes.items())]


def store(properties, secret, replace):
    attributes = dict(properties.get(ITEM + ".Attributes", {}))
    path = None
    if replace:
        for found in matching(attributes):
            path = str(found)
    if path is None:
        path = "%s/%d" % (COLLECTION_PATH, len(items) + 1)
        Item(bus, path)
    items[path] = (attributes, bytes(secret[2]))
    note("stored", bytes(secret[2]).decode())
    return dbus.ObjectPath(path)


class Collection(dbus.service.Object):
    @dbus.service.method(COLLECTION, in_signature="a{sv}(oayays)b", out_signature="oo",
                         async_callbacks=("reply", "error"))
    def CreateItem(self, properties, secret, replace, reply, error):
        global writes
        if locked:
            error(is_locked_error())
            return
        writes += 1
        if mode == "slow-write" and writes == 2:
            note("write held")
            GLib.timeout_add(2000, lambda: reply(store(properties, secret, replace), dbus.ObjectPath("/")) and False)
            return
        reply(store(properties, secret, replace), dbus.ObjectPath("/"))

    @dbus.service.method(COLLECTION, in_signature="a{ss}", out_signature="ao")
    def SearchItems(self, attributes):
        return matching(attributes)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"Locked": dbus.Boolean(locked), "Label": "Login", "Items": dbus.Array(matching({}), signature="o"),
                "Created": dbus.UInt64(0), "Modified": dbus.UInt64(0)}


class Service(dbus.service.Object):
    @dbus.service.method(SERVICE, in_signature="sv", out_signature="vo")
    def OpenSession(self, algorithm, parameter):
        if algorithm != "plain":
            raise dbus.exceptions.DBusException("plain only", name="org.freedesktop.DBus.Error.NotSupported")
        return dbus.String("", variant_level=1), dbus.ObjectPath(BASE + "/session/1")

    @dbus.service.method(SERVICE, in_signature="a{ss}", out_signature="aoao")
    def SearchItems(self, attributes):
        note("search")
        found = matching(attributes)
        if locked:
            return dbus.Array([], signature="o"), dbus.Array(found, signature="o")
        return dbus.Array(found, signature="o"), dbus.Array([], signature="o")

    @dbus.service.method(SERVICE, in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        if not locked:
            return dbus.Array(objects, signature="o"), dbus.ObjectPath("/")
        return dbus.Array([], signature="o"), dbus.ObjectPath(PROMPT_PATH)

    @dbus.service.method(SERVICE, in_signature="ao", out_signature="aoo")
    def Lock(self, objects):
        return dbus.Array([], signature="o"), dbus.ObjectPath("/")

    @dbus.service.method(SERVICE, in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, paths, session):
        return {path: (session, dbus.ByteArray(b""), dbus.ByteArray(items[str(path)][1]), "text/plain")
                for path in paths if str(path) in items}

    # The client asks for the default collection by creating it under its alias.
    @dbus.service.method(SERVICE, in_signature="a{sv}s", out_signature="oo")
    def CreateCollection(self, properties, alias):
        return dbus.ObjectPath(COLLECTION_PATH), dbus.ObjectPath("/")

    @dbus.service.method(SERVICE, in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        return dbus.ObjectPath(COLLECTION_PATH if name == "default" else "/")

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"Collections": dbus.Array([dbus.ObjectPath(COLLECTION_PATH)], signature="o")}


PROMPT_PATH = BASE + "/prompt/1"
DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
service = Service(bus, BASE)
collection = Collection(bus, COLLECTION_PATH)
# The client reaches the default collection by its alias path.
default_alias = Collection(bus, BASE + "/aliases/default")
prompt = Prompt(bus, PROMPT_PATH)
name = dbus.service.BusName("org.freedesktop.secrets", bus)
if locked:
    # An entry is there, behind the lock.
    Item(bus, COLLECTION_PATH + "/1")
    items[COLLECTION_PATH + "/1"] = ({"server": "QuilloryTest", "user": "secure_store", "type": "plaintext"},
                                     b'{"refresh_token":"kept"}')
note("ready")
GLib.MainLoop().run()
