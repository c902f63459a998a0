#!/usr/bin/env bash
# Runs the Windows build of tools/windows/build.sh under Wine in a private X server: the file
# module's unit tests, the window tests (on real windows) and an end-to-end subset on the unpacked
# .zip, as a new user would run it, and the .zip's notices. Prints "N passed, M failed" last; exits
# non-zero on a failure.
set -uo pipefail
cd "$(dirname "$0")/../.."
source tools/windows/qt.sh
source tools/private-xvfb.sh

build=build-windows
zip=$(ls "$build"/pallaview-*-Windows-*.zip 2>/dev/null | head -1)
[[ -n "$zip" ]] || { echo "no Windows build: run tools/windows/build.sh first" >&2; exit 2; }
qt_prefix=$(windows_qt_cache_path)
[[ -e $qt_prefix/.complete ]] || { echo "no Windows Qt in the cache: run tools/windows/build.sh first" >&2; exit 2; }

use_wine_work_folder pallaview-windows

start_private_xvfb 120 1280 1024 "$work/xvfb.log" || exit 2
use_wine_prefix "$qt_prefix" "$work/wineboot.log" || exit 2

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

# QTest prints nothing through a pipe under Wine: each result goes to a file instead. The GUI tests
# name the platform on the command line, because under Wine they do not see QT_QPA_PLATFORM and
# would ask for the offscreen platform, which the Windows build does not have; the matcher's tests
# open no window and take no platform.
# Each program has ten minutes; QTest's own limit for one test function is put beyond that. Qt 6.4
# counts the rows of a table together against it (five minutes), and under Wine the zoom keys in
# every focus of every window take about that long in all: they ended with "Test function timed
# out" now and then, where no row took more than a few seconds.
# run_qt_tests FOLDER [ARGUMENTS...]: every test program in build/tests/FOLDER.
run_qt_tests() {
    local folder=$1 test out totals
    shift
    export QTEST_FUNCTION_TIMEOUT=900000
    for test in "$build/tests/$folder"/*.exe; do
        out="$work/$(basename "$test" .exe).txt"
        timeout 600 wine "$test" "$@" -o "$(windows_path "$out"),txt" >/dev/null 2>&1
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

unpacked_folder() {
    if [[ ! -d $work/unpacked ]]; then
        mkdir -p "$work/unpacked"
        (cd "$work/unpacked" && unzip -q "$(realpath "$OLDPWD/$zip")")
    fi
    ls -d "$work"/unpacked/*/
}

# The author's program from the .zip on files in a folder named in Japanese, which reach it only
# through the wide command line: the sample checks clean, and fix gives LF line ends a CR.
run_author() {
    local author folder ok=0 bad=0
    author="$(unpacked_folder)pallaview-author.exe"
    folder="$work/著者 資料"
    mkdir -p "$folder"
    cp assets/help.txt "$folder/help.txt"
    printf '\x81\x9c\x83\x77\x83\x8b\x83\x76\n\x81\xa1\x96\xda\x8e\x9f\n' >"$folder/lf.txt"
    if timeout 120 wine "$author" check --fail-level=warning "$(windows_path "$folder/help.txt")" >"$work/author.log" 2>&1; then
        ok=$((ok + 1))
    else
        bad=$((bad + 1)); echo "FAIL: pallaview-author check of the sample"; tail -5 "$work/author.log"
    fi
    timeout 120 wine "$author" fix "$(windows_path "$folder/lf.txt")" >>"$work/author.log" 2>&1
    if [[ "$(od -An -tx1 "$folder/lf.txt" | tr -d ' \n')" == 819c8377838b83760d0a81a196da8e9f0d0a ]]; then
        ok=$((ok + 1))
    else
        bad=$((bad + 1)); echo "FAIL: pallaview-author fix in a Japanese folder"; tail -5 "$work/author.log"
    fi
    # Through pipes both ways, byte for byte: a CR LF written stays CR LF (not CR CR LF), and input
    # goes on past byte 1A (which text mode takes as its end).
    local piped
    piped=$(printf '\xe2\x97\x8fG\nx\x1ay\n' \
        | timeout 120 wine "$author" convert --from utf-8 - -o - 2>>"$work/author.log" | od -An -tx1 | tr -d ' \n')
    if [[ "$piped" == 819c470d0a781a790d0a ]]; then
        ok=$((ok + 1))
    else
        bad=$((bad + 1)); echo "FAIL: pallaview-author convert through pipes gave $piped"; tail -5 "$work/author.log"
    fi
    # Japanese through a pipe, byte for byte as on Linux: UTF-8, whatever the console's code page.
    piped=$(printf '\x81\x9cG\r\n\x81\xa1A\r\n' \
        | timeout 120 wine "$author" --lang ja check - 2>>"$work/author.log" | od -An -tx1 | tr -d ' \n')
    if [[ "$piped" == 2d3a323a313a20e8ada6e5918a3a20e38388e38394e38383e382afe3808ce296a041e3808de381abe69cace69687e3818ce38182e3828ae381bee3819be38293205b656d7074792d746f7069635d0a ]]; then
        ok=$((ok + 1))
    else
        bad=$((bad + 1)); echo "FAIL: pallaview-author --lang ja through a pipe gave $piped"; tail -5 "$work/author.log"
    fi
    count "pallaview-author" "$ok" "$bad"
}

# The end-to-end cases on the unpacked .zip, as a new user has it, under a window manager as
# Windows always has one (without one, Wine gives a window the keyboard only when asked).
run_e2e() {
    local folder summary
    folder=$(unpacked_folder)
    bash tests/e2e/run_e2e.sh --wine "$folder" --sample assets/help.txt --wm openbox \
        --case "$(tr ' ' '|' <<<"${windows_e2e_cases[*]}")" | tee "$work/e2e.log"
    summary=$(tail -1 "$work/e2e.log")
    [[ "$summary" =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]] || { count "end-to-end" 0 1; return; }
    count "end-to-end" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
}

# The .zip holds the notice and licence text of every third-party part it ships.
run_package_notices() {
    local summary
    summary=$(tools/check-package-notices.sh "$zip" | tee "$work/notices.log" | tail -1)
    grep '^FAIL' "$work/notices.log"
    [[ "$summary" =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]] || { count "package notices" 0 1; return; }
    count "package notices" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
}

windows_e2e_cases=(^start_on_sample$ ^navigate_and_return$ ^drag_moves_and_reopens$ ^missing_file_background$
    ^read_only_untouched$ ^japanese_folder$ ^end_of_session$ ^follows_sed$ ^follows_cat$)

run_package_notices
run_unit_tests
run_qt_tests gui -platform windows
run_qt_tests search
run_author
# The end-to-end suite starts its own X server, and its programs their own Wine server on it.
wineserver -k
stop_private_xvfb
run_e2e
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
