# The notices and licence texts that travel with the package: licenses/NOTICE.txt names every part
# of the package, its terms and the file in licenses/ that holds them. The texts are the Debian
# packages' own copyright files of what was built in, copied at install time from this machine.

set(PALLAVIEW_LICENSE_TEXTS "")
set(PALLAVIEW_PLATFORM_NOTICES "")

# Installs a licence text as licenses/NAME.
function(pallaview_license_text file name)
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "No licence text at ${file}: the package would ship without it")
    endif()
    install(FILES "${file}" DESTINATION licenses RENAME "${name}")
endfunction()

# The Debian package's version of a host package, for the notice.
function(pallaview_debian_version package variable)
    execute_process(COMMAND dpkg-query -W "-f=\${Version}" ${package}
                    OUTPUT_VARIABLE version RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(failed)
        set(version "(version unknown)")
    endif()
    set(${variable} "${version}" PARENT_SCOPE)
endfunction()

pallaview_debian_version(libcli11-dev PALLAVIEW_CLI11_VERSION)
pallaview_debian_version(nlohmann-json3-dev PALLAVIEW_JSON_VERSION)
pallaview_license_text(/usr/share/doc/libcli11-dev/copyright CLI11.txt)
pallaview_license_text(/usr/share/doc/nlohmann-json3-dev/copyright nlohmann-json.txt)

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsLicenses.cmake)
    set(PALLAVIEW_EXE .exe)
else()
    execute_process(COMMAND dpkg-query -W "-f=\${source:Package}=\${source:Version}" libqt6core6
                    OUTPUT_VARIABLE qt_source OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(APPEND PALLAVIEW_PLATFORM_NOTICES
        "- Qt 6 (lib/libQt6*.so.6 and the plug-ins in platforms/, imageformats/ and\n"
        "  platforminputcontexts/), Debian's build of ${qt_source}, under the GNU LGPL version 3:\n"
        "  licenses/common-licenses-LGPL-3.txt, which adds to licenses/common-licenses-GPL-3.txt; the\n"
        "  copyright of every file of Qt's source, the third-party code inside it included:\n"
        "  licenses/libqt6core6.txt. The exact source is `apt-get source ${qt_source}` on Debian 12.\n"
        "- Qt's Japanese texts (translations/qtbase_ja.qm) and the face IPA P Gothic (fonts/), under the\n"
        "  terms named below.\n")
    set(PALLAVIEW_EXE "")
endif()

configure_file(${PROJECT_SOURCE_DIR}/packaging/NOTICE.txt.in ${PROJECT_BINARY_DIR}/NOTICE.txt @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/NOTICE.txt DESTINATION licenses)
