# SPDX-License-Identifier: GPL-3.0-or-later
# One library per part: every .cpp of its folder (and of the further FOLDERS named), the
# repository root on the include path. A folder without sources yet becomes an interface
# library, so the tree always configures.
function(trelvik_module name folder)
    cmake_parse_arguments(ARG "" "" "DEPS;FOLDERS" ${ARGN})
    set(sources "")
    foreach(dir ${folder} ${ARG_FOLDERS})
        file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND sources ${dir_sources})
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS} trelvik_warnings)
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# The cases that spend their time waiting on real devices and the real clock, not computing
# (a gtest filter).
set(TRELVIK_WAITING_TESTS
    "RigFaults.*:HamlibRig.*:OrderlyEndSignal.*:RunEndings.TheTerminalGoneInAContactKeepsItsRecords:TrelvikPingsTest.PlaySoundsThePingsOnTheSoundOutput")

# One test executable per test folder, every .cpp in it, registered with CTest through
# gtest_discover_tests so each case shows in the summary.
function(trelvik_tests name folder)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock
                                          trelvik_warnings)
    # The test cases' own code is light; optimizing it was most of the build's time (-O0 under
    # the sanitizers: a third of -O1's). The parts under test keep the build's optimization.
    target_compile_options(${name} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>
                                           $<$<CONFIG:Debug>:-O0>)
    target_compile_definitions(${name} PRIVATE
        TRELVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        TRELVIK_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # Most cases keep a core busy: each takes one "cpu" slot (scripts/test gives ctest as
    # many as there are cores). The cases that wait on a real rigctld, a real terminal or the
    # sound device take none, so their waiting overlaps the rest; they start first.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         TEST_FILTER "-${TRELVIK_WAITING_TESTS}"
                         PROPERTIES ENVIRONMENT "TRELVIK_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
                                    RESOURCE_GROUPS "cpu:1")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         TEST_FILTER "${TRELVIK_WAITING_TESTS}"
                         PROPERTIES ENVIRONMENT "TRELVIK_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
                                    LABELS waiting COST 1000)
endfunction()
