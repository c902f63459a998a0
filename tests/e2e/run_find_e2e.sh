#!/usr/bin/env bash
# The find window end to end: the real program in its own Xvfb, driven by xdotool alone. F3 on the
# viewer opens the find window, a Japanese query is typed into its field as key events, Enter goes
# to the first hit, and the viewer's picture must then show a selected hit. Esc closes the find window only,
# and help.txt is byte for byte what it was. Then the viewer is dragged by the mouse with the find
# window open: the find window goes along, beside it and never over it. Last, a 6 MB help.txt with
# LF line ends (one line of six million characters, the title) is searched for a word it holds on
# every hundred bytes: the program must stay responsive and grow by less than twice the file (it
# once took gigabytes). The line is read a buffer at a time and searched in slices, so what grows is
# mostly its 78,000 rows, which keep plain text in a byte a character (about the file's size). And a
# hit on the 39,000th line of a topic, further down than the scroll bar counts, is brought into view.
#
#   run_find_e2e.sh --binary PATH --sample PATH [--shots DIR]
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tools/private-xvfb.sh"
binary="" sample="" shots=""
while [[ $# -gt 0 ]]; do
    case "$1" in
    --binary) binary=$2; shift 2 ;;
    --sample) sample=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
for tool in Xvfb xdotool xmodmap xwininfo import /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 2; }
done

source "$here/find_session.sh"

start_private_xvfb 160 1024 768 "$work/xvfb.log" || exit 2
mkdir "$work/app"
cp "$binary" "$work/app/pallaview"
cp "$sample" "$work/app/help.txt"
start_program

gone() { # gone NAME: waits until the program shows no window of that name
    local i
    for ((i = 0; i < 50; i++)); do
        xdotool search --all --onlyvisible --pid "$app_pid" --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}
# Types text as key presses. xdotool's own typing of a character the keyboard lacks remaps one spare
# key code for each character, and a program that reads a press after the next remapping sees the
# wrong character; so each character first gets a key code of its own, then the keys are pressed.
type_keys() {
    local text=$1 codes keys=() ch i=0
    mapfile -t codes < <(xmodmap -pke | awk 'NF == 3 && $1 == "keycode" && $2 >= 200 {print $2}')
    declare -A mapped=()
    for ((n = 0; n < ${#text}; n++)); do
        ch=${text:n:1}
        local keysym
        keysym=$(printf 'U%04X' "'$ch")
        if [[ -z "${mapped[$keysym]:-}" ]]; then
            xmodmap -e "keycode ${codes[i]} = $keysym" || fail "no key code for $ch"
            mapped[$keysym]=1
            i=$((i + 1))
        fi
        keys+=("$keysym")
    done
    sleep 0.5 # the program takes the new key map before the first press
    xdotool key --delay 120 "${keys[@]}"
}

viewer=$(window_named TENKO) || fail "the viewer did not open"
sleep 0.5
cp "$work/app/help.txt" "$work/before.txt"
open_first_topic "$viewer"

xdotool key F3
find=$(window_named 検索) || fail "F3 opened no find window"
for ((i = 0; i < 100; i++)); do # the keys go where the X focus is: wait until it is the find window
    [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$find" ]] && break
    sleep 0.1
done
[[ "$(xdotool getwindowfocus 2>/dev/null)" == "$find" ]] || fail "the find window did not get the keys"
type_keys "スクロールバー"
sleep 0.5
xdotool key Return
# Enter waits for the search under way; on a loaded machine the first search may take a while.
if ! until_selected "$viewer" 200 300; then
    [[ -n "$shots" ]] && import -window root "$shots/find-failed.png"
    fail "Enter showed no selected hit in the viewer"
fi
[[ -n "$shots" ]] && import -window root "$shots/find-window.png"
cmp -s "$work/before.txt" "$work/app/help.txt" || fail "help.txt changed by a search"

xdotool key Escape
gone 検索 || fail "Esc left the find window open"
window_named TENKO >/dev/null || fail "Esc in the find window closed the viewer"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended with the find window"
cmp -s "$work/before.txt" "$work/app/help.txt" || fail "help.txt changed after the find window closed"
[[ "$find" != "$viewer" ]] || fail "the find window was the viewer"

geometry() { # geometry WINDOW: "x y width height" of the window on the screen
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
overlap() { # overlap "x y w h" "x y w h": true when the rectangles share a pixel
    read -r ax ay aw ah <<<"$1"
    read -r bx by bw bh <<<"$2"
    ((ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah))
}

# Both windows after a drag of the viewer by its background.
xdotool windowfocus --sync "$viewer"
xdotool key F3
find=$(window_named 検索) || fail "F3 did not open the find window again"
sleep 0.5
xdotool type --delay 120 txt
sleep 1
xdotool key Return
sleep 1
xdotool key F3
sleep 1
[[ -n "$shots" ]] && import -window root "$shots/find-marked.png"
read -r vx vy vw vh <<<"$(geometry "$viewer")"
read -r fx fy _ _ <<<"$(geometry "$find")"
overlap "$(geometry "$viewer")" "$(geometry "$find")" && fail "the find window covers the viewer"
xdotool mousemove $((vx + 12)) $((vy + 160)) mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((vx + 12 + step * 8)) $((vy + 160 + step * 6))
    sleep 0.05
done
xdotool mouseup 1
sleep 1
read -r nx ny _ _ <<<"$(geometry "$viewer")"
((nx != vx || ny != vy)) || fail "the viewer did not move when dragged"
read -r gx gy _ _ <<<"$(geometry "$find")"
echo "viewer $vx,$vy -> $nx,$ny; find $fx,$fy -> $gx,$gy"
((gx - nx == fx - vx && gy - ny == fy - vy)) || fail "the find window did not keep its place beside the viewer"
overlap "$(geometry "$viewer")" "$(geometry "$find")" && fail "the find window covers the viewer after the drag"
[[ -n "$shots" ]] && import -window root "$shots/find-after-drag.png"
cmp -s "$work/before.txt" "$work/app/help.txt" || fail "help.txt changed while finding"
end_program

# A 6 MB file with LF line ends: one line, the title, and "line" every hundred bytes.
/usr/bin/python3 - "$work/app/help.txt" <<'PY'
import sys
head = "●大きな手引き\n".encode("cp932")
row = "ヘルプの使い方 line of the topic text, with words, and more words to fill it up.\n".encode("cp932")
with open(sys.argv[1], "wb") as out:
    out.write(head)
    out.write(row * ((6 << 20) // len(row)))
PY
size=$(stat -c %s "$work/app/help.txt")
start_program
viewer=$(window_named TENKO) || fail "the viewer did not open the 6 MB file"
sleep 2
xdotool windowfocus --sync "$viewer"
xdotool key F3
find=$(window_named 検索) || fail "F3 opened no find window on the 6 MB file"
sleep 1
rss() { awk '/^VmRSS:/ {print $2 * 1024}' "/proc/$app_pid/status"; }
before=$(rss)
peak=$before
xdotool type --delay 40 line
for ((i = 0; i < 100; i++)); do
    now=$(rss)
    ((now > peak)) && peak=$now
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null || fail "the program ended while searching the 6 MB file"
growth=$((peak - before))
echo "6 MB LF file ($size bytes): the search grew the program by $((growth / 1048576)) MB, $((growth * 100 / size))% of the file"
((growth < 2 * size)) || fail "the search of the 6 MB file took $growth bytes, more than twice the file"
xdotool key Return
sleep 2
window_named 検索 >/dev/null || fail "the find window is gone after going to a hit in the long line"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended going to a hit in the long line"
end_program

# A hit further down than the scroll bar counts (32767 lines): a topic of 40,000 short lines, the
# word on the 39,000th. Enter must bring it into the viewer's text, selected.
/usr/bin/python3 - "$work/app/help.txt" <<'PY'
import sys
with open(sys.argv[1], "wb") as out:
    out.write("●長い手引き\r\n■長い話題\r\n".encode("cp932"))
    for line in range(1, 40001):
        out.write(f"line {line}{' needle' if line == 39000 else ''}\r\n".encode("ascii"))
PY
start_program
viewer=$(window_named TENKO) || fail "the viewer did not open the 40,000-line topic"
sleep 1
open_first_topic "$viewer"
xdotool key F3
window_named 検索 >/dev/null || fail "F3 opened no find window on the 40,000-line topic"
sleep 1
xdotool type --delay 80 needle
sleep 1
xdotool key Return
selected=0
until_selected "$viewer" 100 100 && selected=1
[[ -n "$shots" ]] && import -window root "$shots/find-past-32767.png"
((selected)) || fail "the hit on line 39,000 is not selected in view"
echo "find e2e: passed"
