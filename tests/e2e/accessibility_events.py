#!/usr/bin/env python3
"""Drives the real viewer through the AT-SPI bus as a screen reader would and checks, step by
step, the focus event that each input causes: what the reader would speak. Run inside a private
D-Bus session (run_accessibility_e2e.sh) with DISPLAY set to a private X server.

    accessibility_events.py --binary PATH --work DIR [--dump-tree]

--dump-tree prints the viewer's accessible tree (and the About window's) instead of the steps.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Qt 6.4 answers the older text and action calls only; their deprecation is no concern here.
warnings.filterwarnings("ignore", category=DeprecationWarning)

FOCUS = "object:state-changed:focused"
EVENT_WAIT = 15.0  # seconds: a generous bound for a loaded machine, never a measurement
QUIET_WAIT = 0.6   # seconds after a step's event in which no further focus event may come
NO_EVENT_WAIT = 3.0  # seconds after a key that must do nothing in which no focus event may come

TITLE = "●アクセシビリティの手引き"
TOPICS = [
    ("■はじめに", ["一行目は読み上げの始まりです。", "二行目は下キーで読まれます。", "三行目。", "四行目。",
                   "五行目。", "六行目。", "七行目。", "八行目。", "九行目。", "十行目。", "十一行目。",
                   "十二行目。", "十三行目。", "十四行目。", "十五行目。"]),
    ("■次の話題", ["次の話題の一行目です。", "その二行目です。"]),
    ("■最後の話題", ["最後の話題の一行目です。"]),
]


def write_help(path):
    lines = ["◇1-12", TITLE, "この手引きの前書き。"]
    for heading, body in TOPICS:
        lines.append(heading)
        lines.extend(body)
    data = ("\r\n".join(lines) + "\r\n").encode("cp932")
    with open(path, "wb") as out:
        out.write(data)
    # Saved a while ago, as a reader finds it: the viewer leaves a file written a moment ago alone.
    an_hour_ago = time.time() - 3600
    os.utime(path, (an_hour_ago, an_hour_ago))


class Recorder:
    """Keeps the focus and caret events of one process, each read out when it arrives."""

    def __init__(self, pid):
        self.pid = pid
        self.events = []
        self.listener = Atspi.EventListener.new(self.on_event)
        for kind in (FOCUS, "object:text-caret-moved"):
            self.listener.register(kind)

    def on_event(self, event):
        try:
            if event.source.get_process_id() != self.pid:
                return
        except GLib.Error:
            return
        if event.type.startswith(FOCUS) and event.detail1 != 1:
            return
        self.events.append(describe(event.source, event.type))

    def wait_for(self, kind, seconds):
        """Waits for the next event of that kind. Returns it (or None) and the focus events before it."""
        deadline = time.monotonic() + seconds
        context = GLib.MainContext.default()
        while time.monotonic() < deadline:
            while context.pending():
                context.iteration(False)
            for index, seen in enumerate(self.events):
                if seen["event"].startswith(kind):
                    skipped = [e for e in self.events[:index] if e["event"].startswith(FOCUS)]
                    del self.events[: index + 1]
                    return seen, skipped
            time.sleep(0.02)
        return None, []

    def settle(self, seconds):
        """Collects events for a while; returns them and forgets them."""
        deadline = time.monotonic() + seconds
        context = GLib.MainContext.default()
        while time.monotonic() < deadline:
            while context.pending():
                context.iteration(False)
            time.sleep(0.02)
        seen, self.events = self.events, []
        return seen


def text_of(accessible):
    try:
        count = accessible.get_character_count()
        return accessible.get_text(0, count)
    except (GLib.Error, AttributeError, TypeError):
        return None


def line_at_caret(accessible):
    try:
        caret = accessible.get_caret_offset()
        line = accessible.get_text_at_offset(caret, Atspi.TextBoundaryType.LINE_START)
        return line.content.rstrip("\n")
    except (GLib.Error, AttributeError, TypeError):
        return None


def describe(accessible, event=""):
    accessible.clear_cache()
    role = accessible.get_role_name()
    seen = {"event": event, "role": role, "name": accessible.get_name(),
            "description": accessible.get_description(), "object": accessible.path}
    if role == "text":
        seen["text"] = text_of(accessible)
        seen["line"] = line_at_caret(accessible)
    return seen


def application(pid):
    deadline = time.monotonic() + EVENT_WAIT
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            try:
                if app and app.get_process_id() == pid and app.get_child_count() > 0:
                    return app
            except GLib.Error:
                continue
        time.sleep(0.1)
    return None


def descendants(node, depth=0):
    yield node, depth
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield from descendants(child, depth + 1)


def find(app, role, name):
    for node, _ in descendants(app):
        if node.get_role_name() == role and node.get_name() == name:
            return node
    return None


def press(app, name):
    button = find(app, "push button", name)
    if button is None:
        return f"no push button named {name}"
    action = button.get_action_iface()
    names = [action.get_action_name(i) for i in range(action.get_n_actions())]
    if "Press" not in names:
        return f"{name} offers {names}, not Press"
    action.do_action(names.index("Press"))
    return None


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "80", *names], check=True)


def dump_tree(app):
    rows = []
    for node, depth in descendants(app):
        if node.get_role_name() == "list item" and node.get_index_in_parent() > 0:
            continue  # one entry shows what every entry is
        bindings = ""
        try:
            action = node.get_action_iface()
            if action:
                bindings = "; ".join(f"{action.get_action_name(i)} ({action.get_key_binding(i)})"
                                     for i in range(action.get_n_actions()))
        except GLib.Error:
            pass
        rows.append(f"{'  ' * depth}{node.get_role_name()} | {node.get_name()!r} | "
                    f"{(node.get_description() or '')[:40]!r} | {bindings}")
    return rows


def first_line(heading):
    return dict(TOPICS)[heading][0]


def bare(heading):
    """A heading as a reader speaks it: without its marker."""
    return heading.lstrip("■●")


def showing_texts(app):
    """The texts of the objects a reader's flat review visits: text objects that are showing."""
    found = []
    for node, _ in descendants(app):
        if node.get_role_name() == "text" and node.get_state_set().contains(Atspi.StateType.SHOWING):
            found.append(text_of(node) or "")
    return found


def topic_once(heading):
    """A check that the topic's text is showing once: flat review reads it once."""
    def check(app):
        copies = [t for t in showing_texts(app) if first_line(heading) in t]
        return None if len(copies) == 1 else f"the topic's text is showing {len(copies)} times"
    return check


def no_text_showing_in_the_contents(app):
    """A check that in the contents view no text is showing: the text under the list is hidden."""
    texts = showing_texts(app)
    return None if not texts else f"texts showing in the contents view: {texts!r}"


# Each step: what it is, how to cause it, the event kind it must cause (None: no focus event at
# all), and what that event's source must show ("new_object": another object than the focus before).
STEPS = [
    ("start", None, FOCUS,
     {"role": "list item", "name": bare(TOPICS[0][0])}),
    ("keypad Enter", lambda app: keys("KP_Enter"), None, {}),
    ("Enter", lambda app: keys("Return"), FOCUS,
     {"role": "text", "name": bare(TOPICS[0][0]), "text_starts": first_line(TOPICS[0][0]),
      "line": first_line(TOPICS[0][0]), "check": topic_once(TOPICS[0][0])}),
    ("Down", lambda app: keys("Down"), "object:text-caret-moved",
     {"role": "text", "line": TOPICS[0][1][1]}),
    ("Right", lambda app: keys("Right"), FOCUS,
     {"role": "text", "name": bare(TOPICS[1][0]), "text_starts": first_line(TOPICS[1][0]),
      "line": first_line(TOPICS[1][0]), "new_object": True, "check": topic_once(TOPICS[1][0])}),
    ("keypad Left", lambda app: keys("KP_Left"), None, {}),
    ("Press 前へ", lambda app: press(app, "前へ"), FOCUS,
     {"role": "text", "name": bare(TOPICS[0][0]), "line": first_line(TOPICS[0][0]), "new_object": True}),
    ("Tab", lambda app: keys("Tab"), FOCUS,
     {"role": "text", "name": "選択用の本文", "description_has": "Tab"}),
    ("Tab back", lambda app: keys("Tab"), FOCUS,
     {"role": "text", "name": bare(TOPICS[0][0]), "line": first_line(TOPICS[0][0])}),
    ("Press 目次へ", lambda app: press(app, "目次へ"), FOCUS,
     {"role": "list item", "name": bare(TOPICS[0][0])}),
    ("F1", lambda app: keys("F1"), FOCUS,
     {"role": "dialog", "description_has": "責任を負わない"}),
    ("Esc", lambda app: keys("Escape"), FOCUS,
     {"role": "list item", "name": bare(TOPICS[0][0])}),
    ("Tab in the list", lambda app: keys("Tab"), None,  # the reading keys under the list: not heard
     {"check": no_text_showing_in_the_contents}),
    ("Tab back to the list", lambda app: keys("Tab"), FOCUS,
     {"role": "list item", "name": bare(TOPICS[0][0])}),
]


def judge(seen, expected, app, before):
    wrong = []
    if expected.get("new_object") and before and seen.get("object") == before.get("object"):
        wrong.append(f"the focus stayed on the same object {seen.get('object')}")
    if "check" in expected and (problem := expected["check"](app)):
        wrong.append(problem)
    for key in ("role", "name", "line"):
        if key in expected and seen.get(key) != expected[key]:
            wrong.append(f"{key} {seen.get(key)!r}, expected {expected[key]!r}")
    if "text_starts" in expected and not (seen.get("text") or "").startswith(expected["text_starts"]):
        wrong.append(f"text {(seen.get('text') or '')[:30]!r}..., expected to start {expected['text_starts']!r}")
    if "description_has" in expected and expected["description_has"] not in (seen.get("description") or ""):
        wrong.append(f"description {seen.get('description')!r} lacks {expected['description_has']!r}")
    return wrong


def run_steps(recorder, app):
    failures = 0
    focus = None
    for name, cause, kind, expected in STEPS:
        problem = cause(app) if cause else None
        if problem or kind is None:
            seen, before = None, []
            wrong = [problem] if problem else []
            if not problem and "check" in expected and (hidden := expected["check"](app)):
                wrong.append(hidden)
        else:
            seen, before = recorder.wait_for(kind, EVENT_WAIT)
            wrong = judge(seen, expected, app, focus) if seen else [f"no {kind} event"]
        later = [e for e in recorder.settle(QUIET_WAIT if kind else NO_EVENT_WAIT) if e["event"].startswith(FOCUS)]
        if before or later:
            wrong.append(f"further focus events: {before + later}")
        if seen and kind == FOCUS:
            focus = seen
        print(f"{'ok  ' if not wrong else 'FAIL'} {name:<12} {kind or 'nothing':<30} "
              f"{seen and {k: v for k, v in seen.items() if k != 'text'}}")
        for line in wrong:
            print(f"     {line}")
        failures += bool(wrong)
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--dump-tree", action="store_true")
    args = parser.parse_args()

    Atspi.init()
    app_dir = os.path.join(args.work, "app")
    os.makedirs(app_dir, exist_ok=True)
    shutil.copy(args.binary, os.path.join(app_dir, "pallaview"))
    write_help(os.path.join(app_dir, "help.txt"))

    log = open(os.path.join(args.work, "program.log"), "wb")
    program = subprocess.Popen([os.path.join(app_dir, "pallaview")], stdout=log, stderr=log)
    recorder = Recorder(program.pid)
    try:
        app = application(program.pid)
        if app is None:
            print("FAIL the viewer never appeared on the AT-SPI bus")
            return 1
        if args.dump_tree:
            recorder.wait_for(FOCUS, EVENT_WAIT)
            print("\n".join(dump_tree(app)))
            keys("Return")  # a topic, so that the reading view shows its text
            recorder.wait_for(FOCUS, EVENT_WAIT)
            keys("F1")
            recorder.wait_for(FOCUS, EVENT_WAIT)
            print("\n".join(dump_tree(app)))
            return 0
        failures = run_steps(recorder, app)
        print(f"{len(STEPS) - failures} passed, {failures} failed")
        return 1 if failures else 0
    finally:
        program.kill()
        program.wait()


if __name__ == "__main__":
    sys.exit(main())
