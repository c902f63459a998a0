#!/usr/bin/env bash
# Installs what is missing (sudo only for that), builds, and runs the viewer on the bundled sample.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --runtime
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DPALLAVIEW_BENCH=OFF
cmake --build build --target pallaview
exec build/pallaview
