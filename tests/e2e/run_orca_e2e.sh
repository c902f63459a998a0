#!/usr/bin/env bash
# The viewer heard through the real screen reader: Debian's Orca, speaking through speech-dispatcher
# and espeak-ng, in a private X server (Xvfb) with openbox and a private D-Bus session with its own
# AT-SPI bus, runtime and settings folders, so nothing reaches the user's desktop or sound card
# (espeak-ng speaks into ALSA's null device). orca_speech.py drives the viewer with real key events
# and holds what Orca says to its table of steps.
#
#   run_orca_e2e.sh --binary PATH [--transcript FILE]
set -euo pipefail

binary="" extra=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --binary) binary=$2; shift 2 ;;
        --transcript) extra+=(--transcript "$(realpath -m "$2")"); shift 2 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
[[ -x "$binary" ]] || { echo "need --binary" >&2; exit 2; }
# Orca and its helpers need Debian's own Python 3 (the one with gi and speechd), whatever else is
# first on the path.
export PATH="/usr/bin:/bin:$PATH"
for tool in Xvfb xdotool xdpyinfo openbox dbus-run-session orca speech-dispatcher espeak-ng \
    /usr/libexec/at-spi-bus-launcher /usr/lib/speech-dispatcher-modules/sd_espeak-ng; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool (tools/install-deps.sh installs it)" >&2; exit 2; }
done

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tools/private-xvfb.sh"
binary=$(realpath "$binary")
work=$(mktemp -d "${TMPDIR:-/tmp}/pallaview-orca.XXXXXX")
cleanup() {
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

start_private_xvfb 137 1280 1024 "$work/xvfb.log" || exit 2
mkdir -m 700 "$work/runtime" "$work/config" "$work/home" "$work/orca"
mkdir -p "$work/config/speech-dispatcher"
# PALLAVIEW_E2E_ZOOM=150 runs the program at a reader's zoom, kept in its private settings.
if [[ -n "${PALLAVIEW_E2E_ZOOM:-}" ]]; then
    mkdir -p "$work/config/Pallaview"
    printf '[General]\nzoom=%s\n' "$PALLAVIEW_E2E_ZOOM" >"$work/config/Pallaview/pallaview.ini"
fi
cat >"$work/config/speech-dispatcher/speechd.conf" <<'CONF'
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "/etc/speech-dispatcher/modules/espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "ja"
LogDir "default"
CONF
status=0
env -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON -u AT_SPI_BUS_ADDRESS -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY \
    -u SPEECHD_ADDRESS -u PYTHONPATH -u PYTHONHOME \
    HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
    GSETTINGS_BACKEND=memory QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    dbus-run-session -- /usr/bin/python3 "$here/orca_speech.py" --binary "$binary" --work "$work" \
    "${extra[@]}" || status=$?
if [[ $status -ne 0 ]]; then
    for log in program.log orca.out speechd.out openbox.log; do
        echo "--- $log"
        tail -n 40 "$work/$log" 2>/dev/null || true
    done
fi
exit $status
