#!/usr/bin/env bash
# Start-up of the Windows build under Wine against a bare Qt Widgets program built the same way
# (startup_baseline.exe), in one run under a private Xvfb, the programs taking turns. Both run from
# the same unpacked .zip folder, so they load the very same Qt and MinGW libraries. The Linux
# build's startup_probe starts each through Wine and notes when its window is mapped and first
# holds a picture; the peak memory it notes is Wine's process as a whole. Prints the medians and
# the ratios to the baseline.
#
#   run_wine_startup_bench.sh [--build DIR] [--windows-build DIR] [--runs N]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root="$here/../.."
build="$root/build" windows_build="$root/build-windows" runs=15
while [[ $# -gt 0 ]]; do
    case "$1" in
        --build) build=$2; shift 2 ;;
        --windows-build) windows_build=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
probe="$(realpath "$build")/bench/startup/startup_probe"
baseline="$(realpath "$windows_build")/bench/startup/startup_baseline.exe"
zip=$(ls "$windows_build"/pallaview-*-Windows-*.zip 2>/dev/null | head -1)
[[ -x "$probe" ]] || { echo "not built: $probe (the Linux build, cmake --build $build)" >&2; exit 2; }
[[ -f "$baseline" && -n "$zip" ]] || { echo "no Windows build: run tools/windows/build.sh" >&2; exit 2; }

source "$root/tools/windows/qt.sh"
source "$root/tools/private-xvfb.sh"
use_wine_work_folder pallaview-wine-startup

unzip -q "$(realpath "$zip")" -d "$work"
folder=$(ls -d "$work"/*/)
cp "$baseline" "$folder"
start_private_xvfb 95 1280 1024 "$work/xvfb.log" || exit 2
use_wine_prefix "$(windows_qt_cache_path)" "$work/wineboot.log" || exit 2
export WINEPATH="" # both programs take their libraries from the unpacked folder only
wine=$(command -v wine)

# The probe ends each program with SIGKILL, so help.txt is never written.
measure() { # measure LABEL PROGRAM.EXE
    "$probe" 432 337 1500 "$wine" "$folder/$2" >>"$work/$1.txt"
}
echo "Xvfb $DISPLAY, Wine $(wine --version), $runs runs each, alternating; one start of each first, not counted"
"$probe" 432 337 0 "$wine" "$folder/startup_baseline.exe" >/dev/null
"$probe" 432 337 0 "$wine" "$folder/pallaview.exe" >/dev/null
for ((run = 0; run < runs; run++)); do
    measure baseline startup_baseline.exe
    measure viewer pallaview.exe
done

/usr/bin/python3 - "$work" <<'PYTHON'
import statistics, sys
work = sys.argv[1]
rows = {}
for name in ("baseline", "viewer"):
    runs = [tuple(map(float, line.split()[:3])) for line in open(f"{work}/{name}.txt")]  # map, paint, peak RSS
    rows[name] = [statistics.median(column) for column in zip(*runs)] + [len(runs)]
base_map, base_paint, base_rss, _ = rows["baseline"]
print(f"{'program (under Wine)':<26}{'runs':>5}{'map ms':>9}{'paint ms':>10}{'peak RSS MB':>13}{'paint/base':>12}")
labels = {"baseline": "baseline (bare Qt)", "viewer": "viewer, bundled sample"}
for name, (mapped, painted, rss, count) in rows.items():
    print(f"{labels[name]:<26}{count:>5}{mapped:>9.1f}{painted:>10.1f}{rss / 1024:>13.1f}{painted / base_paint:>12.2f}")
PYTHON
