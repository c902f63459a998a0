#!/usr/bin/python3
"""Starts Debian's Orca (/usr/bin/orca) with three changes a test needs, passing its arguments on:
its debug log, which holds every spoken text, is written line by line so that it survives stopping
Orca and can be read while Orca runs; it neither looks for nor is seen by other Orcas of the same
user, so that a run in a private session leaves the user's own reader alone; and its guard against
a hang (Orca ends itself when a step of its start takes 10 seconds) waits HANG_SECONDS, since a busy
machine is slow, not hung."""
import builtins
import importlib.machinery
import importlib.util
import sys

ORCA = "/usr/bin/orca"
HANG_SECONDS = 120


def load_orca():
    loader = importlib.machinery.SourceFileLoader("orca_command", ORCA)
    spec = importlib.util.spec_from_loader("orca_command", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def line_buffered_open(path, mode="r", *args, **kwargs):
    if "w" in mode and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return builtins.open(path, mode, *args, **kwargs)


def main():
    orca = load_orca()
    orca.open = line_buffered_open  # the command opens only its debug log for writing
    orca.otherOrcas = lambda: []
    orca.setProcessName = lambda name: None
    from orca import settings
    settings.timeoutTime = HANG_SECONDS
    sys.argv[0] = ORCA
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
