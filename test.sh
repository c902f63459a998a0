#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, GUI, end-to-end, a sanitizer
# build of the unit tests and a bounded fuzz run, then the Windows build under Wine. Leaves the
# work tree clean.
#
#   ./test.sh                every test, Linux and Windows
#   ./test.sh --linux-only   without the Windows build (whose first run builds Qt for Windows)
set -euo pipefail
cd "$(dirname "$0")"
windows=1
case "${1:-}" in
    "") ;;
    --linux-only) windows=0 ;;
    *) echo "usage: ./test.sh [--linux-only]" >&2; exit 2 ;;
esac
tools/install-deps.sh

# The SARIF schema check's validator, exactly as locked (tools/sarif-check/package-lock.json).
(cd tools/sarif-check && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPALLAVIEW_WERROR=ON \
    -DBUILD_TESTING=ON -DPALLAVIEW_GUI=ON -DPALLAVIEW_BENCH=ON
cmake --build build
ctest --test-dir build --output-on-failure -j2

# The bundled sample, and a fresh one from its generator, check clean: no warning, no error.
build/pallaview-author check --fail-level=warning assets/help.txt
sample_dir=$(mktemp -d)
trap 'rm -rf "$sample_dir"' EXIT
/usr/bin/python3 tools/make_sample_help.py "$sample_dir/help.txt" >/dev/null
build/pallaview-author check --fail-level=warning "$sample_dir/help.txt"

CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DPALLAVIEW_GUI=OFF -DPALLAVIEW_BENCH=OFF -DPALLAVIEW_SANITIZE=ON -DPALLAVIEW_FUZZ=ON \
    -DPALLAVIEW_WERROR=ON -DBUILD_TESTING=ON
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j2

# Windows: cross-built with MinGW-w64 against a Qt for Windows built once into ~/.cache/pallaview
# (20 to 40 minutes on two cores the first time), then run under Wine in a private X server.
if [[ $windows -eq 1 ]]; then
    tools/windows/build.sh
    tools/windows/test.sh
fi
