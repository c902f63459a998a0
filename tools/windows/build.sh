#!/usr/bin/env bash
# Builds Pallaview for 64-bit Windows on Debian: installs what is missing (MinGW-w64, Wine, the Qt
# source), builds Qt for Windows once into ~/.cache/pallaview (reused while its version, compiler
# and options stay the same), cross-builds the programs and their tests into build-windows/, and
# packs the portable folder as a .zip (build-windows/pallaview-*-Windows-x86_64.zip). The .zip names
# the Qt source it holds and how Qt was configured (licenses/NOTICE.txt).
#
# PALLAVIEW_CACHE moves the cache; PALLAVIEW_JOBS sets the parallel jobs (2 by default).
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/../.."
source tools/windows/qt.sh

tools/install-deps.sh --runtime # the host Qt: its moc and rcc serve the cross build
install_windows_packages
qt_prefix=$(windows_qt_prefix)
echo "Qt for Windows: $qt_prefix ($(cat "$qt_prefix/.build-seconds") to build)"

build=build-windows
# The header-only libraries of the author's program come from Debian's host packages; they are
# offered from a folder of their own, because adding the host's /usr/include to a Windows build
# would put glibc's headers before MinGW's.
headers="$PWD/$build/host-headers"
rm -rf "$headers"
mkdir -p "$headers/include" "$headers/share/cmake"
for library in CLI nlohmann; do ln -s "/usr/include/$library" "$headers/include/$library"; done
for package in CLI11 nlohmann_json; do
    if [[ -d /usr/share/cmake/$package ]]; then cp -r "/usr/share/cmake/$package" "$headers/share/cmake/"; fi
done

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCLI11_DIR="$headers/share/cmake/CLI11" -Dnlohmann_json_DIR="$headers/share/cmake/nlohmann_json" \
    -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DPALLAVIEW_QT_SOURCE_DIR="$(qt_source_dir)" -DPALLAVIEW_QT_SOURCE_PACKAGE="qt6-base $(host_qt_version)" \
    -DPALLAVIEW_QT_CONFIGURE_OPTIONS="$(qt_configure_options | paste -sd ' ')" \
    -DBUILD_TESTING=ON -DPALLAVIEW_GUI=ON -DPALLAVIEW_BENCH=ON -DPALLAVIEW_WERROR=ON
nice -n 10 cmake --build "$build" --parallel "${PALLAVIEW_JOBS:-2}"
(cd "$build" && cpack -G ZIP >/dev/null)
ls -l "$build"/pallaview-*-Windows-*.zip
