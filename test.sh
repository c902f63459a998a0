#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, GUI, end-to-end, a sanitizer
# build of the unit tests and a bounded fuzz run. Leaves the work tree clean.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPALLAVIEW_WERROR=ON \
    -DBUILD_TESTING=ON -DPALLAVIEW_GUI=ON -DPALLAVIEW_BENCH=ON
cmake --build build
ctest --test-dir build --output-on-failure -j2

CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DPALLAVIEW_GUI=OFF -DPALLAVIEW_BENCH=OFF -DPALLAVIEW_SANITIZE=ON -DPALLAVIEW_FUZZ=ON \
    -DPALLAVIEW_WERROR=ON -DBUILD_TESTING=ON
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j2
