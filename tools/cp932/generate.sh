#!/usr/bin/env bash
# Regenerates helpfile/Cp932Table.cpp from the C library's iconv. The result is committed; the
# unit tests check it against iconv on every Linux run.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
cmake -S tools/cp932 -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
"$build/generate_cp932_table" helpfile/Cp932Table.cpp
