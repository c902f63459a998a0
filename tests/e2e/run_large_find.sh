#!/usr/bin/env bash
# The find window on a 200 MB help.txt, end to end: the real program in its own Xvfb, driven by
# xdotool. The file has 28,000 topics of a hundred lines, every line a hit (2.8 million hits), and a
# last topic whose third line holds the last hit. After the query is typed, Shift+Enter must reach
# that last hit: the viewer then shows a selection in the text's third line (a short topic stays
# at its top; the other topics' hits stand in their first line, a third down, or at the bottom).
# Prints how long the way from typing to the last hit took.
#
#   run_large_find.sh --binary PATH [--megabytes 200] [--shots DIR]
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tools/private-xvfb.sh"
binary="" shots="" megabytes=200
while [[ $# -gt 0 ]]; do
    case "$1" in
    --binary) binary=$2; shift 2 ;;
    --megabytes) megabytes=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
[[ -x "$binary" ]] || { echo "usage: $0 --binary PATH [--megabytes N] [--shots DIR]" >&2; exit 2; }
for tool in Xvfb xdotool import /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 2; }
done

source "$here/find_session.sh"

mkdir "$work/app"
cp "$binary" "$work/app/pallaview"
/usr/bin/python3 - "$work/app/help.txt" "$megabytes" <<'PY'
import sys
path, megabytes = sys.argv[1], int(sys.argv[2])
body = b"a line of prose with words, as long as a line in a help text usually is.\r\n" * 100
with open(path, "wb") as out:
    out.write("●大きな手引き\r\n".encode("cp932"))
    written, topic = 0, 0
    while written < (megabytes << 20):
        out.write(f"■Topic {topic}\r\n".encode("cp932") + body)
        written += len(body) + 16
        topic += 1
    out.write("■最後\r\nno hit\r\nnone here either\r\nthe last prose\r\n".encode("cp932"))
PY
size=$(stat -c %s "$work/app/help.txt")

start_private_xvfb 200 1024 768 "$work/xvfb.log" || exit 2
start_program

viewer=$(window_named TENKO 600) || fail "the viewer did not open the file"
sleep 2
open_first_topic "$viewer"
xdotool key F3
window_named 検索 600 >/dev/null || fail "F3 opened no find window"
sleep 1
typed=$(date +%s.%N)
xdotool type --delay 60 prose
xdotool key shift+Return # waits for the search under way, then goes to the last hit
reached=""
for ((i = 0; i < 1200; i++)); do
    read -r selected top <<<"$(hit_view "$viewer")"
    if ((selected > 100)); then
        reached=$(date +%s.%N)
        break
    fi
    sleep 0.1
done
[[ -n "$shots" ]] && import -window root "$shots/large-find-last.png"
[[ -n "$reached" ]] || fail "Shift+Enter showed no selected hit within two minutes"
sleep 1
read -r selected top <<<"$(hit_view "$viewer")"
line=17 # pixels of one text line at the viewer's first zoom
((top >= 2 * line - 6 && top < 3 * line - 6)) \
    || fail "Shift+Enter did not reach the last hit: the selection stands $top pixels down, not in the third line"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
printf '%d MB file: from typing to the last hit in view: %.1f s\n' $((size >> 20)) \
    "$(echo "$reached - $typed" | bc)"
echo "large find: passed"
