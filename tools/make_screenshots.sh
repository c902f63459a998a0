#!/usr/bin/env bash
# Writes the README's pictures to docs/: the contents view, a topic scrolled down a little, the
# notice for a missing help.txt, and the About window. Builds the program when needed and runs it
# under Xvfb on a copy of the bundled sample, so the work tree's help.txt files stay as they are.
#
#   tools/make_screenshots.sh [BUILD_DIR]
#   tools/make_screenshots.sh --windows   the Windows .zip of tools/windows/build.sh under Wine:
#                                          docs/windows-viewer.png and docs/windows-about.png
#   tools/make_screenshots.sh --scales [BUILD_DIR]   both windows at the screen scales 1, 1.25, 1.5,
#                                          2 and 3: docs/scale-S-viewer.png and docs/scale-S-about.png
#   tools/make_screenshots.sh --zoom [BUILD_DIR]   the viewer at the reader's zoom of 100, 150 and
#                                          300 % (docs/zoom-P-viewer.png, the About window at 150 %),
#                                          and both windows in high contrast as a desktop's settings
#                                          portal asks for it (docs/high-contrast-*.png)
set -euo pipefail
cd "$(dirname "$0")/.."
windows=""
scales=""
zoom=""
if [[ "${1:-}" == --scales ]]; then
    scales="1 1.25 1.5 2 3"
    shift
fi
if [[ "${1:-}" == --zoom ]]; then
    zoom="100 150 300"
    shift
fi
if [[ "${1:-}" == --windows ]]; then
    windows=$(ls build-windows/pallaview-*-Windows-*.zip | head -1)
    source tools/windows/qt.sh
else
    build=${1:-build}
    [[ -f "$build/build.ninja" ]] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build" --target pallaview
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/pallaview-shots.XXXXXX")
source tools/private-xvfb.sh
app_pid=""
cleanup() {
    if [[ -n "$app_pid" ]]; then kill -KILL "$app_pid" 2>/dev/null || true; fi
    if [[ -n "$windows" ]]; then
        wineserver -k 2>/dev/null || true
        if [[ -n "${window_manager_pid:-}" ]]; then kill "$window_manager_pid" 2>/dev/null || true; fi
    fi
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

if [[ -n "$scales$zoom" ]]; then screen="1920 1440"; else screen="1280 1024"; fi
# shellcheck disable=SC2086 # the width and the height
start_private_xvfb 97 $screen /dev/null || exit 1
if [[ -n "$windows" ]]; then
    use_wine_prefix "$(windows_qt_cache_path)" "$work/wineboot.log" || exit 1
fi
# The reader's settings (the zoom) of a folder of the run's own.
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
unset WAYLAND_DISPLAY
mkdir -m 700 "$work/runtime"
mkdir -p docs

window_of_size() { # waits for the program's window of the size given ("W H"), give or take a pixel
    local id
    for ((i = 0; i < 100; i++)); do
        for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
            xwininfo -id "$id" | awk -v want="$1" '/^  Width:/ {w=$2} /^  Height:/ {h=$2}
                END {split(want, s, " "); exit !((w - s[1])^2 <= 1 && (h - s[2])^2 <= 1)}' \
                && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    echo "no window of $1" >&2
    return 1
}

picture_sum() { import -window "$1" -depth 8 ppm:- | md5sum; }

# Saves the window once it differs from BEFORE (when given) and two pictures in a row agree.
save_picture() { # save_picture WINDOW NAME [BEFORE]
    local previous="" current
    for ((i = 0; i < 100; i++)); do
        current=$(picture_sum "$1")
        [[ "$current" == "$previous" && "$current" != "${3:-}" ]] && break
        previous=$current
        sleep 0.2
    done
    import -window "$1" -depth 8 ppm:- | convert ppm:- -strip -define png:exclude-chunks=date,time "docs/$2.png"
    echo "docs/$2.png"
}

start() { # start FOLDER
    if [[ -n "$windows" ]]; then wine "$1/pallaview.exe" >/dev/null 2>&1 & else "$1/pallaview" >/dev/null 2>&1 & fi
    app_pid=$!
}

stop() {
    kill -TERM "$app_pid"
    wait "$app_pid" || true
    app_pid=""
}

if [[ -n "$windows" ]]; then
    unzip -q "$windows" -d "$work/unpacked"
    folder=$(ls -d "$work"/unpacked/*/)
    # Wine hands a window the keyboard through a window manager only, and one it starts only
    # when clicked: as a user's click would, activate it before the picture.
    openbox --sm-disable >/dev/null 2>&1 &
    window_manager_pid=$!
    start "$folder"
    viewer=$(window_of_size "432 337")
    xdotool windowactivate --sync "$viewer"
    save_picture "$viewer" windows-viewer
    xdotool key --delay 80 F1
    about=$(window_of_size "242 270")
    save_picture "$about" windows-about
    stop
    exit 0
fi

mkdir -p "$work/sample" "$work/missing" "$work/config/Pallaview"
if [[ -n "$zoom" ]]; then
    cp "$build/pallaview" assets/help.txt "$work/sample/"
    for percent in $zoom; do
        size() { awk -v s="$percent" -v w="$1" -v h="$2" 'BEGIN {printf "%d %d", w * s / 100 + 0.5, h * s / 100 + 0.5}'; }
        printf '[General]\nzoom=%s\n' "$percent" >"$work/config/Pallaview/pallaview.ini"
        start "$work/sample"
        viewer=$(window_of_size "$(size 432 337)")
        save_picture "$viewer" "zoom-$percent-viewer"
        if [[ "$percent" == 150 ]]; then
            xdotool key --delay 80 F1
            about=$(window_of_size "$(size 242 270)")
            save_picture "$about" "zoom-$percent-about"
        fi
        stop
    done
    # High contrast as a desktop asks for it: a settings portal of our own on a private session bus.
    rm -f "$work/config/Pallaview/pallaview.ini"
    dbus-run-session -- /usr/bin/python3 tests/gui/settings_portal.py --contrast 1 -- "$work/sample/pallaview" \
        >/dev/null 2>&1 &
    session_pid=$!
    for ((i = 0; i < 100; i++)); do
        app_pid=$(pgrep -n -f "^$work/sample/pallaview\$" || true)
        [[ -n "$app_pid" ]] && break
        sleep 0.1
    done
    viewer=$(window_of_size "432 337")
    xdotool key --delay 80 Return
    save_picture "$viewer" high-contrast-viewer
    xdotool key --delay 80 F1
    about=$(window_of_size "242 270")
    save_picture "$about" high-contrast-about
    kill -TERM "$app_pid"
    app_pid=""
    wait "$session_pid" || true
    exit 0
fi
if [[ -n "$scales" ]]; then
    cp "$build/pallaview" assets/help.txt "$work/sample/"
    for scale in $scales; do
        size() { awk -v s="$scale" -v w="$1" -v h="$2" 'BEGIN {printf "%d %d", w * s + 0.5, h * s + 0.5}'; }
        QT_SCALE_FACTOR=$scale start "$work/sample"
        viewer=$(window_of_size "$(size 432 337)")
        save_picture "$viewer" "scale-$scale-viewer"
        xdotool key --delay 80 F1
        about=$(window_of_size "$(size 242 270)")
        save_picture "$about" "scale-$scale-about"
        stop
    done
    exit 0
fi
cp "$build/pallaview" "$work/sample/"
cp assets/help.txt "$work/sample/"
cp "$build/pallaview" "$work/missing/"

start "$work/sample"
viewer=$(window_of_size "432 337")
save_picture "$viewer" contents
contents=$(picture_sum "$viewer")
xdotool key --delay 80 Return Down Down Down
save_picture "$viewer" topic "$contents"
xdotool key --delay 80 F1
about=$(window_of_size "242 270")
save_picture "$about" about
stop

start "$work/missing"
viewer=$(window_of_size "432 337")
save_picture "$viewer" notice
stop
