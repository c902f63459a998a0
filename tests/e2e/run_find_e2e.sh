#!/usr/bin/env bash
# The find window end to end: the real program in its own Xvfb, driven by xdotool alone. F3 on the
# viewer opens the find window, a Japanese query is typed into its field as key events, Enter goes
# to the first hit, and the viewer's picture must then show a selected hit. Esc closes the find window only,
# and help.txt is byte for byte what it was.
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

work=$(mktemp -d)
app_pid=""
cleanup() {
    [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

start_private_xvfb 160 1024 768 "$work/xvfb.log" || exit 2
mkdir "$work/app"
cp "$binary" "$work/app/pallaview"
cp "$sample" "$work/app/help.txt"
(cd "$work/app" && exec ./pallaview >"$work/app.log" 2>&1) &
app_pid=$!

window_named() { # window_named NAME: waits for the program's visible window of that name
    local i id
    for ((i = 0; i < 100; i++)); do
        id=$(xdotool search --all --onlyvisible --pid "$app_pid" --name "^$1\$" 2>/dev/null | head -1)
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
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
selected_in() { # selected_in WINDOW: selection-blue pixels in the viewer's topic text
    import -window "$1" -depth 8 "ppm:$work/view.ppm" 2>/dev/null || fail "no screenshot"
    /usr/bin/python3 "$here/find_view.py" "$work/view.ppm" | sed 's/selected=//'
}

viewer=$(window_named TENKO) || fail "the viewer did not open"
sleep 0.5
cp "$work/app/help.txt" "$work/before.txt"
xdotool windowfocus --sync "$viewer"
xdotool key Return # the first topic: a text with nothing selected, the list's blue row gone
for ((i = 0; i < 50; i++)); do
    [[ "$(selected_in "$viewer")" -eq 0 ]] && break
    sleep 0.1
done
[[ "$(selected_in "$viewer")" -eq 0 ]] || fail "a selection before any search"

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
for ((i = 0; i < 300; i++)); do
    [[ "$(selected_in "$viewer")" -gt 200 ]] && break
    sleep 0.1
done
if [[ "$(selected_in "$viewer")" -le 200 ]]; then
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
echo "find e2e: passed"
