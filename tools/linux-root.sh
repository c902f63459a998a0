#!/usr/bin/env bash
# A minimal Debian 12 root (mmdebstrap's minbase variant: no Qt, no fonts, no X libraries), in
# which the Linux tarball is tried as a reader without Qt gets it. Built once into the cache beside
# Qt for Windows, from the Debian mirror this machine's apt uses, and reused; prints its path.
# Building it needs root (it is a chroot) and about 250 MB.
#
#   tools/linux-root.sh
set -euo pipefail

cache=${PALLAVIEW_CACHE:-$HOME/.cache/pallaview}
root="$cache/linux-root-bookworm"
if [[ -e $root/.complete ]]; then
    echo "$root"
    exit 0
fi
[[ $(id -u) -eq 0 ]] || { echo "building the Debian root needs root" >&2; exit 2; }
command -v mmdebstrap >/dev/null || { echo "missing mmdebstrap (tools/install-deps.sh)" >&2; exit 2; }

# The mirror of this machine's bookworm sources (deb822 or one-line form), else Debian's own.
mirror_of_host() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f $file ]] || continue
        awk '/^Types:/ {deb = ($0 ~ / deb( |$)/)} /^URIs:/ {uri = $2} /^Suites:/ && deb && / bookworm( |$)/ {print uri; exit}
             /^$/ {deb = 0; uri = ""}' "$file" || true
    done
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null \
        | awk '$1 == "deb" && $3 == "bookworm" {print ($2 ~ /^\[/ ? $3 : $2); exit}' || true
    echo http://deb.debian.org/debian
}
mirror=$(mirror_of_host)
mirror=${mirror%%$'\n'*}

mkdir -p "$cache"
# One build at a time: a second caller waits for the first and then finds the root complete.
exec 9>"$cache/linux-root-bookworm.lock"
flock 9
if [[ -e $root/.complete ]]; then
    echo "$root"
    exit 0
fi
rm -rf "$root.partial"
echo "building $root from $mirror (once)" >&2
mmdebstrap --quiet --variant=minbase bookworm "$root.partial" "$mirror" >&2
rm -rf "$root"
mv "$root.partial" "$root"
touch "$root/.complete"
echo "$root"
