# Run at install time (cmake/LinuxDeployment.cmake): copies into lib/ every library the programs
# and plug-ins in the folder load, apart from the C library's own, which every Linux system has
# and which must be the system's; then names every third-party file of the folder in
# licenses/NOTICE.txt with the Debian package it comes from, that package's copyright file in
# licenses/, and the common licence texts those files refer to.
#
# Expects PALLAVIEW_BUNDLE_PROGRAMS (the built programs), PALLAVIEW_BUNDLE_PLUGINS (paths inside the
# folder), PALLAVIEW_BUNDLE_OPENED (libraries Qt opens by name, as paths on this machine), and where
# the plug-ins, Qt's texts and the face came from.

set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
# What the programs and plug-ins need is read from the built programs and from Qt's own plug-ins,
# not from their copies in the folder, whose path would find the folder's lib/ of an earlier install.
set(modules "")
foreach(plugin IN LISTS PALLAVIEW_BUNDLE_PLUGINS)
    list(APPEND modules "${PALLAVIEW_BUNDLE_QT_PLUGINS}/${plugin}")
endforeach()

# The C library and the loader: the system's, always (a second one in a process cannot work).
set(system_libraries "^(ld-linux.*|linux-vdso.*|libc|libm|libdl|libpthread|librt|libresolv|libmvec|libutil|libanl)\\.so")
file(GET_RUNTIME_DEPENDENCIES
     EXECUTABLES ${PALLAVIEW_BUNDLE_PROGRAMS}
     MODULES ${modules}
     LIBRARIES ${PALLAVIEW_BUNDLE_OPENED}
     RESOLVED_DEPENDENCIES_VAR libraries
     UNRESOLVED_DEPENDENCIES_VAR unresolved
     PRE_EXCLUDE_REGEXES "${system_libraries}"
     POST_EXCLUDE_REGEXES "/libc\\.so" "/ld-linux")
list(APPEND libraries ${PALLAVIEW_BUNDLE_OPENED})
if(unresolved)
    message(FATAL_ERROR "Libraries the folder needs that this machine does not have: ${unresolved}")
endif()

# Each under the name the programs ask for, as a plain file (the system's are links to versions).
file(MAKE_DIRECTORY "${folder}/lib")
set(shipped "")
foreach(library IN LISTS libraries)
    get_filename_component(name "${library}" NAME)
    file(REAL_PATH "${library}" real)
    file(COPY_FILE "${real}" "${folder}/lib/${name}" ONLY_IF_DIFFERENT)
    list(APPEND shipped "lib/${name}|${real}")
endforeach()
foreach(plugin IN LISTS PALLAVIEW_BUNDLE_PLUGINS)
    list(APPEND shipped "${plugin}|${PALLAVIEW_BUNDLE_QT_PLUGINS}/${plugin}")
endforeach()
list(APPEND shipped "translations/qtbase_ja.qm|${PALLAVIEW_BUNDLE_TRANSLATIONS}/qtbase_ja.qm"
                    "fonts/${PALLAVIEW_BUNDLE_FACE_NAME}|${PALLAVIEW_BUNDLE_FACE}")

# The Debian package that installed a file; with merged /usr, a package may have named it either way.
function(debian_owner file variable)
    foreach(candidate "${file}" "/usr${file}")
        string(REGEX REPLACE "^/usr/usr/" "/usr/" candidate "${candidate}")
        string(REGEX REPLACE "^/usr/lib/" "/lib/" other "${candidate}")
        foreach(path "${candidate}" "${other}")
            execute_process(COMMAND dpkg-query -S "${path}" OUTPUT_VARIABLE owner RESULT_VARIABLE failed
                            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            if(NOT failed)
                string(REGEX REPLACE "[:,].*" "" owner "${owner}")
                set(${variable} "${owner}" PARENT_SCOPE)
                return()
            endif()
        endforeach()
    endforeach()
    message(FATAL_ERROR "No Debian package owns ${file}: its licence cannot be named")
endfunction()

set(packages "")
foreach(entry IN LISTS shipped)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 inside)
    list(GET entry 1 origin)
    debian_owner("${origin}" package)
    string(MAKE_C_IDENTIFIER "${package}" key)
    list(FIND packages "${package}" known)
    if(known EQUAL -1)
        list(APPEND packages "${package}")
        set(files_${key} "")
    endif()
    list(APPEND files_${key} "${inside}")
endforeach()
list(SORT packages)

string(CONCAT notices "\nWhat the Linux folder brings with it\n------------------------------------\n"
    "Every library and plug-in below is the unchanged build of Debian 12 (bookworm) that the programs\n"
    "were built against, under the terms in the copyright file of its Debian package. Its exact source\n"
    "is that package's source, `apt-get source NAME=VERSION` on Debian 12 or\n"
    "https://snapshot.debian.org/package/NAME/. You may replace any library in lib/ with your own\n"
    "build of that source, changed as you like: the programs load whichever lie in lib/.\n")
set(common_licenses "")
foreach(package IN LISTS packages)
    string(MAKE_C_IDENTIFIER "${package}" key)
    execute_process(COMMAND dpkg-query -W "-f=\${source:Package}=\${source:Version}" "${package}"
                    OUTPUT_VARIABLE source OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(copyright "/usr/share/doc/${package}/copyright")
    if(NOT EXISTS "${copyright}")
        message(FATAL_ERROR "No copyright file of ${package} at ${copyright}")
    endif()
    file(COPY_FILE "${copyright}" "${folder}/licenses/${package}.txt")
    list(JOIN files_${key} ", " files)
    string(APPEND notices "- ${files}\n  from Debian's ${package} (source: ${source}): licenses/${package}.txt\n")
    file(STRINGS "${copyright}" referring REGEX "common-licenses/")
    string(REGEX MATCHALL "common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]" named "${referring}")
    list(APPEND common_licenses ${named})
endforeach()

list(REMOVE_DUPLICATES common_licenses)
list(SORT common_licenses)
set(texts "")
foreach(named IN LISTS common_licenses)
    string(REPLACE "common-licenses/" "" name "${named}")
    if(EXISTS "/usr/share/common-licenses/${name}")
        file(COPY_FILE "/usr/share/common-licenses/${name}" "${folder}/licenses/common-licenses-${name}.txt")
        string(APPEND texts "  /usr/share/common-licenses/${name}: licenses/common-licenses-${name}.txt\n")
    endif()
endforeach()
string(APPEND notices "The licence texts these copyright files name under /usr/share/common-licenses/ are here:\n${texts}")
file(APPEND "${folder}/licenses/NOTICE.txt" "${notices}")
