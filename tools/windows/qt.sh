# Sourced by the Windows scripts (tools/windows/, the Wine start-up benchmark). Installs the cross
# tools and Wine, builds Qt for Windows once from Debian's own Qt source into a cache outside the
# work tree, and sets up Wine for running what was built.
#
# The cache folder is keyed by the Qt version, the compiler and the configure options, so a kept
# machine reuses it and a change of any of them builds afresh beside the old one.

windows_cache_root="${PALLAVIEW_CACHE:-$HOME/.cache/pallaview}"
windows_toolchain_file="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/mingw-w64-x86_64.cmake"
windows_packages=(g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev xz-utils zip)

run_as_root() {
    if [[ $(id -u) -ne 0 ]]; then sudo "$@"; else "$@"; fi
}

# Another session may hold the dpkg lock: wait for it instead of failing.
apt_get() {
    DEBIAN_FRONTEND=noninteractive run_as_root apt-get -o DPkg::Lock::Timeout=1200 "$@"
}

install_windows_packages() {
    local missing=() package
    for package in "${windows_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$package")
    done
    [[ ${#missing[@]} -eq 0 ]] && return 0
    echo "Installing: ${missing[*]}"
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

host_qt_version() {
    dpkg-query -W -f='${Version}' qt6-base-dev
}

# The Windows Qt must be the very version of the host Qt whose tools (moc, rcc, uic) it uses.
# Its source comes from the same suite through a deb-src line beside the system's own lines.
ensure_deb_src_line() {
    local list=/etc/apt/sources.list.d/pallaview-deb-src.sources
    [[ -e $list ]] && return 0
    if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -qs '^deb-src' /etc/apt/sources.list; then
        return 0
    fi
    if [[ -e /etc/apt/sources.list.d/debian.sources ]]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            | run_as_root tee "$list" >/dev/null
    else
        grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
            | run_as_root tee /etc/apt/sources.list.d/pallaview-deb-src.list >/dev/null
    fi
    apt_get update -qq
}

# Prints the folder of the unpacked qt6-base source, fetching it first when it is not there.
qt_source_dir() {
    local version upstream dir
    version=$(host_qt_version)
    upstream=${version%%-*}
    dir="$windows_cache_root/src/qt6-base-${version}"
    if [[ ! -e $dir/.unpacked ]]; then
        ensure_deb_src_line >&2
        rm -rf "$dir"
        mkdir -p "$dir"
        (cd "$dir" && apt-get source -qq "qt6-base=$version" >&2)
        mv "$dir/qt6-base-${upstream}" "$dir/qtbase"
        touch "$dir/.unpacked"
    fi
    echo "$dir/qtbase"
}

qt_configure_options() {
    local -a options=(
        -release -opensource -confirm-license
        -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32-
        -qt-host-path /usr
        -nomake examples -nomake tests
        -no-feature-tabletevent
        -no-dbus -no-opengl -no-sql-sqlite -no-feature-sql -no-feature-network
        -no-feature-printsupport -no-feature-concurrent -no-feature-xml
        -no-feature-direct2d -no-feature-directwrite -no-feature-directwrite3 -no-freetype
        -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -no-icu
    )
    printf '%s\n' "${options[@]}"
}

qt_cache_key() {
    {
        host_qt_version
        x86_64-w64-mingw32-g++-posix --version | head -1
        cat "$windows_toolchain_file"
        qt_configure_options
    } | sha256sum | cut -c1-12
}

# Prints where the Windows Qt of the present version, compiler and options lies in the cache.
windows_qt_cache_path() {
    echo "$windows_cache_root/qt-$(host_qt_version | cut -d+ -f1)-mingw-$(qt_cache_key)"
}

# Prints the prefix of a finished Windows Qt, building it first when the cache has none.
windows_qt_prefix() {
    local key prefix build source started
    key=$(qt_cache_key)
    prefix=$(windows_qt_cache_path)
    [[ -e $prefix/.complete ]] && { echo "$prefix"; return 0; }

    source=$(qt_source_dir)
    build="$windows_cache_root/build-qt-$key"
    started=$(date +%s)
    local -a options
    mapfile -t options < <(qt_configure_options)
    echo "Building Qt for Windows into $prefix (a fresh machine needs about 40 minutes)" >&2
    (
        # Each step is chained: set -e does not act in a subshell whose status the caller tests.
        # A build that was cut off goes on where it stopped; only a new one is configured.
        if [[ ! -e $build/build.ninja ]]; then
            rm -rf "$build" "$prefix" && mkdir -p "$build" "$prefix" &&
                # The installed Qt names the toolchain file it was built with: keep a copy that outlives the work tree.
                cp "$windows_toolchain_file" "$prefix/mingw-w64-x86_64.cmake" &&
                cd "$build" &&
                "$source/configure" -prefix "$prefix" "${options[@]}" -- -G Ninja \
                    -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-x86_64.cmake" \
                    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake || exit 1
        fi
        cd "$build" &&
            nice -n 19 cmake --build . --parallel "${PALLAVIEW_JOBS:-2}" &&
            cmake --install .
    ) >&2 || return 1
    echo "$(($(date +%s) - started)) s" >"$prefix/.build-seconds"
    touch "$prefix/.complete"
    rm -rf "$build"
    echo "$prefix"
}

# Makes a private work folder in $work; on exit the Wine server and the private X server (from
# tools/private-xvfb.sh) end and the folder goes. use_wine_work_folder NAME
use_wine_work_folder() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
    trap end_wine_work_folder EXIT
}
end_wine_work_folder() {
    wineserver -k 2>/dev/null
    stop_private_xvfb
    rm -rf "$work"
}

windows_path() { echo "Z:${1//\//\\}"; }

# Sets up Wine for this shell: a prefix of our own, made once (no question about Mono or Gecko,
# nothing of the user's), the Windows Qt at QT_PREFIX and the compiler's libraries found from
# where Debian keeps them, and one Wine server for every program of the run instead of one each.
# Needs DISPLAY. use_wine_prefix QT_PREFIX LOG
use_wine_prefix() {
    local qt_prefix=$1 log=$2 runtime
    export WINEPREFIX="$windows_cache_root/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
    export WINEPATH="$(windows_path "$qt_prefix/bin");$(windows_path "$runtime");$(windows_path /usr/x86_64-w64-mingw32/lib)"
    if [[ ! -e $WINEPREFIX/.ready ]]; then
        { wineboot --init >"$log" 2>&1 && wineserver -w && touch "$WINEPREFIX/.ready"; } \
            || { cat "$log" >&2; return 1; }
    fi
    wineserver -p 2>/dev/null || true # a server already running for the prefix serves as well
}
