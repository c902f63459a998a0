# What the programs need beside them on Linux, so that the folder runs on a desktop with nothing of
# Qt installed: the Qt libraries they load and every library those need beyond the C library
# itself, in lib/; the X11 platform plug-in, the JPEG plug-in and the input-method plug-ins in the
# folders where Qt looks for them beside the program, as in the Windows folder; Qt's Japanese texts;
# and the design's face. All of it is taken from this machine's Debian packages, the ones the
# project builds against.
#
# The programs find lib/ through their own folder ($ORIGIN) and qt.conf points Qt at the folder's
# plug-ins and texts, so neither the system's Qt nor a variable the user sets decides what loads.
# The path is a DT_RPATH, not a DT_RUNPATH: the libraries copied in have no search path of their
# own, and only an executable's DT_RPATH is searched for the libraries that libraries (and the
# plug-ins Qt opens) load in their turn.

# The built programs carry the same path: a longer path at install would otherwise be written over
# one padded with empty entries, which the loader reads as the current folder.
set_target_properties(pallaview pallaview-author PROPERTIES INSTALL_RPATH "\$ORIGIN/lib" BUILD_WITH_INSTALL_RPATH ON)
target_link_options(pallaview PRIVATE "LINKER:--disable-new-dtags")
target_link_options(pallaview-author PRIVATE "LINKER:--disable-new-dtags")

install(FILES ${PROJECT_SOURCE_DIR}/packaging/qt.conf DESTINATION .)
# Debian's Qt imports its plug-ins as targets only where the development files of their own
# libraries are installed, so the plug-ins are taken from Qt's plug-in folder by name.
set(qt_plugins "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
# Japanese is typed through an input method: IBus (and Fcitx 5, which answers as IBus), and the
# X11 compose key.
set(pallaview_plugins platforms/libqxcb.so imageformats/libqjpeg.so
    platforminputcontexts/libibusplatforminputcontextplugin.so
    platforminputcontexts/libcomposeplatforminputcontextplugin.so)
foreach(plugin IN LISTS pallaview_plugins)
    if(NOT EXISTS "${qt_plugins}/${plugin}")
        message(FATAL_ERROR "No Qt plug-in ${qt_plugins}/${plugin} (Debian: libqt6gui6)")
    endif()
    get_filename_component(folder "${plugin}" DIRECTORY)
    install(FILES "${qt_plugins}/${plugin}" DESTINATION "${folder}")
endforeach()

set(PALLAVIEW_QT_TRANSLATIONS /usr/share/qt6/translations CACHE PATH "Where qtbase_ja.qm is")
if(NOT EXISTS ${PALLAVIEW_QT_TRANSLATIONS}/qtbase_ja.qm)
    message(FATAL_ERROR "No qtbase_ja.qm in ${PALLAVIEW_QT_TRANSLATIONS} (Debian: qt6-translations-l10n)")
endif()
install(FILES ${PALLAVIEW_QT_TRANSLATIONS}/qtbase_ja.qm DESTINATION translations)

# The face the layout is measured with on Linux; the program loads it from fonts/ for its windows.
set(PALLAVIEW_DESIGN_FACE /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf CACHE FILEPATH
    "IPA P Gothic, the design's face on Linux")
if(NOT EXISTS ${PALLAVIEW_DESIGN_FACE})
    message(FATAL_ERROR "No ${PALLAVIEW_DESIGN_FACE} (Debian: fonts-ipafont-gothic)")
endif()
install(FILES ${PALLAVIEW_DESIGN_FACE} DESTINATION fonts)

# The X11 plug-in opens libXcursor by name for the desktop's cursor theme; it comes along with the
# rest, so that what is loaded is the folder's wherever it runs.
find_file(PALLAVIEW_XCURSOR libXcursor.so.1 PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} NO_DEFAULT_PATH)
if(NOT PALLAVIEW_XCURSOR)
    message(FATAL_ERROR "No libXcursor.so.1 (Debian: libxcursor1)")
endif()

# The libraries are gathered once the programs and plug-ins are in place, together with the notice
# of each: cmake/LinuxBundle.cmake, run by Packaging.cmake after the notice is installed.
get_filename_component(face_name "${PALLAVIEW_DESIGN_FACE}" NAME)
install(CODE "set(PALLAVIEW_BUNDLE_PROGRAMS \"$<TARGET_FILE:pallaview>;$<TARGET_FILE:pallaview-author>\")
              set(PALLAVIEW_BUNDLE_PLUGINS \"${pallaview_plugins}\")
              set(PALLAVIEW_BUNDLE_OPENED \"${PALLAVIEW_XCURSOR}\")
              set(PALLAVIEW_BUNDLE_QT_PLUGINS \"${qt_plugins}\")
              set(PALLAVIEW_BUNDLE_TRANSLATIONS \"${PALLAVIEW_QT_TRANSLATIONS}\")
              set(PALLAVIEW_BUNDLE_FACE \"${PALLAVIEW_DESIGN_FACE}\")
              set(PALLAVIEW_BUNDLE_FACE_NAME \"${face_name}\")")
