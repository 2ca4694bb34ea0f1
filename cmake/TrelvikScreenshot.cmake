# SPDX-License-Identifier: GPL-3.0-or-later
# The screenshot of the operating screen for the AppStream metadata, drawn by trelvik's own
# renderer: a station made beside the output, a contact started by a headless script on the
# simulated clock, and the snapshot taken in its transmit period.
# cmake -DTRELVIK=PROGRAM -DSCRIPT=FILE -DOUTPUT=FILE.png -P TrelvikScreenshot.cmake
get_filename_component(work ${OUTPUT} DIRECTORY)
set(station ${work}/screenshot-station)
set(snaps ${work}/screenshot-snaps)
file(REMOVE_RECURSE ${station} ${snaps})
execute_process(COMMAND ${TRELVIK} --make-station ${station} OUTPUT_QUIET
                RESULT_VARIABLE made)
if(NOT made EQUAL 0)
    message(FATAL_ERROR "trelvik --make-station ${station} failed: ${made}")
endif()
execute_process(COMMAND ${TRELVIK} --frontend headless --clock 2026-12-24T12:04:00
                        --script ${SCRIPT} --snap-dir ${snaps}
                WORKING_DIRECTORY ${station} INPUT_FILE /dev/null OUTPUT_QUIET
                RESULT_VARIABLE ran)
get_filename_component(name ${OUTPUT} NAME_WE)
if(NOT ran EQUAL 0 OR NOT EXISTS ${snaps}/${name}.png)
    message(FATAL_ERROR "trelvik took no snapshot ${name} (exit status ${ran})")
endif()
# The script may no longer reach the contact: then the picture shows something else.
file(READ ${snaps}/${name}.txt screen)
if(NOT screen MATCHES "In QSO with: EF2GH")
    message(FATAL_ERROR "the snapshot ${name} is not the operating screen in a contact:\n${screen}")
endif()
file(COPY_FILE ${snaps}/${name}.png ${OUTPUT})
file(REMOVE_RECURSE ${station} ${snaps})
