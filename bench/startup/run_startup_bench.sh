#!/usr/bin/env bash
# Start-up and footprint of the viewer against a bare Qt Widgets program (startup_baseline), in one
# run under Xvfb, the programs taking turns. For each start startup_probe notes, from outside:
# the time from the process start to its window being mapped, to that window first holding a
# picture, the peak resident memory once it has settled, and the processor time it used (which,
# unlike the times on the clock, holds up on a busy machine). The viewer runs on the bundled
# sample and on generated help.txt files of 16 and 64 MB; the Contents pass over each of those
# alone is timed in the same run by startup_filepass. The viewer on the sample runs once more with
# an AT-SPI bus in its D-Bus session, where its accessibility is on (without one it stays off): that
# row gives the start-up cost of being readable by a screen reader. Prints the medians and the
# ratios to the baseline, and the load of the machine before and after. Every program runs in a
# private D-Bus session, so the user's desktop plays no part. With --folder, the viewer of an
# unpacked portable folder (its own Qt, plug-ins and face) runs on the sample too, in its own row.
# A last pair of rows starts the viewer at a zoom of 150 % kept in the reader's settings against
# the bare program at a screen scale of 1.5 (QT_SCALE_FACTOR): both windows are 648 x 506 pixels.
#
#   run_startup_bench.sh [--build DIR] [--runs N] [--sample HELP.TXT] [--folder UNPACKED]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../../build" runs=15 sample="$here/../../assets/help.txt" folder=""
while [[ $# -gt 0 ]]; do
    case "$1" in
        --build) build=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --sample) sample=$2; shift 2 ;;
        --folder) folder=$(realpath "$2"); shift 2 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
build=$(realpath "$build")
viewer="$build/pallaview"
probe="$build/bench/startup/startup_probe"
baseline="$build/bench/startup/startup_baseline"
filepass="$build/bench/startup/startup_filepass"
for program in "$viewer" "$probe" "$baseline" "$filepass"; do
    [[ -x "$program" ]] || { echo "not built: $program (cmake --build $build)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/pallaview-startup.XXXXXX")
source "$here/../../tools/private-xvfb.sh"
cleanup() {
    local pid
    # The session buses, and the AT-SPI bus launcher, which outlives its session bus.
    for pid in $(cat "$work"/*.pid 2>/dev/null); do kill "$pid" 2>/dev/null; done
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

start_private_xvfb 93 1280 1024 "$work/xvfb.log" || exit 2
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" GSETTINGS_BACKEND=memory
unset WAYLAND_DISPLAY AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON
mkdir -m 700 "$work/runtime" "$work/config"

# Prints the address of a new private D-Bus session bus; cleanup ends it.
start_session_bus() {
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus-$1" 4>"$work/bus-$1.pid" \
        </dev/null >/dev/null 2>&1
    head -1 "$work/bus-$1"
}
# A session without an AT-SPI bus for every row but one, and one whose AT-SPI bus runs. The bus
# launcher, started on demand by its session's bus, would also name its bus on the display's root
# window, where every program on the display finds it, bare Qt too, and turns its accessibility
# on: started without the display, it serves its own session only.
export DBUS_SESSION_BUS_ADDRESS=$(start_session_bus plain)
readable_bus=$(unset DISPLAY; start_session_bus readable)
DBUS_SESSION_BUS_ADDRESS=$readable_bus dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null
DBUS_SESSION_BUS_ADDRESS=$readable_bus dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.Bus | awk '{print $2}' >"$work/launcher.pid"
if xprop -root AT_SPI_BUS | grep -q '='; then
    echo "an AT-SPI bus is named on the display: every row would measure a readable program" >&2
    exit 2
fi

# Each viewer start gets its own folder; the probe ends it with SIGKILL, so help.txt stays as is.
large_sizes=(16 64)
mkdir -p "$work/sample"
cp "$viewer" "$work/sample/pallaview"
cp "$sample" "$work/sample/help.txt"
if [[ -n $folder ]]; then
    [[ -x $folder/pallaview ]] || { echo "no pallaview in $folder" >&2; exit 2; }
    cp -a "$folder" "$work/folder"
    cp "$sample" "$work/folder/help.txt"
fi
for mb in "${large_sizes[@]}"; do
    mkdir -p "$work/large$mb"
    cp "$viewer" "$work/large$mb/pallaview"
    /usr/bin/python3 - "$work/large$mb/help.txt" "$mb" <<'EOF'
# Code page 932 text of the size asked for, lines of about 40 characters, a topic every 40 lines.
import sys
body = "ヘルプの本文です。行の長さはおよそ四十文字になります: line {:07d}"
out = ["●大きなヘルプ", "◇1-11.25"]
size, line, limit = 0, 0, int(sys.argv[2]) * 1024 * 1024
while size < limit:
    if line % 40 == 0:
        out.append("■トピック {:06d}".format(line // 40))
    out.append(body.format(line))
    size += len(out[-1].encode("cp932")) + 2
    line += 1
out += ["◇4- 1500", "◇5- 1200"]
open(sys.argv[1], "wb").write(("\r\n".join(out) + "\r\n").encode("cp932"))
EOF
done

measure() { # measure LABEL WIDTH HEIGHT PROGRAM
    "$probe" "$2" "$3" 500 "$4" >>"$work/$1.txt"
}

# The reader's settings of the zoomed rows: a folder of their own, holding 150 %.
mkdir -p "$work/zoomed-config/Pallaview"
printf '[General]\nzoom=150\n' >"$work/zoomed-config/Pallaview/pallaview.ini"
zoomed_size=(648 506)

echo "Xvfb $DISPLAY, $runs runs each, alternating; help.txt: bundled sample and ${large_sizes[*]} MB; load: $(cut -d' ' -f1-3 /proc/loadavg)"
# One start of each first, so that all of them start from a warm file cache; not counted.
"$probe" 432 337 0 "$baseline" >/dev/null
"$probe" 432 337 0 "$work/sample/pallaview" >/dev/null
for mb in "${large_sizes[@]}"; do "$probe" 432 337 0 "$work/large$mb/pallaview" >/dev/null; done
DBUS_SESSION_BUS_ADDRESS=$readable_bus "$probe" 432 337 0 "$work/sample/pallaview" >/dev/null
[[ -n $folder ]] && "$probe" 432 337 0 "$work/folder/pallaview" >/dev/null
QT_SCALE_FACTOR=1.5 "$probe" "${zoomed_size[@]}" 0 "$baseline" >/dev/null
XDG_CONFIG_HOME="$work/zoomed-config" "$probe" "${zoomed_size[@]}" 0 "$work/sample/pallaview" >/dev/null
for ((run = 0; run < runs; run++)); do
    measure baseline 432 337 "$baseline"
    measure sample 432 337 "$work/sample/pallaview"
    [[ -n $folder ]] && measure folder 432 337 "$work/folder/pallaview"
    DBUS_SESSION_BUS_ADDRESS=$readable_bus measure readable 432 337 "$work/sample/pallaview"
    for mb in "${large_sizes[@]}"; do measure "large$mb" 432 337 "$work/large$mb/pallaview"; done
    QT_SCALE_FACTOR=1.5 measure scaled "${zoomed_size[@]}" "$baseline"
    XDG_CONFIG_HOME="$work/zoomed-config" measure zoomed "${zoomed_size[@]}" "$work/sample/pallaview"
done
for mb in "${large_sizes[@]}"; do
    read -r pass_ms topics < <("$filepass" "$work/large$mb" "$runs")
    echo "large$mb $pass_ms $topics $(stat -c %s "$work/large$mb/help.txt")" >>"$work/filepass.txt"
done
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

/usr/bin/python3 - "$work" <<'EOF'
import statistics, sys
work = sys.argv[1]
passes = {}
for line in open(f"{work}/filepass.txt"):
    name, ms, topics, size = line.split()
    passes[name] = (float(ms), int(topics), int(size))
rows = {}
import os
folder = ["folder"] if os.path.exists(f"{work}/folder.txt") else []
for name in ["baseline", "sample"] + folder + ["readable"] + sorted(passes, key=lambda n: passes[n][2]) + ["scaled", "zoomed"]:
    runs = [tuple(map(float, line.split())) for line in open(f"{work}/{name}.txt")]
    rows[name] = [statistics.median(column) for column in zip(*runs)] + [len(runs)]
base_map, base_paint, base_rss, base_cpu, _ = rows["baseline"]
labels = {"baseline": "baseline (bare Qt)", "sample": "viewer, bundled sample", "readable": "  same, AT-SPI bus on",
          "folder": "  same, portable folder"}
labels.update({name: f"viewer, {name[5:]} MB help.txt" for name in passes})
labels.update({"scaled": "bare Qt at scale 1.5", "zoomed": "viewer, kept zoom 150 %"})
print(f"{'program':<24}{'runs':>5}{'map ms':>9}{'paint ms':>10}{'peak RSS MB':>13}{'paint/base':>12}{'RSS-base MB':>13}"
      f"{'CPU ms':>9}{'CPU/base':>10}")
for name, (mapped, painted, rss, cpu, count) in rows.items():
    print(f"{labels[name]:<24}{count:>5}{mapped:>9.1f}{painted:>10.1f}{rss / 1024:>13.1f}"
          f"{painted / base_paint:>12.2f}{(rss - base_rss) / 1024:>13.1f}{cpu:>9.1f}{cpu / base_cpu:>10.2f}")
verdict = lambda ok: "met" if ok else "MISSED"
sample_ratio = rows["sample"][1] / base_paint
print(f"first paint, sample: {sample_ratio:.2f}x baseline (target <= 1.15x): {verdict(sample_ratio <= 1.15)}")
for name, (pass_ms, topics, size) in passes.items():
    mb = size / 1024 / 1024
    budget = 1.25 * base_paint + pass_ms
    ratio = rows[name][1] / budget
    rss_extra = (rows[name][2] - base_rss) / 1024
    print(f"{labels[name]}, {topics} topics: Contents pass alone {pass_ms:.1f} ms (median)")
    print(f"  first paint {rows[name][1]:.1f} ms against 1.25 x baseline + pass = {budget:.1f} ms "
          f"({ratio:.2f} of it): {verdict(ratio <= 1.0)}")
    print(f"  peak RSS baseline + {rss_extra:.1f} MB (target <= file {mb:.1f} MB + 8 MB): {verdict(rss_extra <= mb + 8)}")
rss_extra = (rows["sample"][2] - base_rss) / 1024
print(f"peak RSS, sample: baseline + {rss_extra:.1f} MB (target <= +8 MB): {verdict(rss_extra <= 8)}")
if folder:
    unpacked, built = rows["folder"], rows["sample"]
    ratio = unpacked[1] / built[1]
    print(f"portable folder against the build, sample: first paint {ratio:.2f}x (target <= 1.1x): "
          f"{verdict(ratio <= 1.1)}, CPU {unpacked[3] / built[3]:.2f}x, peak RSS {(unpacked[2] - built[2]) / 1024:+.1f} MB")
zoomed_ratio = rows["zoomed"][1] / rows["scaled"][1]
print(f"first paint at 150 %: viewer with its kept zoom {zoomed_ratio:.2f}x bare Qt at QT_SCALE_FACTOR=1.5 "
      f"(target <= 1.15x): {verdict(zoomed_ratio <= 1.15)}")
on, off = rows["readable"], rows["sample"]
print(f"accessibility on against off, sample: first paint {on[1] / off[1]:.2f}x ({on[1] - off[1]:+.1f} ms), "
      f"peak RSS {(on[2] - off[2]) / 1024:+.1f} MB")
EOF
