#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Pallaview need.
# Only what is missing is installed; sudo is used only when not already root.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev libxcb1-dev libx11-dev libxdamage-dev fonts-ipafont-gothic libxcursor1
    libxcb-xkb-dev qt6-translations-l10n
    libgtest-dev libbenchmark-dev
    libcli11-dev nlohmann-json3-dev
    clang libclang-rt-14-dev
    xvfb xauth xdotool openbox x11-utils x11-xserver-utils imagemagick
    mmdebstrap # the bare Debian root the tarball is tried in (tools/linux-root.sh)
    locales
    acl # setfacl: a second user given access to help.txt by its ACL
    vim # the end-to-end cases save help.txt with vim itself, beside the open viewer
    at-spi2-core dbus python3-gi gir1.2-atspi-2.0 python3-dbus
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
)
if [[ "${1:-}" == "--runtime" ]]; then
    packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libxcb1-dev fonts-ipafont-gothic libxcursor1
              libcli11-dev nlohmann-json3-dev libxcb-xkb-dev qt6-translations-l10n)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
# The SARIF check runs on Node.js (tools/sarif-check); a Node.js from elsewhere that brings npm will do.
if [[ "${1:-}" != "--runtime" ]] && ! { command -v node && command -v npm; } >/dev/null; then
    missing+=(nodejs npm)
fi
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)

if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests check that numbers in help.txt do not follow a locale with a decimal comma.
if [[ "${1:-}" != "--runtime" ]] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    "${sudo_cmd[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo_cmd[@]}" locale-gen >/dev/null
fi
