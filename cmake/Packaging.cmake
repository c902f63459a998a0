# The portable folder: `cmake --install <build> --prefix DIR` puts the program, the sample help.txt
# (only where no help.txt is there yet: that one is the user's document) and what the system needs
# beside it in DIR; `cpack` packs the same folder as a .tar.gz on Linux and a .zip for Windows. The
# program reads the help.txt of its own folder, so the folder runs wherever it is unpacked.

install(TARGETS pallaview RUNTIME DESTINATION .)
# The author's companion, with its man page.
install(TARGETS pallaview-author RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pallaview-author.1 DESTINATION share/man/man1)

install(CODE "set(PALLAVIEW_SAMPLE_HELP \"${PROJECT_SOURCE_DIR}/assets/help.txt\")")
install(CODE [[
    set(help "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/help.txt")
    if(EXISTS "${help}" OR IS_SYMLINK "${help}")
        message(STATUS "Keeping: ${help}")
    else()
        file(INSTALL "${PALLAVIEW_SAMPLE_HELP}" DESTINATION "${CMAKE_INSTALL_PREFIX}"
             PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
]])

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsDeployment.cmake)
    set(CPACK_GENERATOR ZIP)
else()
    include(${CMAKE_CURRENT_LIST_DIR}/LinuxDeployment.cmake)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/pallaview.desktop DESTINATION .)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/icon256.png DESTINATION . RENAME pallaview.png)
    set(CPACK_GENERATOR TGZ)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Licenses.cmake)
if(NOT WIN32)
    install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/LinuxBundle.cmake) # after the notice it adds to
endif()

set(CPACK_PACKAGE_NAME pallaview)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A small viewer for one help.txt in code page 932")
set(CPACK_PACKAGE_FILE_NAME "pallaview-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
