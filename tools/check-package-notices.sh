#!/usr/bin/env bash
# Checks that a package (the Linux .tar.gz or the Windows .zip) holds the notice of every
# third-party part it ships: for each part the package holds, the file in licenses/ that must name
# it. Every library (.dll, .so) and face (.ttf) in the package must be named in licenses/NOTICE.txt,
# and every file that NOTICE.txt names must be there. Prints one line per failure and "N passed, M failed" last.
#
#   tools/check-package-notices.sh PACKAGE
set -uo pipefail
[[ -f "${1:-}" ]] || { echo "usage: $0 PACKAGE (.zip or .tar.gz)" >&2; exit 2; }
package=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/pallaview-notices.XXXXXX")
trap 'rm -rf "$work"' EXIT
case "$package" in
*.zip) (cd "$work" && unzip -q "$package") ;;
*.tar.gz) tar -xzf "$package" -C "$work" ;;
*) echo "not a package: $package" >&2; exit 2 ;;
esac
root=$(ls -d "$work"/*/ | head -1)
cd "$root" || exit 2

# part | a file of the package that shows the part is there | the notice file | words it must hold
table=(
    "Pallaview's own terms|pallaview*|licenses/NOTICE.txt|本ソフトの著作権は作者Velmoraが保有しています"
    "Pallaview's redistribution terms|pallaview*|licenses/NOTICE.txt|再配布は自由ですが"
    "CLI11 in pallaview-author|pallaview-author*|licenses/CLI11.txt|CLI11"
    "CLI11 named in the notice|pallaview-author*|licenses/NOTICE.txt|CLI11"
    "nlohmann/json in pallaview-author|pallaview-author*|licenses/nlohmann-json.txt|Niels Lohmann"
    "nlohmann/json named in the notice|pallaview-author*|licenses/NOTICE.txt|nlohmann/json"
    "Qt under the LGPL version 3|Qt6Core.dll|licenses/Qt-LGPL-3.0.txt|GNU LESSER GENERAL PUBLIC LICENSE"
    "the GPL version 3 the LGPL adds to|Qt6Core.dll|licenses/GPL-3.0.txt|GNU GENERAL PUBLIC LICENSE"
    "the copyright of Qt's source|Qt6Core.dll|licenses/Qt-Debian-copyright.txt|Upstream-Name: qtbase"
    "where Qt's source comes from|Qt6Core.dll|licenses/NOTICE.txt|apt-get source qt6-base="
    "how Qt was configured|Qt6Core.dll|licenses/NOTICE.txt|-qt-libjpeg"
    "zlib in Qt Core|Qt6Core.dll|licenses/qt-zlib-LICENSE.txt|Jean-loup Gailly"
    "PCRE2 in Qt Core|Qt6Core.dll|licenses/qt-pcre2-LICENCE.txt|PCRE2"
    "double-conversion in Qt Core|Qt6Core.dll|licenses/qt-double-conversion-LICENSE.txt|Google"
    "TinyCBOR in Qt Core|Qt6Core.dll|licenses/NOTICE.txt|TinyCBOR"
    "libpng in Qt Gui|Qt6Gui.dll|licenses/qt-libpng-LICENSE.txt|PNG"
    "HarfBuzz in Qt Gui|Qt6Gui.dll|licenses/qt-harfbuzz-ng-COPYING.txt|HarfBuzz"
    "libjpeg-turbo in the JPEG plug-in|imageformats/qjpeg.dll|licenses/qt-libjpeg-LICENSE.txt|libjpeg-turbo"
    "the IJG licence of libjpeg|imageformats/qjpeg.dll|licenses/qt-libjpeg-ijg-license.txt|Independent JPEG Group"
    "Qt's Japanese texts|translations/qtbase_ja.qm|licenses/*translations*.txt|Qt"
    "Debian's Qt under the LGPL version 3|lib/libQt6Core.so.6|licenses/common-licenses-LGPL-3.txt|GNU LESSER GENERAL PUBLIC LICENSE"
    "the GPL version 3 the LGPL adds to|lib/libQt6Core.so.6|licenses/common-licenses-GPL-3.txt|GNU GENERAL PUBLIC LICENSE"
    "the copyright of Debian's Qt source|lib/libQt6Core.so.6|licenses/libqt6core6.txt|Upstream-Name: qtbase"
    "where Debian's Qt source comes from|lib/libQt6Core.so.6|licenses/NOTICE.txt|apt-get source qt6-base="
    "the X11 platform plug-in's package|platforms/libqxcb.so|licenses/NOTICE.txt|platforms/libqxcb.so"
    "xkbcommon-x11 for the X11 keyboard|lib/libxkbcommon-x11.so.0|licenses/libxkbcommon-x11-0.txt|Dan Nicholson"
    "libxcb of the X11 plug-in|lib/libxcb.so.1|licenses/libxcb1.txt|Bart Massey, Jamey Sharp, and Josh Triplett"
    "libstdc++ of GCC|lib/libstdc++.so.6|licenses/libstdc++6.txt|GCC RUNTIME LIBRARY EXCEPTION"
    "ICU in Qt Core|lib/libicuuc.so.*|licenses/libicu*.txt|ICU"
    "the IPA Font License of the design's face|fonts/ipagp.ttf|licenses/fonts-ipafont-gothic.txt|IPA Font License"
    "the face named in the notice|fonts/ipagp.ttf|licenses/NOTICE.txt|fonts/ipagp.ttf"
    "libstdc++ of MinGW-w64|libstdc++-6.dll|licenses/gcc-mingw-w64-*.txt|GCC RUNTIME LIBRARY EXCEPTION"
    "libgcc of MinGW-w64|libgcc_s_seh-1.dll|licenses/gcc-mingw-w64-*.txt|GCC RUNTIME LIBRARY EXCEPTION"
    "winpthreads of MinGW-w64|libwinpthread-1.dll|licenses/mingw-w64-*.txt|winpthreads"
)

passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

shipped_any=0
for row in "${table[@]}"; do
    IFS='|' read -r part shipped notice words <<<"$row"
    # shellcheck disable=SC2086 # the patterns are globs
    compgen -G "$shipped" >/dev/null || continue
    shipped_any=1
    files=$(compgen -G "$notice")
    if [[ -z "$files" ]]; then
        fail "$part: no $notice"
    elif grep -qF -- "$words" $files; then
        passed=$((passed + 1))
    else
        fail "$part: $notice does not name \"$words\""
    fi
done
[[ $shipped_any -eq 1 ]] || fail "the package holds no program"

# Every library and face shipped is named in the notice.
while IFS= read -r library; do
    if grep -qF -- "$(basename "$library")" licenses/NOTICE.txt 2>/dev/null; then
        passed=$((passed + 1))
    else
        fail "$library is not named in licenses/NOTICE.txt"
    fi
done < <(find . -name '*.dll' -o -name '*.so' -o -name '*.so.*' -o -name '*.ttf')

# Every licence file the notice names is in the package.
while IFS= read -r named; do
    if [[ -f $named ]]; then passed=$((passed + 1)); else fail "licenses/NOTICE.txt names $named, which is missing"; fi
done < <(grep -oE 'licenses/[A-Za-z0-9_.+-]+\.(txt|md)' licenses/NOTICE.txt 2>/dev/null | sort -u)

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
