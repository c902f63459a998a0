#!/usr/bin/env bash
# The viewer read through the real AT-SPI bus: a private X server (Xvfb) and a private D-Bus
# session, with their own runtime and settings folders and settings kept in memory, so nothing
# reaches the user's desktop. accessibility_events.py drives the viewer and checks the events.
#
#   run_accessibility_e2e.sh --binary PATH [--dump-tree]
set -euo pipefail

binary="" extra=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --binary) binary=$2; shift 2 ;;
        --dump-tree) extra+=(--dump-tree); shift ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
[[ -x "$binary" ]] || { echo "need --binary" >&2; exit 2; }
for tool in Xvfb xdotool xdpyinfo dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool (tools/install-deps.sh installs it)" >&2; exit 2; }
done

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tools/private-xvfb.sh"
binary=$(realpath "$binary")
work=$(mktemp -d "${TMPDIR:-/tmp}/pallaview-a11y.XXXXXX")
cleanup() {
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

start_private_xvfb 97 1280 1024 "$work/xvfb.log" || exit 2
mkdir -m 700 "$work/runtime" "$work/config"
# PALLAVIEW_E2E_ZOOM=150 runs the program at a reader's zoom, kept in its private settings.
if [[ -n "${PALLAVIEW_E2E_ZOOM:-}" ]]; then
    mkdir -p "$work/config/Pallaview"
    printf '[General]\nzoom=%s\n' "$PALLAVIEW_E2E_ZOOM" >"$work/config/Pallaview/pallaview.ini"
fi
status=0
env -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON -u AT_SPI_BUS_ADDRESS -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY \
    XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" GSETTINGS_BACKEND=memory QT_QPA_PLATFORM=xcb \
    dbus-run-session -- /usr/bin/python3 "$here/accessibility_events.py" --binary "$binary" --work "$work" \
    "${extra[@]}" || status=$?
[[ $status -eq 0 ]] || { echo "--- program log"; cat "$work/program.log" 2>/dev/null; }
exit $status
