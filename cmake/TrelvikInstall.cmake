# SPDX-License-Identifier: GPL-3.0-or-later
# Installing like a Debian program: the programs of TRELVIK_APPS to bin/, the data files to
# share/trelvik (where the programs look for them, beside their own bin/), the man pages, the
# desktop entry and its icon; CPack makes a .deb of the same (cpack -G DEB in the build folder).
include(GNUInstallDirs)

# Who packages this build and where the project lives, for the .deb, its changelog and the
# AppStream metadata. A packager sets them, e.g. -DTRELVIK_MAINTAINER="Name <address>". The
# defaults name nobody: their domains are reserved ones that never resolve, to be replaced.
set(TRELVIK_MAINTAINER "Trelvik developers <trelvik@invalid.example>" CACHE STRING
    "Maintainer of the package, as Name <address>")
set(TRELVIK_HOMEPAGE "https://trelvik.invalid/" CACHE STRING "The project's web page")
# The build draws the screenshot (build/screenshots/); the packager publishes it there.
set(TRELVIK_SCREENSHOT_URL "" CACHE STRING
    "Where the published screenshot is (empty: HOMEPAGE/screenshots/operating-screen.png)")
if(TRELVIK_SCREENSHOT_URL)
    set(screenshot_url "${TRELVIK_SCREENSHOT_URL}")
else()
    string(REGEX REPLACE "/+$" "" screenshot_url "${TRELVIK_HOMEPAGE}")
    string(APPEND screenshot_url "/screenshots/operating-screen.png")
endif()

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
# Stripped as Debian strips its programs: without the compilers' notes either.
if(CMAKE_OBJCOPY)
    install(CODE "set(objcopy \"${CMAKE_OBJCOPY}\")\nset(apps \"${TRELVIK_INSTALLED_APPS}\")")
    install(CODE [[
        if(CMAKE_INSTALL_DO_STRIP)
            foreach(app IN LISTS apps)
                execute_process(COMMAND ${objcopy} --remove-section=.comment
                                        $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/${app}
                                COMMAND_ERROR_IS_FATAL ANY)
            endforeach()
        endif()
    ]])
endif()
if(TARGET test_apps)
    # The man page test checks one page for each of these, naming every option of its --help,
    # and that each states the build's version.
    string(REPLACE ";" "," installed_list "${TRELVIK_INSTALLED_APPS}")
    target_compile_definitions(test_apps PRIVATE TRELVIK_INSTALLED_APPS="${installed_list}"
                                                 TRELVIK_VERSION="${PROJECT_VERSION}")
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
        # The page's title line takes the project's version.
        configure_file(${page} ${CMAKE_BINARY_DIR}/man/${app}.1 @ONLY)
        trelvik_gzipped(${CMAKE_BINARY_DIR}/man/${app}.1 ${CMAKE_BINARY_DIR}/man/${app}.1.gz)
        list(APPEND gzipped_files ${CMAKE_BINARY_DIR}/man/${app}.1.gz)
        install(FILES ${CMAKE_BINARY_DIR}/man/${app}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)

# The Debian changelog carries the project's version and maintainer, so the package and its
# changelog agree; the date of its entry is the release date of the AppStream metadata.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog.in entry_line REGEX "^ -- " LIMIT_COUNT 1)
if(NOT entry_line MATCHES ", ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/changelog.in: no date in \"${entry_line}\"")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${month}" digits)
if(digits EQUAL 1)
    set(month "0${month}")
endif()
set(TRELVIK_RELEASE_DATE "${CMAKE_MATCH_3}-${month}-${CMAKE_MATCH_1}")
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

# The AppStream metadata, under its component id as software centres look for it, and its
# screenshot, taken from a headless run of trelvik at build time.
set(TRELVIK_APPSTREAM_ID org.trelvik.trelvik)
configure_file(${CMAKE_SOURCE_DIR}/packaging/trelvik.metainfo.xml
               ${CMAKE_BINARY_DIR}/${TRELVIK_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${TRELVIK_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
if(TARGET trelvik)
    set(screenshot ${CMAKE_BINARY_DIR}/screenshots/operating-screen.png)
    add_custom_command(OUTPUT ${screenshot}
                       COMMAND ${CMAKE_COMMAND} -DTRELVIK=$<TARGET_FILE:trelvik>
                               -DSCRIPT=${CMAKE_SOURCE_DIR}/packaging/screenshot.script
                               -DOUTPUT=${screenshot}
                               -P ${CMAKE_SOURCE_DIR}/cmake/TrelvikScreenshot.cmake
                       DEPENDS trelvik ${CMAKE_SOURCE_DIR}/packaging/screenshot.script
                               ${CMAKE_SOURCE_DIR}/cmake/TrelvikScreenshot.cmake
                       VERBATIM)
    add_custom_target(trelvik_screenshot ALL DEPENDS ${screenshot})
endif()

# Tags lintian gives that do not apply here, each with its reason.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME trelvik)

# Completion of the options in bash, found by the command's name when first completed.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/bash-completion/trelvik
              ${CMAKE_SOURCE_DIR}/packaging/bash-completion/trelvik-pings
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trelvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "meteor-scatter high-speed CW station program")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/packaging/description)
set(CPACK_PACKAGE_CONTACT "${TRELVIK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TRELVIK_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries (SDL2, ncurses, libpng, ...) as dpkg-shlibdeps finds them in the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window and the PNG snapshots draw text with its 8x14 and 8x8 console fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "console-setup-linux")
# rigctl lets the guard take a rig's PTT off when the program is killed outright.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libhamlib-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client, xterm | x-terminal-emulator")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
