# The notices of what the Windows package adds: Qt, built from Debian's qt6-base source with the
# third-party code it compiles in, Qt's Japanese texts, and the MinGW-w64 run-time libraries.
# tools/windows/build.sh says where the Qt source is, which Debian source package it came from and
# how Qt was configured.

set(PALLAVIEW_QT_SOURCE_DIR "" CACHE PATH "The qtbase source the Windows Qt was built from")
set(PALLAVIEW_QT_SOURCE_PACKAGE "" CACHE STRING "Debian's source package of it, as name and version")
set(PALLAVIEW_QT_CONFIGURE_OPTIONS "" CACHE STRING "The options Qt was configured with")
if(NOT EXISTS "${PALLAVIEW_QT_SOURCE_DIR}/debian/copyright" OR NOT PALLAVIEW_QT_SOURCE_PACKAGE
   OR NOT PALLAVIEW_QT_CONFIGURE_OPTIONS)
    message(FATAL_ERROR "The Windows package names the Qt source it ships: set PALLAVIEW_QT_SOURCE_DIR, "
                        "PALLAVIEW_QT_SOURCE_PACKAGE and PALLAVIEW_QT_CONFIGURE_OPTIONS (tools/windows/build.sh does)")
endif()

# The third-party code inside the Qt libraries and plug-ins of the package: Qt Core's number
# formatting, easing curves, hashes, CBOR, regular expressions and zlib; Qt Gui's PNG, text shaping,
# Markdown and colour profile; the JPEG plug-in's libjpeg. Each folder's qt_attribution.json names
# its parts and their licence files.
set(qt_third_party double-conversion easing md4 md5 sha1 sha3 rfc6234 blake2 tinycbor pcre2 zlib
    libpng harfbuzz-ng md4c icc libjpeg)

# Installs a licence file of a third-party folder of Qt and prints its name in the package.
function(qt_third_party_text folder file variable)
    get_filename_component(base "${file}" NAME)
    set(name "qt-${folder}-${base}")
    if(NOT base MATCHES "\\.(txt|md)$")
        string(APPEND name ".txt")
    endif()
    pallaview_license_text("${PALLAVIEW_QT_SOURCE_DIR}/src/3rdparty/${folder}/${file}" "${name}")
    set(${variable} "licenses/${name}" PARENT_SCOPE)
endfunction()

# One line of the notice for a part named in a folder's qt_attribution.json, its licence files
# installed; a part without a file of its own (public domain code) is covered by Debian's copyright.
function(qt_third_party_notice folder entry notices_variable)
    foreach(field Name Version License LicenseId LicenseFile)
        string(JSON ${field} ERROR_VARIABLE missing GET "${entry}" ${field})
        if(missing)
            set(${field} "")
        endif()
    endforeach()
    set(files "${LicenseFile}")
    string(JSON count ERROR_VARIABLE missing LENGTH "${entry}" LicenseFiles)
    if(NOT missing AND count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(index RANGE ${last})
            string(JSON file GET "${entry}" LicenseFiles ${index})
            list(APPEND files "${file}")
        endforeach()
    endif()
    if(NOT LicenseId)
        set(LicenseId "${License}")
    endif()
    set(texts "")
    foreach(file IN LISTS files)
        qt_third_party_text(${folder} "${file}" text)
        list(APPEND texts "${text}")
    endforeach()
    if(NOT texts)
        set(texts "licenses/Qt-Debian-copyright.txt")
    endif()
    list(JOIN texts ", " texts)
    string(STRIP "${Name} ${Version}" named)
    set(${notices_variable} "${${notices_variable}}- ${named} (${LicenseId}), in Qt:\n  ${texts}\n" PARENT_SCOPE)
endfunction()

set(qt_parts "")
foreach(folder IN LISTS qt_third_party)
    file(READ "${PALLAVIEW_QT_SOURCE_DIR}/src/3rdparty/${folder}/qt_attribution.json" attribution)
    string(JSON kind TYPE "${attribution}")
    if(kind STREQUAL "ARRAY")
        string(JSON last LENGTH "${attribution}")
        math(EXPR last "${last} - 1")
        foreach(index RANGE ${last})
            string(JSON entry GET "${attribution}" ${index})
            qt_third_party_notice(${folder} "${entry}" qt_parts)
        endforeach()
    else()
        qt_third_party_notice(${folder} "${attribution}" qt_parts)
    endif()
endforeach()

pallaview_license_text("${PALLAVIEW_QT_SOURCE_DIR}/LICENSES/LGPL-3.0-only.txt" Qt-LGPL-3.0.txt)
pallaview_license_text("${PALLAVIEW_QT_SOURCE_DIR}/LICENSES/GPL-3.0-only.txt" GPL-3.0.txt)
pallaview_license_text("${PALLAVIEW_QT_SOURCE_DIR}/debian/copyright" Qt-Debian-copyright.txt)
pallaview_license_text(/usr/share/doc/qt6-translations-l10n/copyright Qt-translations.txt)

# The compiler's run-time libraries, each with the copyright file of the Debian package it is from.
set(runtime_parts "")
set(gcc_terms "GPL-3.0 with the GCC Runtime Library Exception")
foreach(library_and_terms "libstdc++-6.dll|${gcc_terms}" "libgcc_s_seh-1.dll|${gcc_terms}"
        "libwinpthread-1.dll|MIT and ZPL-2.1")
    string(REPLACE "|" ";" library_and_terms "${library_and_terms}")
    list(GET library_and_terms 0 library)
    list(GET library_and_terms 1 terms)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REAL_PATH "${path}" path)
    execute_process(COMMAND dpkg-query -S "${path}" OUTPUT_VARIABLE owner RESULT_VARIABLE failed
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(failed)
        message(FATAL_ERROR "No Debian package owns ${path}: its licence cannot be named")
    endif()
    string(REGEX REPLACE ":.*" "" package "${owner}")
    pallaview_license_text(/usr/share/doc/${package}/copyright ${package}.txt)
    pallaview_debian_version(${package} package_version)
    string(APPEND runtime_parts "- ${library} (${terms}), from MinGW-w64 (Debian ${package} ${package_version}):\n"
                                "  licenses/${package}.txt\n")
endforeach()

list(JOIN PALLAVIEW_QT_CONFIGURE_OPTIONS " " qt_options)
string(REPLACE " " "=" qt_source_request "${PALLAVIEW_QT_SOURCE_PACKAGE}")
string(APPEND PALLAVIEW_PLATFORM_NOTICES
    "- Qt 6 (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms/qwindows.dll,\n"
    "  imageformats/qjpeg.dll), under the GNU LGPL version 3: licenses/Qt-LGPL-3.0.txt, which adds\n"
    "  to licenses/GPL-3.0.txt; the copyright of every file of Qt's source:\n"
    "  licenses/Qt-Debian-copyright.txt.\n"
    "  The exact source that was built is Debian's source package ${PALLAVIEW_QT_SOURCE_PACKAGE}\n"
    "  (`apt-get source ${qt_source_request}` on Debian 12, or\n"
    "  https://snapshot.debian.org/package/qt6-base/), configured with:\n"
    "  ${qt_options}\n"
    "  and built with the MinGW-w64 cross compiler. You may replace these libraries with your own\n"
    "  build of that source, changed as you like; the program loads whichever lie beside it.\n"
    "- Qt's Japanese texts (translations/qtbase_ja.qm), from Debian's qt6-translations-l10n:\n"
    "  licenses/Qt-translations.txt\n"
    "${qt_parts}${runtime_parts}")
