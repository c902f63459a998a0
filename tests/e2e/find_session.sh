# What the find window's end-to-end scripts share, sourced after tools/private-xvfb.sh with $here
# set to this folder: a work folder whose reader's settings (the zoom) are the run's own, never the
# user's; a cleanup that ends the program and the private X server; ways to wait for the program's
# windows and to read what the viewer's topic text shows of a hit. The program's process is $app_pid.

work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config"
app_pid=""
cleanup() {
    [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# start_program: runs $work/app/pallaview in its folder.
start_program() {
    (cd "$work/app" && exec ./pallaview >"$work/app.log" 2>&1) &
    app_pid=$!
}

# end_program: ends the program and waits for it.
end_program() {
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
}

# window_named NAME [TENTHS]: waits (10 s unless told) for the program's visible window of that name.
window_named() {
    local i id
    for ((i = 0; i < ${2:-100}; i++)); do
        id=$(xdotool search --all --onlyvisible --pid "$app_pid" --name "^$1\$" 2>/dev/null | head -1)
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# hit_view WINDOW: "selected top" of the viewer's topic text (see find_view.py).
hit_view() {
    import -window "$1" -depth 8 "ppm:$work/view.ppm" 2>/dev/null || fail "no screenshot"
    /usr/bin/python3 "$here/find_view.py" "$work/view.ppm" | sed 's/^[a-z]*=//' | paste -sd' '
}

# selected_in WINDOW: the selection-blue pixels in the viewer's topic text.
selected_in() {
    local selected top
    read -r selected top <<<"$(hit_view "$1")"
    echo "$selected"
}

# until_selected WINDOW PIXELS TENTHS: waits until the viewer's topic text shows more than PIXELS
# of selection blue; false when it did not within TENTHS tenths of a second.
until_selected() {
    local i
    for ((i = 0; i < $3; i++)); do
        [[ "$(selected_in "$1")" -gt $2 ]] && return 0
        sleep 0.1
    done
    [[ "$(selected_in "$1")" -gt $2 ]]
}

# open_first_topic VIEWER: Enter on the contents, then waits until the topic text shows nothing
# selected (the list's blue row gone), so that only a hit's selection counts afterwards.
open_first_topic() {
    local i
    xdotool windowfocus --sync "$1"
    xdotool key Return
    for ((i = 0; i < 100; i++)); do
        [[ "$(selected_in "$1")" -eq 0 ]] && return 0
        sleep 0.1
    done
    fail "a selection in the first topic before any search"
}
