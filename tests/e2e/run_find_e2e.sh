#!/usr/bin/env bash
# The find window end to end: the real program in its own Xvfb, driven by xdotool alone. F3 on the
# viewer opens the find window, a Japanese query is typed into its field as key events (xdotool
# maps each character to a spare key code for the moment of its press), Enter goes to the first
# hit, and the viewer's picture must then show a selected hit. Esc closes the find window only,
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
for tool in Xvfb xdotool xwininfo import /usr/bin/python3; do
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
xdotool type --delay 120 "スクロールバー"
sleep 0.5
xdotool key Return
for ((i = 0; i < 50; i++)); do
    [[ "$(selected_in "$viewer")" -gt 200 ]] && break
    sleep 0.1
done
[[ "$(selected_in "$viewer")" -gt 200 ]] || fail "Enter showed no selected hit in the viewer"
[[ -n "$shots" ]] && import -window root "$shots/find-window.png"
cmp -s "$work/before.txt" "$work/app/help.txt" || fail "help.txt changed by a search"

xdotool key Escape
gone 検索 || fail "Esc left the find window open"
window_named TENKO >/dev/null || fail "Esc in the find window closed the viewer"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended with the find window"
cmp -s "$work/before.txt" "$work/app/help.txt" || fail "help.txt changed after the find window closed"
[[ "$find" != "$viewer" ]] || fail "the find window was the viewer"
echo "find e2e: passed"
