#!/usr/bin/env bash
# Installs what is missing (sudo only for that), builds, and runs the viewer on the bundled sample.
# Building and running happen as the user who called the script, so that help.txt stays theirs.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --runtime

as_caller=()
if [[ $(id -u) -eq 0 && -n "${SUDO_USER:-}" && "${SUDO_USER}" != root ]]; then
    as_caller=(sudo -u "$SUDO_USER" --preserve-env=DISPLAY,XAUTHORITY,WAYLAND_DISPLAY,XDG_RUNTIME_DIR,QT_QPA_PLATFORM)
fi
"${as_caller[@]}" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DPALLAVIEW_BENCH=OFF
"${as_caller[@]}" cmake --build build --target pallaview
exec "${as_caller[@]}" build/pallaview
