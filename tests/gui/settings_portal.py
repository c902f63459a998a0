#!/usr/bin/python3
"""A desktop settings portal of the test's own, on a private session bus.

Serves org.freedesktop.portal.Settings (Read, ReadOne, ReadAll and the SettingChanged signal) for
org.freedesktop.appearance "contrast", plus org.pallaview.TestPortal.SetContrast(u), with which a
test changes the desktop's contrast as a reader's desktop would. Runs the command after its
arguments once the portal's name is taken and ends with that command's exit status.

usage: settings_portal.py [--contrast N] -- COMMAND...
"""
import subprocess
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SETTINGS = "org.freedesktop.portal.Settings"
CONTROL = "org.pallaview.TestPortal"
APPEARANCE = "org.freedesktop.appearance"


class Portal(dbus.service.Object):
    def __init__(self, bus, contrast):
        super().__init__(bus, PATH)
        self.contrast = contrast

    def value(self, namespace, key):
        if namespace == APPEARANCE and key == "contrast":
            return dbus.UInt32(self.contrast)
        raise dbus.exceptions.DBusException("org.freedesktop.portal.Error.NotFound", "no such setting")

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def Read(self, namespace, key):
        # As the portal does: the value wrapped in a second variant.
        return dbus.UInt32(self.value(namespace, key), variant_level=2)

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def ReadOne(self, namespace, key):
        return self.value(namespace, key)

    @dbus.service.method(SETTINGS, in_signature="as", out_signature="a{sa{sv}}")
    def ReadAll(self, namespaces):
        return {APPEARANCE: {"contrast": dbus.UInt32(self.contrast)}}

    @dbus.service.signal(SETTINGS, signature="ssv")
    def SettingChanged(self, namespace, key, value):
        pass

    @dbus.service.method(CONTROL, in_signature="u", out_signature="")
    def SetContrast(self, contrast):
        self.contrast = int(contrast)
        self.SettingChanged(APPEARANCE, "contrast", dbus.UInt32(self.contrast))


def main():
    args = sys.argv[1:]
    contrast = 0
    if args[:1] == ["--contrast"]:
        contrast = int(args[1])
        args = args[2:]
    if args[:1] == ["--"]:
        args = args[1:]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    portal = Portal(bus, contrast)
    loop = GLib.MainLoop()
    child = subprocess.Popen(args)

    def check():
        if child.poll() is None:
            return True
        loop.quit()
        return False

    GLib.timeout_add(50, check)
    loop.run()
    del name, portal
    sys.exit(child.returncode)


if __name__ == "__main__":
    main()
