#!/usr/bin/python3
"""Drives the real viewer with real key events while the real screen reader Orca runs, and holds
what Orca says to a table of steps: step | keys | must say | must not say. What Orca says is read
from its debug log, written line by line (orca_launcher.py). Run inside a private D-Bus session
with DISPLAY set to a private X server (run_orca_e2e.sh).

    orca_speech.py --binary PATH --work DIR [--transcript FILE]

Every wait is a generous bound polled on the log, never a measurement: a busy machine only makes a
step slower. --transcript writes what was said at each step, whether or not the steps pass.
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import time
from dataclasses import dataclass, field

from accessibility_events import TITLE, TOPICS, write_help

HERE = os.path.dirname(os.path.abspath(__file__))
ORCA_READY_WAIT = 180.0  # seconds: Orca's start, the speech server's start and its first words
SPEECH_WAIT = 60.0       # seconds until a step's words must have been said
QUIET = 2.0              # seconds without new words after which a step is taken as finished
QUIET_WAIT = 30.0        # seconds: the most a step may go on speaking
EXIT_WAIT = 60.0
# What Orca means to say, then (for all but single characters) the words it hands to the synthesizer,
# with the names it gives symbols and punctuation, inside SSML marks.
SAID = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*(?:voice=\S+\s*)?(?:\[?\{.*)?$")
HEARD = re.compile(r"SPEECH DISPATCHER: Speaking '(.*)'\s*$")
MARKUP = re.compile(r"<[^>]*>")

# The markers and decoration of headings and titles, and the English words in which Orca names them.
SYMBOL_NAMES = ["■", "●", "◆", "black", "white", "square", "circle", "diamond"]


def body(heading):
    return dict(TOPICS)[heading]


def bare(heading):
    return heading.lstrip("■●◆◇")


FIRST, SECOND = (heading for heading, _ in TOPICS[:2])
# The find window's word, and how many times a reader can find it (headings and text).
FOUND_WORD = "行目"
FOUND = sum(line.count(FOUND_WORD) for heading, text in TOPICS for line in [heading] + text)


@dataclass
class Step:
    name: str
    keys: list
    must_say: list
    must_not_say: list = field(default_factory=list)
    ends_program: bool = False
    whole_words: bool = False  # no utterance may be a single character (a caret move read out)


STEPS = [
    Step("start", [], [bare(TITLE), bare(FIRST)], SYMBOL_NAMES),
    Step("Down in the list", ["Down"], [bare(SECOND)], SYMBOL_NAMES),
    Step("Up in the list", ["Up"], [bare(FIRST)], SYMBOL_NAMES),
    Step("Enter opens the topic", ["Return"], [bare(FIRST), body(FIRST)[0]], SYMBOL_NAMES),
    Step("Down scrolls a line", ["Down"], [body(FIRST)[1]], [body(FIRST)[0]]),
    Step("Right opens the next topic", ["Right"], [bare(SECOND), body(SECOND)[0]],
         SYMBOL_NAMES + [body(FIRST)[1]], whole_words=True),
    Step("Left opens the previous topic", ["Left"], [bare(FIRST), body(FIRST)[0]],
         SYMBOL_NAMES + [body(SECOND)[0]], whole_words=True),
    Step("keypad arrow with NumLock off", ["KP_Right"], [], [body(SECOND)[0]]),
    Step("Tab goes to the text for selecting", ["Tab"], ["選択"], [bare(SECOND)]),
    Step("Tab goes back to the topic", ["Tab"], [bare(FIRST)], [bare(SECOND)]),
    Step("Enter goes back to the list", ["Return"], [bare(FIRST)], [body(FIRST)[0]]),
    Step("keypad Enter asks where am I", ["KP_Enter"], [bare(FIRST)], [body(FIRST)[0]]),
    Step("F1 opens the About window", ["F1"], ["バージョン情報", "再配布"], SYMBOL_NAMES),
    Step("a key closes it", ["space"], [bare(FIRST)], [body(FIRST)[0]]),
    Step("F1 again", ["F1"], ["バージョン情報"], SYMBOL_NAMES),
    Step("Tab reaches the home-page link", ["Tab"], ["Velmoraのオフィシャルホームページ"], SYMBOL_NAMES),
    Step("Esc on the link closes the About window", ["Escape"], [bare(FIRST)], [body(FIRST)[0]]),
    Step("Tab in the list: nothing under it", ["Tab"], [], ["選択用の本文", body(FIRST)[0]]),
    # The find window: its field, the number of hits once they are in, and where each hit is.
    Step("F3 opens the find window", ["F3"], ["検索"], SYMBOL_NAMES),
    Step("typing a word says how many hits", [f"U{ord(c):04X}" for c in FOUND_WORD], [f"{FOUND} 件"]),
    Step("Enter goes to the first hit", ["Return"], [bare(FIRST), body(FIRST)[0].rstrip("。")], SYMBOL_NAMES),
    Step("F3 goes to the next hit", ["F3"], [body(FIRST)[1].rstrip("。")], SYMBOL_NAMES),
    Step("a word with no hit", ["ctrl+a", "x"], ["見つかりません"]),
    Step("Esc closes the find window", ["Escape"], [bare(FIRST)], ["見つかりません"]),
    Step("Esc closes the viewer", ["Escape"], [], [], ends_program=True),
]


class SpeechLog:
    """What Orca has said so far, read from its debug log as it grows."""

    def __init__(self, path):
        self.path = path
        self.said = []
        self._read = 0
        self._partial = ""

    def poll(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                log.seek(self._read)
                chunk = log.read()
                self._read = log.tell()
        except FileNotFoundError:
            return
        lines = (self._partial + chunk).split("\n")
        self._partial = lines.pop()
        for line in lines:
            if said := SAID.search(line):
                if said.group(1).strip():
                    self.said.append(said.group(1).strip())
            elif (heard := HEARD.search(line)) and self.said:
                words = " ".join(MARKUP.sub(" ", heard.group(1)).split())
                if words.rstrip(".") != self.said[-1].rstrip("."):
                    self.said[-1] += f" [heard: {words}]"

    def wait_until(self, since, done, seconds):
        deadline = time.monotonic() + seconds
        while True:
            self.poll()
            if done(self.said[since:]) or time.monotonic() > deadline:
                return self.said[since:]
            time.sleep(0.1)

    def wait_quiet(self, since, seconds):
        """Waits until QUIET seconds pass without new words (at most seconds); returns the words."""
        deadline = time.monotonic() + seconds
        count, changed = -1, time.monotonic()
        while time.monotonic() < deadline:
            self.poll()
            if len(self.said) != count:
                count, changed = len(self.said), time.monotonic()
            elif time.monotonic() - changed >= QUIET:
                break
            time.sleep(0.1)
        return self.said[since:]


def says_all(fragments):
    return lambda said: all(any(f in words for words in said) for f in fragments)


def keys(names):
    if names:
        subprocess.run(["xdotool", "key", "--delay", "120", *names], check=True)


def judge(step, said, program):
    wrong = [f"never said {f!r}" for f in step.must_say if not any(f in words for words in said)]
    for fragment in step.must_not_say:
        if any(fragment in words.lower() for words in said):
            wrong.append(f"said {fragment!r}")
    if step.whole_words and (alone := [words for words in said if len(words) == 1]):
        wrong.append(f"said a single character: {alone}")
    if step.ends_program and program.poll() is None:
        wrong.append("the viewer is still running")
    if not step.ends_program and program.poll() is not None:
        wrong.append("the viewer has ended")
    return wrong


def run_steps(speech, program):
    rows, failures = [], 0
    for step in STEPS:
        since = len(speech.said)
        keys(step.keys)
        speech.wait_until(since, says_all(step.must_say), SPEECH_WAIT)
        if step.ends_program:
            try:
                program.wait(EXIT_WAIT)
            except subprocess.TimeoutExpired:
                pass
        said = speech.wait_quiet(since, QUIET_WAIT)
        wrong = judge(step, said, program)
        failures += bool(wrong)
        rows.append((step, said))
        print(f"{'ok  ' if not wrong else 'FAIL'} {step.name:<36} {' '.join(step.keys) or '-':<10} "
              f"{' / '.join(said)}")
        for line in wrong:
            print(f"     {line}")
        sys.stdout.flush()
    return rows, failures


def write_transcript(path, rows):
    with open(path, "w", encoding="utf-8") as out:
        out.write("| step | keys | what Orca said |\n|---|---|---|\n")
        for step, said in rows:
            words = " / ".join(said).replace("|", "\\|")
            out.write(f"| {step.name} | {' '.join(step.keys) or '-'} | {words} |\n")


def start_speech_server(work):
    """Starts speech-dispatcher with the private settings (run_orca_e2e.sh) and waits for its socket,
    so that Orca finds it running instead of starting it within its own start-up."""
    out = open(os.path.join(work, "speechd.out"), "wb")
    server = subprocess.Popen(["speech-dispatcher", "--run-single", "--timeout", "0"], stdout=out, stderr=out)
    socket = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
    deadline = time.monotonic() + ORCA_READY_WAIT
    while not os.path.exists(socket) and server.poll() is None and time.monotonic() < deadline:
        time.sleep(0.1)
    return server, os.path.exists(socket)


def start_orca(work):
    out = open(os.path.join(work, "orca.out"), "wb")
    debug_log = os.path.join(work, "orca-debug.log")
    orca = subprocess.Popen(
        ["/usr/bin/python3", os.path.join(HERE, "orca_launcher.py"), "--debug-file", debug_log,
         "--user-prefs", os.path.join(work, "orca")], stdout=out, stderr=out)
    speech = SpeechLog(debug_log)
    speech.wait_until(0, lambda said: len(said) > 0, ORCA_READY_WAIT)
    return orca, speech


def stop(process):
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--transcript")
    args = parser.parse_args()

    app_dir = os.path.join(args.work, "app")
    os.makedirs(app_dir, exist_ok=True)
    shutil.copy(args.binary, os.path.join(app_dir, "pallaview"))
    write_help(os.path.join(app_dir, "help.txt"))

    wm_log = open(os.path.join(args.work, "openbox.log"), "wb")
    openbox = subprocess.Popen(["openbox"], stdout=wm_log, stderr=wm_log)
    speech_server, orca, program = None, None, None
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(1))  # the clean-up below still runs
    try:
        speech_server, listening = start_speech_server(args.work)
        if not listening:
            print("FAIL speech-dispatcher never opened its socket")
            return 1
        orca, speech = start_orca(args.work)
        if not speech.said:
            print("FAIL Orca never spoke")
            return 1
        speech.wait_quiet(0, QUIET_WAIT)
        log = open(os.path.join(args.work, "program.log"), "wb")
        program = subprocess.Popen([os.path.join(app_dir, "pallaview")], stdout=log, stderr=log)
        rows, failures = run_steps(speech, program)
        if args.transcript:
            write_transcript(args.transcript, rows)
        print(f"{len(STEPS) - failures} passed, {failures} failed")
        return 1 if failures else 0
    finally:
        stop(program)
        stop(orca)
        stop(speech_server)
        stop(openbox)


if __name__ == "__main__":
    sys.exit(main())
