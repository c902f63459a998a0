#!/usr/bin/env bash
# The Linux tarball as a reader without Qt gets it: unpacked into a minimal Debian 12 root (no Qt,
# no fonts, no X libraries; tools/linux-root.sh builds it once into the cache), the viewer started
# there with chroot against an X server of the host. Checks that ldd finds every library of both
# programs and of the plug-ins in the folder itself (inside the root, and on this machine, whose own
# Qt must not be the one loaded), that pallaview-author checks the sample there, and that the
# contents and a topic look as they do from the build folder on this machine: the same text in the
# same places. Needs root, for chroot; exits 77 (skipped) without it.
#
#   run_portable_e2e.sh --package TARBALL --binary BUILT_VIEWER --sample HELP.TXT [--shots DIR]
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tools/private-xvfb.sh"
package="" binary="" sample="" shots=""
while [[ $# -gt 0 ]]; do
    case "$1" in
    --package) package=$(realpath "$2"); shift 2 ;;
    --binary) binary=$(realpath "$2"); shift 2 ;;
    --sample) sample=$(realpath "$2"); shift 2 ;;
    --shots) shots=$(realpath "$2"); shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
[[ -f $package && -x $binary && -f $sample ]] || { echo "usage: $0 --package TARBALL --binary VIEWER --sample HELP.TXT" >&2; exit 2; }
[[ $(id -u) -eq 0 ]] || { echo "SKIP: chroot into the Debian root needs root"; exit 77; }
for tool in Xvfb xdotool import compare unshare chroot; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 2; }
done
root=$("$here/../../tools/linux-root.sh") || { echo "no Debian root" >&2; exit 2; }

# The folder lives inside the root for the run only; the root itself stays as built.
inside=/opt/pallaview-e2e-$$
work=$(mktemp -d)
app_pid=""
cleanup() {
    [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    stop_private_xvfb
    rm -rf "$work" "${root:?}$inside"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$root$inside"
tar -xzf "$package" -C "$root$inside" --strip-components=1 || fail "the tarball does not unpack"
folder="$root$inside"
[[ -f $folder/help.txt ]] || fail "the tarball holds no help.txt"

start_private_xvfb 200 1024 768 "$work/xvfb.log" || exit 2

# Runs a command inside the root, in a mount namespace of its own: /proc (where the program learns
# its own folder), /dev and the host's X sockets are bound in, and vanish with it. exec all the way,
# so that a program started in the background has the process id $! names. Only DISPLAY and the
# basics: nothing of this machine's environment reaches the program.
in_root=(unshare --mount --propagation private bash -c '
    root=$1; shift
    mount -t proc proc "$root/proc" && mount --rbind /dev "$root/dev" \
        && mkdir -p "$root/tmp/.X11-unix" && mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" || exit 3
    exec chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 DISPLAY="$DISPLAY" "$@"
' in_root "$root")

# ldd of both programs: nothing missing, nothing from outside the folder but the C library, which
# the folder never brings. (The plug-ins are opened by the viewer and find lib/ through its path;
# what the running viewer has loaded is checked below.)
the_c_library='/(libc|libm|libdl|libpthread|librt|libresolv|libmvec|libutil|libanl)\.so\.[0-9]+$|/ld-linux-x86-64\.so\.2$|/gconv/'
check_ldd() { # check_ldd WHERE FOLDER_AS_SEEN LDD_OUTPUT
    local where=$1 seen=$2 output=${3//\/.\///} outside # $ORIGIN comes out as FOLDER/./lib
    grep -q 'not found' <<<"$output" && { grep 'not found' <<<"$output"; fail "ldd $where: a library is not found"; }
    outside=$(grep '=>' <<<"$output" | grep -v "=> $seen/lib/" | awk '{print $3}' | grep -vE "$the_c_library")
    [[ -z $outside ]] || { echo "$outside"; fail "ldd $where: libraries from outside the folder"; }
    grep -q "libQt6Core.so.6 => $seen/lib/libQt6Core.so.6" <<<"$output" || fail "ldd $where: Qt Core is not the folder's"
}
programs=(pallaview pallaview-author)
ldd_inside=$("${in_root[@]}" sh -c "cd $inside && for f in ${programs[*]}; do echo \$f:; ldd \$f; done") || fail "ldd in the root failed"
check_ldd "in the Debian root" "$inside" "$ldd_inside"
ldd_host=$(cd "$folder" && for f in "${programs[@]}"; do echo "$f:"; ldd "$f"; done)
check_ldd "on this machine, which has its own Qt" "$folder" "$ldd_host"
echo "ldd: every library of both programs found, in the folder (in the root and on this machine)"
echo "$ldd_inside" >"$work/ldd-root.txt"

# Every shared object the running viewer has mapped is the folder's, or the C library's.
check_loaded() { # check_loaded WHERE
    local outside
    outside=$(awk '$6 ~ /\.so/ {print $6}' "/proc/$app_pid/maps" | sort -u | grep -v "^$folder/" | grep -vE "$the_c_library")
    [[ -z $outside ]] || { echo "$outside"; fail "$1: the viewer loaded libraries from outside its folder"; }
    grep -q "^$folder/platforms/libqxcb.so\$" <(awk '{print $6}' "/proc/$app_pid/maps") \
        || fail "$1: the viewer did not load the folder's X11 plug-in"
}

"${in_root[@]}" "$inside/pallaview-author" check --fail-level=warning "$inside/help.txt" >"$work/author.log" 2>&1 \
    || { cat "$work/author.log"; fail "pallaview-author check failed in the root"; }
echo "pallaview-author check: clean in the root"

viewer_window() {
    local i id
    for ((i = 0; i < 150; i++)); do
        id=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^TENKO$' 2>/dev/null | head -1)
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        kill -0 "$app_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
# A picture of the window once it has stopped changing (two pictures alike in a row): a loaded
# machine paints later, not differently.
settled_shot() { # settled_shot WINDOW FILE
    local i
    import -window "$1" "$2" 2>/dev/null || return 1
    for ((i = 0; i < 60; i++)); do
        sleep 0.3
        import -window "$1" "$work/again.png" 2>/dev/null || return 1
        [[ "$(compare -metric AE "$2" "$work/again.png" null: 2>&1)" == 0 ]] && return 0
        mv "$work/again.png" "$2"
    done
    return 1
}
# Takes the contents and the first topic of the viewer just started; NAME-contents.png, NAME-topic.png.
take_screens() { # take_screens NAME [WHERE: check that only the folder's libraries are loaded]
    local id
    id=$(viewer_window) || { cat "$work/app.log" >&2; fail "$1: the viewer did not open"; }
    settled_shot "$id" "$work/$1-contents.png" || fail "$1: no settled picture of the contents"
    [[ -n ${2:-} ]] && check_loaded "$2"
    xdotool windowfocus --sync "$id"
    xdotool key Return
    sleep 0.3
    settled_shot "$id" "$work/$1-topic.png" || fail "$1: no settled picture of the topic"
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null
    app_pid=""
}

# On this machine from the build folder: the program beside a copy of the sample.
mkdir "$work/build"
cp "$binary" "$work/build/pallaview"
cp "$sample" "$work/build/help.txt"
(cd "$work/build" && exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY ./pallaview >"$work/app.log" 2>&1) &
app_pid=$!
take_screens build
# The unpacked folder on this machine, which has its own Qt and fonts: the folder's are loaded.
(cd "$folder" && exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u QT_PLUGIN_PATH -u LD_LIBRARY_PATH \
    ./pallaview >"$work/app.log" 2>&1) &
app_pid=$!
take_screens host "on this machine"
# In the root, from the unpacked folder.
"${in_root[@]}" "$inside/pallaview" >"$work/app.log" 2>&1 &
app_pid=$!
take_screens root "in the Debian root"
echo "the running viewer: only the folder's libraries and plug-ins, on this machine and in the root"

# The same text in the same places: the pictures of the folder's viewer, in the root and on this
# machine, differ from the build's in few pixels. A line broken elsewhere, another face, or boxes
# in place of the Japanese text change thousands.
for screen in contents topic; do
    built="$work/build-$screen.png"
    total=$(identify -format '%[fx:w*h]' "$built")
    [[ -n "$shots" ]] && cp "$built" "$shots/portable-build-$screen.png"
    for where in root host; do
        shot="$work/$where-$screen.png"
        [[ -n "$shots" ]] && cp "$shot" "$shots/portable-$where-$screen.png"
        [[ "$(identify -format %wx%h "$built")" == "$(identify -format %wx%h "$shot")" ]] \
            || fail "$screen, $where: a window of another size"
        differing=$(compare -metric AE -fuzz 25% "$built" "$shot" null: 2>&1)
        echo "$screen, $where against the build: $differing of $total pixels differ"
        [[ $differing =~ ^[0-9]+$ ]] || fail "$screen, $where: could not compare ($differing)"
        ((differing * 1000 <= total)) || fail "$screen, $where: the folder's window differs from the build's in $differing pixels"
    done
done
echo "the oldest C library the folder needs: $("$here/../../tools/glibc-floor.sh" "$folder" | head -1)"
echo "portable e2e: passed"
