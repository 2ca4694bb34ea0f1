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
    target_compile_definitions(${name} PRIVATE
        TRELVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        TRELVIK_BINARY_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "TRELVIK_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
