# What the program needs beside it on Windows: the Qt and MinGW-w64 libraries it loads and the
# platform and JPEG plug-ins in the folders where Qt looks for them beside the program. No style
# plug-in: the program draws with the classic style built into Qt's widgets.
# A cross-built Qt has no deployment tool, so the list is spelled out here.

set_target_properties(pallaview PROPERTIES WIN32_EXECUTABLE ON) # no console window
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets> DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QJpegPlugin> DESTINATION imageformats)

# Qt's own Japanese texts (the menus of the text box and the scroll bar). The translation files are
# the same on every system, so the host's serve; the program looks for them beside itself.
set(PALLAVIEW_QT_TRANSLATIONS /usr/share/qt6/translations CACHE PATH "Where qtbase_ja.qm is")
if(NOT EXISTS ${PALLAVIEW_QT_TRANSLATIONS}/qtbase_ja.qm)
    message(FATAL_ERROR "No qtbase_ja.qm in ${PALLAVIEW_QT_TRANSLATIONS} (Debian: qt6-translations-l10n)")
endif()
install(FILES ${PALLAVIEW_QT_TRANSLATIONS}/qtbase_ja.qm DESTINATION translations)

# The compiler's own run-time libraries, which Qt and the program load.
foreach(library libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "The compiler does not know where ${library} is")
    endif()
    install(FILES ${path} DESTINATION .)
endforeach()

# CPack strips only what this project builds; the libraries copied in above keep their symbols
# (MinGW's libstdc++ alone is 23 MB with them, 2 MB without).
install(CODE "set(PALLAVIEW_STRIP \"${CMAKE_STRIP}\")")
install(CODE [[
    file(GLOB_RECURSE libraries "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/*.dll")
    foreach(library IN LISTS libraries)
        execute_process(COMMAND "${PALLAVIEW_STRIP}" --strip-unneeded "${library}" RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "Could not strip ${library}")
        endif()
    endforeach()
]])
