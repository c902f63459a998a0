#!/usr/bin/env bash
# End-to-end cases: the real pallaview binary in a real X server (Xvfb), with or without a window
# manager (openbox), driven only by xdotool input events and judged by what xwininfo, xprop and
# screenshots show and by the bytes of help.txt. Each case runs in its own temporary folder that
# holds a copy of the binary and its own help.txt.
#
#   run_e2e.sh --binary PATH --sample HELP.TXT --wm none|openbox [--display N] [--case REGEX] [--author PATH]
#   run_e2e.sh --wine FOLDER ...  the unpacked Windows .zip under Wine (WINEPREFIX set by the caller)
#
# Prints one line per case and "N passed, N failed"; exits non-zero when a case failed.
set -uo pipefail

binary="" package="" sample="" wm="none" display_base="" case_filter="" author=""
while [[ $# -gt 0 ]]; do
    case "$1" in
        --binary) binary=$2; shift 2 ;;
        --wine) package=$2; shift 2 ;;
        --sample) sample=$2; shift 2 ;;
        --wm) wm=$2; shift 2 ;;
        --display) display_base=$2; shift 2 ;;
        --case) case_filter=$2; shift 2 ;;
        --author) author=$(realpath "$2"); shift 2 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
[[ (-x "$binary" || -f "$package/pallaview.exe") && -f "$sample" ]] || { echo "need --binary or --wine, and --sample" >&2; exit 2; }
[[ "$wm" == none || "$wm" == openbox ]] || { echo "--wm is none or openbox" >&2; exit 2; }
for tool in Xvfb xdotool xwininfo xprop xdpyinfo import /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool (tools/install-deps.sh installs it)" >&2; exit 2; }
done
[[ "$wm" == none ]] || command -v openbox >/dev/null || { echo "missing tool: openbox" >&2; exit 2; }

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tools/private-xvfb.sh"
[[ -n "$package" ]] && package=$(realpath "$package") || binary=$(realpath "$binary")
sample=$(realpath "$sample")
judge() { /usr/bin/python3 "$here/helpfile_bytes.py" "$@"; }

readonly SCREEN_W=1280 SCREEN_H=1024 TWIPS=15
readonly VIEWER_SIZE="432 337" ABOUT_SIZE="242 270"
readonly POLL_LIMIT=150 # polls of 0.1 s: a generous bound for a loaded machine, never a measurement

work=$(mktemp -d "${TMPDIR:-/tmp}/pallaview-e2e.XXXXXX")
# The reader's settings (the zoom) of a folder of the run's own, never the user's.
export XDG_CONFIG_HOME="$work/config"
wm_pid=""
cleanup() {
    local pid
    for pid in $(cat "$work"/cases/*/pids 2>/dev/null); do kill -KILL "$pid" 2>/dev/null; done
    if [[ -n "$wm_pid" ]]; then kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; fi
    stop_private_xvfb
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---- the X server and the window manager ----

start_server() {
    start_private_xvfb "${display_base:-$([[ "$wm" == none ]] && echo 91 || echo 95)}" "$SCREEN_W" "$SCREEN_H" \
        "$work/xvfb.log" || exit 2
}

start_window_manager() {
    [[ "$wm" == openbox ]] || return 0
    mkdir -p "$work/config"
    XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    local i
    for ((i = 0; i < POLL_LIMIT; i++)); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "openbox did not start: $(cat "$work/openbox.log")" >&2
    exit 2
}

# ---- one case ----

case_dir="" app_dir="" app_pid=""

fail() { echo "$*" >>"$case_dir/failures"; exit 1; }

new_case() { # new_case NAME: a folder holding a copy of the program; help.txt is up to the case
    case_dir="$work/cases/$1"
    app_dir="$case_dir/app"
    mkdir -p "$app_dir"
    if [[ -n "$package" ]]; then
        cp -r "$package/." "$app_dir"
        rm "$app_dir/help.txt"
    else
        cp "$binary" "$app_dir/pallaview"
    fi
    : >"$case_dir/pids"
}

launch() {
    # The case wrote help.txt a moment ago; a reader's file was saved a while before the viewer
    # starts, and a file written a moment ago is left to its writer by the viewer's save.
    [[ -f $app_dir/help.txt ]] && touch -d '1 hour ago' "$app_dir/help.txt"
    if [[ -n "$package" ]]; then
        wine "$app_dir/pallaview.exe" >>"$case_dir/program.log" 2>&1 &
        app_pid=$!
        echo "$app_pid" >>"$case_dir/pids"
        return
    fi
    # A script's background job starts with interrupt ignored, which the viewer would keep; started
    # from a terminal it has it at its default, as here.
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY="" \
        env --default-signal=INT "$app_dir/pallaview" >>"$case_dir/program.log" 2>&1 &
    app_pid=$!
    echo "$app_pid" >>"$case_dir/pids"
}

alive() { # a child that has ended stays a zombie until waited for
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
    [[ -n "$state" && "$state" != Z ]]
}

# Waits for the program to end; fails unless it exits with status 0 (or the other status given).
expect_exit() {
    local i status
    for ((i = 0; i < POLL_LIMIT; i++)); do
        alive "$app_pid" || break
        sleep 0.1
    done
    alive "$app_pid" && fail "the program is still running after $1"
    wait "$app_pid"; status=$?
    [[ $status -eq 0 || $status -eq ${2:-0} ]] || fail "the program exited with status $status after $1"
}

windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null; }

size_of() { xwininfo -id "$1" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}'; }
place_of() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}'; }

# Waits until the program shows exactly COUNT windows; prints the one of the size asked for.
wait_windows() { # wait_windows COUNT "W H"
    local i ids id
    for ((i = 0; i < POLL_LIMIT; i++)); do
        ids=$(windows)
        if [[ $(printf '%s' "$ids" | grep -c .) -eq $1 ]]; then
            for id in $ids; do
                [[ "$(size_of "$id")" == "$2" ]] && { echo "$id"; return 0; }
            done
        fi
        alive "$app_pid" || break
        sleep 0.1
    done
    echo "$(printf '%s' "$ids" | grep -c .) windows: $(for id in $ids; do echo -n "[$(size_of "$id")] "; done)" >&2
    return 1
}

viewer_window() { # waits for the viewer alone and until it is painted
    if ! viewer=$(wait_windows 1 "$VIEWER_SIZE" 2>"$case_dir/why"); then
        alive "$app_pid" || { wait "$app_pid"; fail "the program ended at start with status $?"; }
        fail "expected one viewer window of 432 x 337: $(cat "$case_dir/why")"
    fi
    wait_painted "$viewer"
    # Windows gives the foreground to a program the user starts; Wine, started from this script
    # with no desktop shell, does not, so the user's click on the new window stands in for it.
    if [[ -n "$package" ]]; then
        give_focus "$viewer"
        wait_painted "$viewer"
    fi
}

shot() { import -window "$1" -depth 8 "ppm:$2" 2>/dev/null; }

# A window counts as painted once two screenshots in a row agree and are not one flat colour (the
# root is black, -br, so a window not yet drawn reads as flat).
wait_painted() {
    local i previous="$case_dir/paint-a.ppm" current="$case_dir/paint-b.ppm"
    for ((i = 0; i < POLL_LIMIT; i++)); do
        if shot "$1" "$current" && [[ -f "$previous" ]] && judge same-picture "$previous" "$current" \
            && judge pixels "$current" | grep -q 'flat=0'; then
            cp "$current" "$case_dir/painted.ppm"
            rm -f "$previous" "$current"
            return 0
        fi
        [[ -f "$current" ]] && mv "$current" "$previous"
        sleep 0.1
    done
    fail "window $1 was never painted"
}

# Waits until the window's picture differs from REFERENCE, then until it is still again.
wait_picture_change() { # wait_picture_change WINDOW REFERENCE WHAT
    local i
    for ((i = 0; i < POLL_LIMIT; i++)); do
        shot "$1" "$case_dir/now.ppm" && ! judge same-picture "$2" "$case_dir/now.ppm" && break
        sleep 0.1
    done
    ((i < POLL_LIMIT)) || fail "the window did not change after $3"
    wait_painted "$1"
}

# Without a window manager the viewer gives itself the focus; openbox gives it to a new window.
wait_focus() {
    local i
    for ((i = 0; i < POLL_LIMIT; i++)); do
        [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]] && return 0
        sleep 0.1
    done
    fail "window $1 never got the keyboard focus"
}

give_focus() { # the user's click on a window, without the click's own effect
    if [[ "$wm" == openbox ]]; then xdotool windowactivate --sync "$1"; else xdotool windowfocus --sync "$1"; fi
    wait_focus "$1"
}

keys() { xdotool key --delay 80 "$@"; } # releases apart, as a person types

click_at() { # click_at WINDOW X Y BUTTON: window pixels
    local x y
    read -r x y < <(place_of "$1")
    xdotool mousemove --sync $((x + $2)) $((y + $3))
    xdotool click "$4"
}

# Drags from window pixel (X, Y) by (DX, DY) in small steps, as a hand does, and lets go once the
# window has followed (a window manager's move starts only when its grab is in place; a pointer
# that has already arrived is nudged so that the move sees it).
drag() { # drag WINDOW X Y DX DY
    local x y i steps=8 now
    read -r x y < <(place_of "$1")
    local to_x=$((x + $2 + $4)) to_y=$((y + $3 + $5))
    xdotool mousemove --sync $((x + $2)) $((y + $3))
    xdotool mousedown 1
    # A person presses, then moves: a window manager that starts the move only once the program
    # has handled the press would otherwise miss the first step of a busy machine.
    sleep 0.3
    for ((i = 1; i <= steps; i++)); do
        xdotool mousemove --sync $((x + $2 + $4 * i / steps)) $((y + $3 + $5 * i / steps))
        sleep 0.05
    done
    for ((i = 0; i < POLL_LIMIT; i++)); do
        now=$(place_of "$1")
        [[ "$now" == "$((x + $4)) $((y + $5))" ]] && break
        if ((i % 5 == 4)); then
            xdotool mousemove --sync $((to_x + 1)) $((to_y + 1))
            xdotool mousemove --sync "$to_x" "$to_y"
        fi
        sleep 0.1
    done
    xdotool mouseup 1
}

expect_place() { # expect_place WINDOW X Y
    local i now
    for ((i = 0; i < POLL_LIMIT; i++)); do
        now=$(place_of "$1")
        [[ "$now" == "$2 $3" ]] && return 0
        sleep 0.1
    done
    fail "window at ($now), expected ($2 $3)"
}

# The twips a save must write for the window where it stands now.
twips_of() { local x y; read -r x y < <(place_of "$1"); echo $((x * TWIPS)) $((y * TWIPS)); }

expect_saved() { # expect_saved BEFORE AFTER LEFT TOP
    judge expect-save "$1" "$2" "$3" "$4" >"$case_dir/why" || fail "$(cat "$case_dir/why")"
}

expect_unchanged() { # expect_unchanged BEFORE AFTER
    cmp -s "$1" "$2" || fail "help.txt changed although nothing may be written"
}

expect_listing() { # expect_listing DIR NAMES...: nothing else created there beside the program (no temporary left over)
    local dir=$1; shift
    local got want
    got=$(cd "$dir" && ls -A | grep -vxF -f <(program_files) | sort | tr '\n' ' ')
    want=$(printf '%s\n' "$@" | grep . | sort | tr '\n' ' ')
    [[ "$got" == "$want" ]] || fail "$dir holds [$got], expected [$want]"
}

program_files() { # the program's own files in its folder
    if [[ -n "$package" ]]; then ls -A "$package" | grep -vx help.txt; else echo pallaview; fi
}

pixels_of() { # prints the picture's counts as shell assignments
    shot "$1" "$case_dir/look.ppm" || fail "no screenshot of $1"
    judge pixels "$case_dir/look.ppm"
}

has_state() { xprop -id "$1" _NET_WM_STATE | grep -q "$2"; }

# The bundled sample with its position lines at LEFT, TOP twips (numbers that are not whole
# pixels, so that a save shows it wrote where the window really is, not what it read).
sample_at() { judge with-position "$sample" "$1" "$2" "$3"; }

# The bundled sample with position lines that are not whole pixels, a copy of it in before.txt,
# and the viewer started on it and painted.
open_sample_viewer() {
    sample_at "$app_dir/help.txt" 1507 1193
    cp "$app_dir/help.txt" "$case_dir/before.txt"
    launch
    viewer_window
}

# Enter on the painted contents; waits until the topic is drawn (painted.ppm then shows it).
enter_topic() {
    cp "$case_dir/painted.ppm" "$case_dir/contents.ppm"
    keys Return
    wait_picture_change "$viewer" "$case_dir/contents.ppm" "Enter on the list"
}

# F1 on the viewer; sets about to the About window once it is there (242 x 270 beside the viewer).
open_about() {
    keys F1
    about=$(wait_windows 2 "$ABOUT_SIZE" 2>"$case_dir/why") \
        || fail "F1 did not open a 242 x 270 About window: $(cat "$case_dir/why")"
}

# Two busy processes, one per core of a small machine, until the case ends.
start_cpu_load() {
    local i
    for i in 1 2; do
        bash -c 'while :; do :; done' &
        echo $! >>"$case_dir/pids"
    done
}

file_version() { stat -c '%i %z' "$1"; } # a save replaces the file: a new inode and change time

# Holds KEY down for TENTHS of a second as a person does, the X server repeating it meanwhile;
# fails when help.txt is written during the hold.
hold_key() { # hold_key KEY TENTHS
    local before i
    before=$(file_version "$app_dir/help.txt")
    xdotool keydown "$1"
    for ((i = 0; i < $2; i++)); do
        sleep 0.1
        [[ "$(file_version "$app_dir/help.txt")" == "$before" ]] || { xdotool keyup "$1"; fail "help.txt was written while $1 was held"; }
    done
    xdotool keyup "$1"
}

# Waits until help.txt has been saved once after VERSION, then makes sure no second save follows.
expect_one_save() { # expect_one_save VERSION WHAT
    local i saved
    for ((i = 0; i < POLL_LIMIT; i++)); do
        saved=$(file_version "$app_dir/help.txt")
        [[ "$saved" != "$1" ]] && break
        sleep 0.1
    done
    ((i < POLL_LIMIT)) || fail "help.txt was not saved after $2"
    sleep 1
    [[ "$(file_version "$app_dir/help.txt")" == "$saved" ]] || fail "help.txt was saved more than once after $2"
}

shows_list() { [[ "$(pixels_of "$viewer")" != *list_blue=0\ * ]]; }

# ---- the cases ----

case_start_on_sample() {
    cp "$sample" "$app_dir/help.txt"
    launch
    viewer_window
    local left top
    read -r left top < <(judge position "$sample")
    expect_place "$viewer" $((left / TWIPS)) $((top / TWIPS))
    has_state "$viewer" _NET_WM_STATE_ABOVE || fail "viewer is not marked to stay on top"
    xprop -id "$viewer" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_UTILITY \
        || has_state "$viewer" _NET_WM_STATE_SKIP_TASKBAR || fail "viewer would show in the taskbar"
    if [[ "$wm" == openbox ]]; then
        xprop -id "$viewer" _NET_FRAME_EXTENTS | grep -q '= 0, 0, 0, 0' || fail "openbox draws a frame: $(xprop -id "$viewer" _NET_FRAME_EXTENTS)"
        # Another program's ordinary window, opened later and active, stays below the viewer.
        xev -geometry 700x600+50+50 >/dev/null 2>&1 &
        local other=$!
        echo "$other" >>"$case_dir/pids"
        local other_window="" i
        for ((i = 0; i < POLL_LIMIT; i++)); do
            other_window=$(xdotool search --onlyvisible --name "^Event Tester$" 2>/dev/null | head -1)
            [[ -n "$other_window" ]] && break
            sleep 0.1
        done
        [[ -n "$other_window" ]] || fail "xev did not open its window"
        local stacking
        stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ',' \
            | awk -v v="$(printf '0x%x' "$viewer")" -v o="$(printf '0x%x' "$other_window")" \
                '{for (i = 1; i <= NF; i++) {if ($i == v) pv = i; if ($i == o) po = i}} END {print (pv > po) ? "above" : "below"}')
        kill "$other"; wait "$other" 2>/dev/null
        [[ "$stacking" == above ]] || fail "viewer is below another program's newer window"
        give_focus "$viewer"
    else
        [[ "$(xwininfo -tree -id "$viewer" | awk '/Parent window id/ {print $4}')" == "$(xwininfo -root | awk '/Window id/ {print $4}')" ]] \
            || fail "viewer is not a top-level window of the screen"
    fi
    local look
    look=$(pixels_of "$viewer")
    [[ "$(sed 's/.*list_blue=\([0-9]*\).*/\1/' <<<"$look")" -gt 500 ]] || fail "no selected entry drawn in the list ($look)"
    wait_focus "$viewer"
    keys Escape
    expect_exit "Esc"
    expect_saved "$sample" "$app_dir/help.txt" "$left" "$top"
}

case_navigate_and_return() {
    open_sample_viewer
    wait_focus "$viewer"
    enter_topic
    [[ "$(pixels_of "$viewer")" == *list_blue=0* ]] || fail "the list is still drawn after Enter"
    cp "$case_dir/painted.ppm" "$case_dir/topic.ppm"
    keys Down Down Down
    wait_picture_change "$viewer" "$case_dir/topic.ppm" "Down x3 in a topic"
    local inode left top i
    inode=$(stat -c %i "$app_dir/help.txt")
    read -r left top < <(twips_of "$viewer")
    keys Return
    for ((i = 0; i < POLL_LIMIT; i++)); do
        [[ "$(stat -c %i "$app_dir/help.txt")" != "$inode" ]] && break
        sleep 0.1
    done
    ((i < POLL_LIMIT)) || fail "returning to the contents did not save help.txt"
    expect_saved "$case_dir/before.txt" "$app_dir/help.txt" "$left" "$top"
    keys Escape
    expect_exit "Esc"
    expect_saved "$case_dir/before.txt" "$app_dir/help.txt" "$left" "$top"
    expect_listing "$app_dir" help.txt
}

case_drag_moves_and_reopens() {
    cp "$sample" "$app_dir/help.txt"
    launch
    viewer_window
    local x y
    read -r x y < <(place_of "$viewer")
    drag "$viewer" 8 8 137 91
    expect_place "$viewer" $((x + 137)) $((y + 91))
    give_focus "$viewer"
    keys Escape
    expect_exit "Esc after a drag"
    expect_saved "$sample" "$app_dir/help.txt" $(((x + 137) * TWIPS)) $(((y + 91) * TWIPS))
    cp "$app_dir/help.txt" "$case_dir/moved.txt"
    launch
    viewer_window
    expect_place "$viewer" $((x + 137)) $((y + 91))
    wait_focus "$viewer"
    keys Escape
    expect_exit "Esc on the second start"
    expect_unchanged "$case_dir/moved.txt" "$app_dir/help.txt"
}

# A right release on the background closes the viewer, saving; on the list it opens the topic.
case_right_release() { # NAME X Y CLOSES
    open_sample_viewer
    local left top
    read -r left top < <(twips_of "$viewer")
    cp "$case_dir/painted.ppm" "$case_dir/contents.ppm"
    click_at "$viewer" "$2" "$3" 3
    if [[ "$4" == closes ]]; then
        expect_exit "a right click at ($2, $3)"
    else
        wait_picture_change "$viewer" "$case_dir/contents.ppm" "a right click on the list"
        [[ "$(pixels_of "$viewer")" == *list_blue=0* ]] || fail "the list is still drawn: no topic opened"
        alive "$app_pid" || fail "the program ended after a right click on the list"
        [[ "$(windows | grep -c .)" -eq 1 ]] || fail "the viewer closed after a right click on the list"
        cmp -s "$case_dir/before.txt" "$app_dir/help.txt" || fail "opening a topic wrote help.txt"
        give_focus "$viewer"
        keys Escape
        expect_exit "Esc"
    fi
    expect_saved "$case_dir/before.txt" "$app_dir/help.txt" "$left" "$top"
}

case_about_outlives_viewer() {
    open_sample_viewer
    wait_focus "$viewer"
    local left top about
    read -r left top < <(twips_of "$viewer")
    open_about
    expect_place "$about" $(((SCREEN_W - 242) / 2)) $(((SCREEN_H - 270) / 2))
    has_state "$about" _NET_WM_STATE_ABOVE || fail "About window is not marked to stay on top"
    [[ "$(xwininfo -tree -id "$about" | awk '/Parent window id/ {print $4}')" != "$(printf '0x%x' "$viewer")" ]] \
        || fail "About window is a child of the viewer"
    give_focus "$viewer"
    keys Escape
    wait_windows 1 "$ABOUT_SIZE" >/dev/null 2>"$case_dir/why" || fail "Esc did not leave the About window alone: $(cat "$case_dir/why")"
    alive "$app_pid" || fail "the program ended while the About window was open"
    expect_saved "$case_dir/before.txt" "$app_dir/help.txt" "$left" "$top"
    give_focus "$about"
    keys space
    expect_exit "a key on the About window"
    expect_saved "$case_dir/before.txt" "$app_dir/help.txt" "$left" "$top"
}

case_close_button_ends_all() { # NAME BUTTON
    open_sample_viewer
    wait_focus "$viewer"
    local left top
    read -r left top < <(twips_of "$viewer")
    open_about
    click_at "$viewer" $((368 + 21)) $((288 + 14)) "$2"
    expect_exit "a click on ×"
    expect_saved "$case_dir/before.txt" "$app_dir/help.txt" "$left" "$top"
}

case_missing_file_notice() { # NAME HOW
    launch
    viewer_window
    local look
    look=$(pixels_of "$viewer")
    [[ "$look" == *list_blue=0* ]] || fail "the list is drawn over the notice ($look)"
    [[ "$(sed 's/.*text_ink=\([0-9]*\).*/\1/' <<<"$look")" -gt 500 ]] || fail "no notice text in the text area ($look)"
    # The paper's torn edge crosses "previous" and gives it some 50 dark pixels of its own; black
    # text would add well over a hundred.
    [[ "$(sed 's/.*previous_ink=\([0-9]*\).*/\1/' <<<"$look")" -lt 70 ]] || fail "\"previous\" is not greyed ($look)"
    [[ "$(sed 's/.*contents_ink=\([0-9]*\).*/\1/' <<<"$look")" -lt 40 ]] || fail "\"contents\" is not greyed ($look)"
    case "$2" in
        background) click_at "$viewer" 420 8 3 ;;
        close-button) click_at "$viewer" $((368 + 21)) $((288 + 14)) 1 ;;
        sigterm) kill -TERM "$app_pid" ;;
    esac
    expect_exit "closing the notice by $2"
    expect_listing "$app_dir"
}

# Opens a topic of the started viewer, goes back to the contents (which saves) and closes it with
# Esc (which saves again).
visit_a_topic_and_close() {
    viewer_window
    wait_focus "$viewer"
    enter_topic
    cp "$case_dir/painted.ppm" "$case_dir/topic.ppm"
    keys Return # back to the contents, which would save
    wait_picture_change "$viewer" "$case_dir/topic.ppm" "Enter in a topic"
    keys Escape
    expect_exit "Esc"
}

case_read_only_untouched() {
    sample_at "$app_dir/help.txt" 1507 1193
    cp "$app_dir/help.txt" "$case_dir/before.txt"
    chmod 444 "$app_dir/help.txt"
    launch
    visit_a_topic_and_close
    expect_unchanged "$case_dir/before.txt" "$app_dir/help.txt"
    [[ "$(stat -c %a "$app_dir/help.txt")" == 444 ]] || fail "help.txt lost its read-only mode"
    expect_listing "$app_dir" help.txt
}

case_symlink_target_rewritten() {
    mkdir "$case_dir/documents"
    sample_at "$case_dir/documents/guide.txt" 1507 1193
    cp "$case_dir/documents/guide.txt" "$case_dir/before.txt"
    ln -s ../documents/guide.txt "$app_dir/help.txt"
    launch
    viewer_window
    wait_focus "$viewer"
    local left top
    read -r left top < <(twips_of "$viewer")
    keys Escape
    expect_exit "Esc"
    [[ -L "$app_dir/help.txt" && "$(readlink "$app_dir/help.txt")" == ../documents/guide.txt ]] \
        || fail "help.txt is no longer the same symbolic link"
    expect_saved "$case_dir/before.txt" "$case_dir/documents/guide.txt" "$left" "$top"
    expect_listing "$app_dir" help.txt
    expect_listing "$case_dir/documents" guide.txt
}

# Files without topics open on the whole text, where Esc is not bound: a right release closes.
# A file that is evidently in another encoding is shown but never written.
case_whole_text_file() { # NAME
    case "$1" in
        utf8_bom) judge utf8-bom "$app_dir/help.txt" ;;
        utf8_lf) judge utf8-lf "$app_dir/help.txt" ;;
        utf16) judge utf16 "$app_dir/help.txt" ;;
        empty) : >"$app_dir/help.txt" ;;
    esac
    cp "$app_dir/help.txt" "$case_dir/before.txt"
    launch
    viewer_window
    local left top
    read -r left top < <(twips_of "$viewer")
    click_at "$viewer" 420 8 3
    expect_exit "a right click on the background"
    expect_listing "$app_dir" help.txt
    if [[ "$1" != empty ]]; then
        expect_unchanged "$case_dir/before.txt" "$app_dir/help.txt"
        if [[ "$1" == utf8_lf ]]; then
            expect_converts "$app_dir/help.txt"
        fi
        return 0
    fi
    expect_saved "$case_dir/before.txt" "$app_dir/help.txt" "$left" "$top"
    local want
    want=$(printf '\r\n\x81\x9e4-%s\r\n\x81\x9e5-%s\r\n' "$( ((left >= 0)) && echo " $left" || echo "$left")" \
        "$( ((top >= 0)) && echo " $top" || echo "$top")" | od -An -tx1 | tr -d ' \n')
    [[ "$(od -An -tx1 "$app_dir/help.txt" | tr -d ' \n')" == "$want" ]] || fail "an empty help.txt did not become CR LF and the two position lines"
}

# A UTF-8 draft the viewer left alone converts as it was written: iconv takes it, and so does the
# author's companion where the suite was given it.
expect_converts() { # expect_converts FILE
    iconv -f UTF-8 -t CP932 "$1" >"$case_dir/iconv.txt" 2>"$case_dir/why" || fail "iconv cannot convert it: $(cat "$case_dir/why")"
    [[ -n "$author" ]] || return 0
    "$author" convert --from utf-8 "$1" -o "$case_dir/converted.txt" 2>"$case_dir/why" \
        || fail "pallaview-author convert failed: $(cat "$case_dir/why")"
    "$author" check "$case_dir/converted.txt" >"$case_dir/why" 2>&1 || fail "the converted file does not check clean: $(cat "$case_dir/why")"
}

# Other programs' hidden copies beside help.txt, however old and however alike our own names, are
# never removed by a save.
case_lookalike_files_survive() {
    local name names=(.help.txt.backup .help.txt.250101 .help.txt.Ab3xYz)
    for name in "${names[@]}"; do
        echo "$name of another program" >"$app_dir/$name"
        touch -d '10 minutes ago' "$app_dir/$name"
    done
    open_sample_viewer
    wait_focus "$viewer"
    local left top
    read -r left top < <(twips_of "$viewer")
    keys Escape
    expect_exit "Esc"
    expect_saved "$case_dir/before.txt" "$app_dir/help.txt" "$left" "$top"
    for name in "${names[@]}"; do
        [[ "$(cat "$app_dir/$name" 2>/dev/null)" == "$name of another program" ]] || fail "$name did not survive closing the viewer"
    done
    expect_listing "$app_dir" help.txt "${names[@]}"
}

# Started as "nohup pallaview &" starts it: hang-up and interrupt ignored. They stay ignored, so
# the viewer outlives its terminal; a termination request still closes it with a save.
case_ignored_signals_stay_ignored() {
    sample_at "$app_dir/help.txt" 1507 1193
    cp "$app_dir/help.txt" "$case_dir/before.txt"
    (
        trap '' HUP INT
        XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY="" exec "$app_dir/pallaview" >>"$case_dir/program.log" 2>&1
    ) &
    app_pid=$!
    echo "$app_pid" >>"$case_dir/pids"
    viewer_window
    local ignored caught
    ignored=$((16#$(awk '/^SigIgn:/ {print $2}' "/proc/$app_pid/status")))
    caught=$((16#$(awk '/^SigCgt:/ {print $2}' "/proc/$app_pid/status")))
    ((ignored & 1 && ignored & 2)) || fail "SIGHUP or SIGINT is no longer ignored (SigIgn $ignored)"
    ((caught & (1 << 14))) || fail "SIGTERM is not caught (SigCgt $caught)"
    kill -HUP "$app_pid"
    kill -INT "$app_pid"
    sleep 1
    alive "$app_pid" || fail "the viewer ended on a signal that was ignored at its start"
    local left top
    read -r left top < <(twips_of "$viewer")
    kill -TERM "$app_pid"
    expect_exit "TERM"
    expect_saved "$case_dir/before.txt" "$app_dir/help.txt" "$left" "$top"
}

# One line of 4 MB without a blank: the window shows it within the poll limit, and after a click
# into the text Esc closes it and saves.
case_one_long_line() {
    judge one-line "$app_dir/help.txt" 4194304
    cp "$app_dir/help.txt" "$case_dir/before.txt"
    launch
    viewer_window
    local look left top
    look=$(pixels_of "$viewer")
    [[ "$(sed 's/.*text_ink=\([0-9]*\).*/\1/' <<<"$look")" -gt 500 ]] || fail "no text drawn ($look)"
    read -r left top < <(twips_of "$viewer")
    click_at "$viewer" 200 170 1
    keys Escape
    expect_exit "Esc after a click into the text"
    expect_saved "$case_dir/before.txt" "$app_dir/help.txt" "$left" "$top"
}

# The viewer killed at random moments while it opens topics and returns to the contents (each
# return saves) leaves help.txt whole, the old file or a complete save, and no temporary file.
case_killed_during_saves() {
    judge padded "$sample" "$case_dir/padded.txt" 20000000
    judge with-position "$case_dir/padded.txt" "$app_dir/help.txt" 1507 1193
    local round typist
    for ((round = 1; round <= 50; round++)); do
        cp "$app_dir/help.txt" "$case_dir/before.txt"
        launch
        viewer_window
        wait_focus "$viewer"
        xdotool key --delay 40 --repeat 60 Return >/dev/null 2>&1 &
        typist=$!
        sleep "0.$((RANDOM % 10))$((RANDOM % 10))"
        kill -KILL "$app_pid"
        wait "$app_pid" 2>/dev/null
        kill "$typist" 2>/dev/null
        wait "$typist" 2>/dev/null
        judge whole "$case_dir/before.txt" "$app_dir/help.txt" >"$case_dir/why" \
            || fail "kill $round: $(cat "$case_dir/why")"
        set_aside_whole_leftovers "$round"
        expect_listing "$app_dir" help.txt
    done
}

# A second user who may write help.txt through its access list, but is neither its owner nor in
# its group: a new file would be theirs and could lock the owner out of her own file, so neither
# the viewer's save nor the author's fix writes anything, and both say why.
case_second_user_saves_nothing() {
    local second=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chmod 755 "$work" "$work/cases" "$case_dir"
    chmod 777 "$app_dir"
    sample_at "$app_dir/help.txt" 1507 1193
    printf '\x81\x9c\x83\x77\x83\x8b\x83\x76\n\x81\xa1\x96\xda\x8e\x9f\n' >"$app_dir/lf.txt"
    local file
    for file in help.txt lf.txt; do
        chown 0:4242 "$app_dir/$file"
        chmod 660 "$app_dir/$file"
        setfacl -m u:65534:rw "$app_dir/$file" || fail "no access list on this file system"
        cp -p "$app_dir/$file" "$case_dir/before-$file"
    done
    mkdir -m 700 "$case_dir/runtime"
    chown 65534 "$case_dir/runtime"
    touch -d '1 hour ago' "$app_dir/help.txt"
    XDG_RUNTIME_DIR="$case_dir/runtime" QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY="" HOME="$case_dir/runtime" \
        "${second[@]}" env --default-signal=INT "$app_dir/pallaview" >>"$case_dir/program.log" 2>&1 &
    app_pid=$!
    echo "$app_pid" >>"$case_dir/pids"
    visit_a_topic_and_close
    grep -q "could not keep its owner and group" "$case_dir/program.log" || fail "the viewer did not say why"
    if [[ -n "$author" ]]; then
        "${second[@]}" "$author" fix "$app_dir/lf.txt" >"$case_dir/fix.out" 2>"$case_dir/fix.err"
        [[ $? -eq 2 ]] || fail "fix by a second user did not end with status 2: $(cat "$case_dir/fix.err")"
        grep -q "could not keep its owner and group" "$case_dir/fix.err" || fail "fix did not say why: $(cat "$case_dir/fix.err")"
    fi
    for file in help.txt lf.txt; do
        expect_unchanged "$case_dir/before-$file" "$app_dir/$file"
        [[ "$(stat -c '%u:%g %a' "$app_dir/$file")" == "0:4242 660" ]] || fail "$file changed owner, group or mode"
    done
    expect_listing "$app_dir" help.txt lf.txt
}

# The finished replacement gets its hidden name the instant before it takes help.txt's place; a
# kill in that instant leaves it behind, whole, for a later save to sweep once it is a minute old.
# Anything else left behind, and any part of a file, is a fault.
set_aside_whole_leftovers() { # set_aside_whole_leftovers ROUND
    local leftover
    for leftover in "$app_dir"/.help.txt.pallaview-??????; do
        [[ -f "$leftover" ]] || continue
        judge whole "$case_dir/before.txt" "$leftover" >"$case_dir/why" \
            || fail "kill $1 left a part of a file: $(cat "$case_dir/why")"
        mv "$leftover" "$case_dir/leftover-$1"
    done
}

case_beyond_screen() { # NAME LEFT TOP X Y
    sample_at "$app_dir/help.txt" "$2" "$3"
    cp "$app_dir/help.txt" "$case_dir/before.txt"
    launch
    viewer_window
    expect_place "$viewer" "$4" "$5"
    wait_focus "$viewer"
    keys Escape
    expect_exit "Esc"
    expect_saved "$case_dir/before.txt" "$app_dir/help.txt" $(($4 * TWIPS)) $(($5 * TWIPS))
}

case_close_request() { # NAME HOW ABOUT
    open_sample_viewer
    wait_focus "$viewer"
    local left top
    read -r left top < <(twips_of "$viewer")
    if [[ "$3" == about ]]; then
        open_about
    fi
    case "$2" in
        alt-f4) keys alt+F4 ;;
        *) kill -s "$2" "$app_pid" ;;
    esac
    expect_exit "$2"
    expect_saved "$case_dir/before.txt" "$app_dir/help.txt" "$left" "$top"
}

# A folder named in Japanese (with a blank) holds the program: it reads and saves help.txt there.
case_japanese_folder() {
    mv "$app_dir" "$case_dir/ヘルプ 資料"
    app_dir="$case_dir/ヘルプ 資料"
    open_sample_viewer
    local left top
    read -r left top < <(twips_of "$viewer")
    [[ "$(pixels_of "$viewer")" != *list_blue=0* ]] || fail "the contents list of help.txt is not shown"
    wait_focus "$viewer"
    keys Escape
    expect_exit "Esc"
    expect_saved "$case_dir/before.txt" "$app_dir/help.txt" "$left" "$top"
    expect_listing "$app_dir" help.txt
}

# Windows ends the session: the windows close the ordinary way, so the position is saved.
case_end_of_session() {
    open_sample_viewer
    local left top
    read -r left top < <(twips_of "$viewer")
    wineboot --end-session >>"$case_dir/program.log" 2>&1
    # Windows ends a program itself once it has answered the end of the session, so the program
    # may be gone before it ends on its own: either way its windows must have saved first.
    expect_exit "the end of the session" 137
    expect_saved "$case_dir/before.txt" "$app_dir/help.txt" "$left" "$top"
}

# Held keys: the X server repeats them; key-downs repeat, the key-up comes once at the release.
case_hold_enter_on_contents() {
    start_cpu_load
    open_sample_viewer
    wait_focus "$viewer"
    hold_key Return 15
    wait_picture_change "$viewer" "$case_dir/painted.ppm" "holding Enter on the list"
    shows_list && fail "the contents are shown after holding Enter on the list: the topic did not stay open"
    sleep 0.5
    wait_painted "$viewer"
    shows_list && fail "the contents came back after holding Enter on the list"
    expect_unchanged "$case_dir/before.txt" "$app_dir/help.txt"
    keys Escape
    expect_exit "Esc"
}

case_hold_enter_in_topic() {
    start_cpu_load
    open_sample_viewer
    wait_focus "$viewer"
    enter_topic
    local version left top
    version=$(file_version "$app_dir/help.txt")
    read -r left top < <(twips_of "$viewer")
    hold_key Return 15
    expect_one_save "$version" "holding Enter in a topic"
    wait_painted "$viewer"
    shows_list || fail "the contents are not shown after holding Enter in a topic"
    expect_saved "$case_dir/before.txt" "$app_dir/help.txt" "$left" "$top"
    keys Escape
    expect_exit "Esc"
}

case_hold_right_in_topic() {
    start_cpu_load
    open_sample_viewer
    wait_focus "$viewer"
    enter_topic
    cp "$case_dir/painted.ppm" "$case_dir/topic.ppm"
    hold_key Right 15
    wait_picture_change "$viewer" "$case_dir/topic.ppm" "holding Right in a topic"
    keys Return # back to the contents, where the selection shows the topic reached
    wait_painted "$viewer"
    local row
    row=$(pixels_of "$viewer" | sed 's/.*list_row=\(-\?[0-9]*\).*/\1/')
    ((row >= 3)) || fail "holding Right stepped to shown row $row of the list, expected several topics forward"
    keys Escape
    expect_exit "Esc"
}

# Without position lines the system places the window; with one, only that axis is the file's.
# The window may not ask for a place of its own (a "user specified location" in its size hints).
case_first_placement() {
    judge without-position "$sample" "$app_dir/help.txt"
    launch
    viewer_window
    xprop -id "$viewer" WM_NORMAL_HINTS | grep -q "specified location" \
        && fail "the viewer asked for a position although help.txt names none: $(xprop -id "$viewer" WM_NORMAL_HINTS | grep location)"
    local x y
    read -r x y < <(place_of "$viewer")
    # Bare X places a window where it was made, (0, 0); openbox places it in the free area.
    [[ "$wm" == none || "$x $y" != "0 0" ]] || fail "the viewer opened at (0, 0) instead of where openbox places it"
    wait_focus "$viewer"
    keys Escape
    expect_exit "Esc"
    judge without-position "$sample" "$app_dir/help.txt" 1507
    launch
    viewer_window
    expect_place "$viewer" $((1507 / TWIPS)) "$y"
    wait_focus "$viewer"
    keys Escape
    expect_exit "Esc on the second start"
}

# The About window closes by a key; the viewer then has the keyboard again.
case_keys_return_after_about() {
    open_sample_viewer
    wait_focus "$viewer"
    open_about
    wait_focus "$about"
    keys x
    wait_windows 1 "$VIEWER_SIZE" >/dev/null 2>"$case_dir/why" || fail "a key did not close the About window: $(cat "$case_dir/why")"
    wait_focus "$viewer"
    keys Escape
    expect_exit "Esc after the About window closed"
}

# ---- following the author's saves ----

# vim itself, as an author runs it on a file in a temporary folder: no backup is skipped there.
vim_edit() { # vim_edit vim_renaming|vim_in_place COMMAND
    local copy=no
    [[ $1 == vim_in_place ]] && copy=yes
    (cd "$app_dir" && vim -u NONE -i NONE -N -n -es --cmd 'set fileencodings=latin1 fileformats=dos backupskip=' \
        -c "set backupcopy=$copy" -c "$2" -c wq help.txt) || fail "vim could not save help.txt"
}

# Inserts a line after the first topic's heading (line 7 of the sample), or removes it again.
edit_help() { # edit_help TOOL insert|remove
    local file="$app_dir/help.txt"
    case "$1:$2" in
        vim_*:insert) vim_edit "$1" "7put ='EDITED'" ;;
        vim_*:remove) vim_edit "$1" 8d ;;
        sed:insert) LC_ALL=C sed -i '7a EDITED\r' "$file" ;;
        sed:remove) LC_ALL=C sed -i 8d "$file" ;;
        cat:insert) cat "$case_dir/edited.txt" >"$file" ;;
        cat:remove) cat "$case_dir/before.txt" >"$file" ;;
        delete_create:insert) rm "$file" && sleep 0.3 && cp "$case_dir/edited.txt" "$file" ;;
        delete_create:remove) rm "$file" && sleep 0.3 && cp "$case_dir/before.txt" "$file" ;;
    esac
}

# The author edits the topic the reader has open, and saves it back: each save shows without a
# key press, and the topic comes back at the line the reader was at. Back in the contents the
# viewer writes nothing beside the editor; closing keeps the author's last save with the position.
case_follows_editor() { # TOOL
    open_sample_viewer
    wait_focus "$viewer"
    enter_topic
    cp "$case_dir/painted.ppm" "$case_dir/topic.ppm"
    keys Down Down
    wait_picture_change "$viewer" "$case_dir/topic.ppm" "Down x2 in a topic"
    cp "$case_dir/painted.ppm" "$case_dir/reading.ppm"
    LC_ALL=C sed '7a EDITED\r' "$case_dir/before.txt" >"$case_dir/edited.txt"
    edit_help "$1" insert
    cmp -s "$app_dir/help.txt" "$case_dir/edited.txt" || fail "$1 did not save the edit as the case expects"
    wait_picture_change "$viewer" "$case_dir/reading.ppm" "$1 saved an edit of the open topic"
    cp "$case_dir/painted.ppm" "$case_dir/edited.ppm"
    edit_help "$1" remove
    cmp -s "$app_dir/help.txt" "$case_dir/before.txt" || fail "$1 did not save the topic back"
    wait_picture_change "$viewer" "$case_dir/edited.ppm" "$1 saved the topic back"
    judge same-picture "$case_dir/reading.ppm" "$case_dir/painted.ppm" \
        || fail "after $1's saves the topic is not shown at the line the reader was at"
    keys Return
    wait_picture_change "$viewer" "$case_dir/reading.ppm" "Enter in the topic"
    sleep 1
    cmp -s "$app_dir/help.txt" "$case_dir/before.txt" || fail "back in the contents, help.txt was written beside the editor"
    local left top
    read -r left top < <(twips_of "$viewer")
    keys Escape
    expect_exit "Esc"
    expect_saved "$case_dir/before.txt" "$app_dir/help.txt" "$left" "$top"
    expect_listing "$app_dir" help.txt
}

# A topic appended while the last one is open is reached with the next key.
case_follows_append() {
    open_sample_viewer
    wait_focus "$viewer"
    keys End
    enter_topic
    cp "$case_dir/painted.ppm" "$case_dir/last.ppm"
    printf '\x81\xa1ADDED\r\nAppended by the author.\r\n' >>"$app_dir/help.txt"
    cp "$app_dir/help.txt" "$case_dir/appended.txt"
    sleep 1
    keys Right
    wait_picture_change "$viewer" "$case_dir/last.ppm" "the next key after a topic was appended"
    local left top
    read -r left top < <(twips_of "$viewer")
    sleep 0.5
    keys Escape
    expect_exit "Esc"
    expect_saved "$case_dir/appended.txt" "$app_dir/help.txt" "$left" "$top"
}

# ---- the table ----

cases=(
    "start_on_sample|case_start_on_sample"
    "navigate_and_return|case_navigate_and_return"
    "drag_moves_and_reopens|case_drag_moves_and_reopens"
    "right_release_background_left|case_right_release background_left 8 8 closes"
    "right_release_background_right|case_right_release background_right 420 8 closes"
    "right_release_list|case_right_release list 150 140 stays"
    "about_outlives_viewer|case_about_outlives_viewer"
    "close_button_left|case_close_button_ends_all left 1"
    "close_button_right|case_close_button_ends_all right 3"
    "missing_file_background|case_missing_file_notice background background"
    "missing_file_close_button|case_missing_file_notice close_button close-button"
    "missing_file_sigterm|case_missing_file_notice sigterm sigterm"
    "read_only_untouched|case_read_only_untouched"
    "symlink_target_rewritten|case_symlink_target_rewritten"
    "utf8_bom_never_written|case_whole_text_file utf8_bom"
    "utf8_lf_never_written|case_whole_text_file utf8_lf"
    "utf16_never_written|case_whole_text_file utf16"
    "lookalike_files_survive|case_lookalike_files_survive"
    "ignored_signals_stay_ignored|case_ignored_signals_stay_ignored"
    "position_lines_added_empty|case_whole_text_file empty"
    "one_long_line|case_one_long_line"
    "killed_during_saves|case_killed_during_saves"
    "second_user_saves_nothing|case_second_user_saves_nothing"
    "beyond_screen_left|case_beyond_screen left 30000 1200 0 80"
    "beyond_screen_top|case_beyond_screen top 1500 20000 100 0"
    "beyond_screen_both|case_beyond_screen both 19215 15375 0 0"
    "close_request_alt_f4|case_close_request alt_f4 alt-f4 none"
    "close_request_sigterm|case_close_request sigterm TERM none"
    "close_request_sigterm_with_about|case_close_request sigterm_with_about TERM about"
    "close_request_sighup|case_close_request sighup HUP none"
    "close_request_sigint|case_close_request sigint INT none"
    "japanese_folder|case_japanese_folder"
    "end_of_session|case_end_of_session"
    "first_placement|case_first_placement"
    "keys_return_after_about|case_keys_return_after_about"
    "follows_vim_renaming|case_follows_editor vim_renaming"
    "follows_vim_in_place|case_follows_editor vim_in_place"
    "follows_sed|case_follows_editor sed"
    "follows_cat|case_follows_editor cat"
    "follows_delete_create|case_follows_editor delete_create"
    "follows_append|case_follows_append"
)
# The held-key cases ten times each under load: a fault that shows one time in three shows here.
for round in 01 02 03 04 05 06 07 08 09 10; do
    cases+=("hold_enter_on_contents_$round|case_hold_enter_on_contents"
        "hold_enter_in_topic_$round|case_hold_enter_in_topic"
        "hold_right_in_topic_$round|case_hold_right_in_topic")
done

start_server
start_window_manager
mkdir -m 700 "$work/runtime" "$work/cases"

passed=0 failed=0
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    [[ -n "$case_filter" && ! "$name" =~ $case_filter ]] && continue
    if [[ "$name" == close_request_alt_f4 && "$wm" == none ]]; then
        echo "skip  $name [$wm]: a close request comes from a window manager"
        continue
    fi
    if [[ "$name" == killed_during_saves && "$wm" != none ]]; then
        echo "skip  $name [$wm]: the file's fate does not depend on the window manager"
        continue
    fi
    if [[ "$name" == second_user_saves_nothing && ( -n "$package" || $(id -u) -ne 0 || "$wm" != none ) ]]; then
        echo "skip  $name [$wm]: a second user needs root to be made, POSIX owners, and no window manager"
        continue
    fi
    if [[ "$name" == ignored_signals_stay_ignored && -n "$package" ]]; then
        echo "skip  $name [$wm]: POSIX signals, not under Wine"
        continue
    fi
    if [[ "$name" == end_of_session && -z "$package" ]]; then
        echo "skip  $name [$wm]: the end of a Windows session, under Wine only"
        continue
    fi
    # shellcheck disable=SC2086 # the command's words are meant to split
    ( new_case "$name" && ${entry#*|} )
    status=$?
    case_dir="$work/cases/$name"
    [[ -s "$case_dir/failures" ]] && status=1 # a failure noticed inside a command substitution
    for pid in $(cat "$case_dir/pids" 2>/dev/null); do kill -KILL "$pid" 2>/dev/null; done
    if [[ $status -eq 0 ]]; then
        echo "pass  $name [$wm]"
        passed=$((passed + 1))
    else
        echo "FAIL  $name [$wm]: $(cat "$case_dir/failures" 2>/dev/null || echo "status $status")"
        sed 's/^/      program: /' "$case_dir/program.log" 2>/dev/null | grep -v XDG_RUNTIME | head -5
        failed=$((failed + 1))
    fi
done
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
