#!/usr/bin/env bash
# Runs the Windows build of tools/windows/build.sh under Wine in a private X server: the file
# module's unit tests, the window tests (on real windows) and an end-to-end subset on the unpacked
# .zip, as a new user would run it. Prints "N passed, M failed" last; exits non-zero on a failure.
set -uo pipefail
cd "$(dirname "$0")/../.."
source tools/windows/qt.sh
source tools/private-xvfb.sh

build=build-windows
zip=$(ls "$build"/pallaview-*-Windows-*.zip 2>/dev/null | head -1)
[[ -n "$zip" ]] || { echo "no Windows build: run tools/windows/build.sh first" >&2; exit 2; }
qt_prefix=$(windows_qt_cache_path)
[[ -e $qt_prefix/.complete ]] || { echo "no Windows Qt in the cache: run tools/windows/build.sh first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pallaview-windows.XXXXXX")
cleanup() {
    wineserver -k 2>/dev/null
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

# A Wine prefix of our own, made once: no question about Mono or Gecko, nothing of the user's.
export WINEPREFIX="$windows_cache_root/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
windows_path() { echo "Z:${1//\//\\}"; }
# The tests load Qt from the cache and the compiler's libraries from where Debian keeps them.
export WINEPATH="$(windows_path "$qt_prefix/bin");$(windows_path "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")");$(windows_path /usr/x86_64-w64-mingw32/lib)"

start_private_xvfb 120 1280 1024 "$work/xvfb.log" || exit 2
if [[ ! -e $WINEPREFIX/.ready ]]; then
    wineboot --init >"$work/wineboot.log" 2>&1 && wineserver -w && touch "$WINEPREFIX/.ready" \
        || { cat "$work/wineboot.log" >&2; exit 2; }
fi
wineserver -p # one server for every program of the run, instead of one started for each

passed=0 failed=0
count() { # count NAME PASSED FAILED
    passed=$((passed + $2)) failed=$((failed + $3))
    printf '%-28s %s passed, %s failed\n' "$1" "$2" "$3"
}

run_unit_tests() {
    local log="$work/unit.log"
    timeout 600 wine "$build/tests/unit/helpfile_unit_tests.exe" --gtest_color=no >"$log" 2>&1
    local ok bad
    ok=$(grep -c '^\[       OK \]' "$log")
    bad=$(grep -c '^\[  FAILED  \] [A-Za-z_0-9]*\.' "$log")
    [[ $ok -gt 0 ]] || { bad=$((bad + 1)); tail -20 "$log"; }
    grep '^\[  FAILED  \] [A-Za-z_0-9]*\.' "$log" | sort -u
    count "unit tests" "$ok" "$bad"
}

# QTest prints nothing through a pipe under Wine: each result goes to a file instead.
run_gui_tests() {
    local test out totals
    for test in "$build"/tests/gui/*.exe; do
        out="$work/$(basename "$test" .exe).txt"
        QT_QPA_PLATFORM=windows timeout 600 wine "$test" -o "$(windows_path "$out"),txt" >/dev/null 2>&1
        totals=$(grep '^Totals:' "$out" 2>/dev/null)
        if [[ -z "$totals" ]]; then
            count "$(basename "$test" .exe)" 0 1
            continue
        fi
        grep '^FAIL!' -A2 "$out"
        count "$(basename "$test" .exe)" "$(sed 's/Totals: \([0-9]*\) passed.*/\1/' <<<"$totals")" \
            "$(sed 's/.* \([0-9]*\) failed.*/\1/' <<<"$totals")"
    done
}

# The end-to-end cases on the unpacked .zip, as a new user has it.
run_e2e() {
    mkdir -p "$work/unpacked"
    (cd "$work/unpacked" && unzip -q "$(realpath "$OLDPWD/$zip")")
    local folder summary
    folder=$(ls -d "$work"/unpacked/*/)
    bash tests/e2e/run_e2e.sh --wine "$folder" --sample assets/help.txt --wm none \
        --case "$(tr ' ' '|' <<<"${windows_e2e_cases[*]}")" | tee "$work/e2e.log"
    summary=$(tail -1 "$work/e2e.log")
    [[ "$summary" =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]] || { count "end-to-end" 0 1; return; }
    count "end-to-end" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
}

windows_e2e_cases=(^start_on_sample$ ^navigate_and_return$ ^drag_moves_and_reopens$ ^missing_file_background$
    ^read_only_untouched$ ^japanese_folder$ ^end_of_session$)

run_unit_tests
run_gui_tests
stop_private_xvfb # the end-to-end suite starts its own
run_e2e
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
