#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, GUI, end-to-end, a sanitizer
# build of the unit tests and a bounded fuzz run. Leaves the work tree clean.
set -euo pipefail
cd "$(dirname "$0")"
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
