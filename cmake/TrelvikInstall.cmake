# Installing like a Debian program: the programs of TRELVIK_APPS to bin/, the data files to
# share/trelvik (where the programs look for them, beside their own bin/), the man pages, the
# desktop entry and its icon; CPack makes a .deb of the same (cpack -G DEB in the build folder).
include(GNUInstallDirs)

# Run from the build folder, trelvik finds the checkout's data files through this link, as an
# installed one finds PREFIX/share/trelvik.
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/trelvik-data SYMBOLIC)

set(TRELVIK_INSTALLED_APPS "")
foreach(app ${TRELVIK_APPS})
    if(TARGET ${app})
        list(APPEND TRELVIK_INSTALLED_APPS ${app})
    endif()
endforeach()
install(TARGETS ${TRELVIK_INSTALLED_APPS} RUNTIME DESTINATION bin)
if(TARGET test_apps)
    # The man page test checks one page for each of these, naming every option of its --help.
    string(REPLACE ";" "," installed_list "${TRELVIK_INSTALLED_APPS}")
    target_compile_definitions(test_apps PRIVATE TRELVIK_INSTALLED_APPS="${installed_list}")
endif()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION share/trelvik)

# Debian keeps man pages and the changelog compressed, without a time stamp in the gzip header.
find_program(GZIP_PROGRAM gzip REQUIRED)
function(trelvik_gzipped source output)
    add_custom_command(OUTPUT ${output}
                       COMMAND ${GZIP_PROGRAM} -9nc ${source} > ${output}
                       DEPENDS ${source} VERBATIM)
endfunction()
set(gzipped_files "")
foreach(app ${TRELVIK_INSTALLED_APPS})
    set(page ${CMAKE_SOURCE_DIR}/docs/man/${app}.1)
    if(EXISTS ${page})
        trelvik_gzipped(${page} ${CMAKE_BINARY_DIR}/man/${app}.1.gz)
        list(APPEND gzipped_files ${CMAKE_BINARY_DIR}/man/${app}.1.gz)
        install(FILES ${CMAKE_BINARY_DIR}/man/${app}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)

# The Debian changelog carries the project's version, so the package and its changelog agree.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
trelvik_gzipped(${CMAKE_BINARY_DIR}/changelog ${CMAKE_BINARY_DIR}/changelog.gz)
list(APPEND gzipped_files ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_target(trelvik_gzipped ALL DEPENDS ${gzipped_files})
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/manual.md ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The desktop entry and its icon, drawn by trelvik-icon from the title screen.
set(TRELVIK_ICON_SIZE 128)
if(TARGET trelvik-icon)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/trelvik.png
                       COMMAND trelvik-icon ${CMAKE_BINARY_DIR}/trelvik.png ${TRELVIK_ICON_SIZE}
                       DEPENDS trelvik-icon VERBATIM)
    add_custom_target(trelvik_icon_png ALL DEPENDS ${CMAKE_BINARY_DIR}/trelvik.png)
    install(FILES ${CMAKE_BINARY_DIR}/trelvik.png
            DESTINATION share/icons/hicolor/${TRELVIK_ICON_SIZE}x${TRELVIK_ICON_SIZE}/apps)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/trelvik.desktop DESTINATION share/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trelvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "meteor-scatter high-speed CW station program")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/packaging/description)
set(CPACK_PACKAGE_CONTACT "Trelvik developers <trelvik@example.org>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries (SDL2, ncurses, libpng, ...) as dpkg-shlibdeps finds them in the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# rigctl lets the guard take a rig's PTT off when the program is killed outright.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libhamlib-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client, xterm | x-terminal-emulator")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
