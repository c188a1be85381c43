# kestravion_add_library(<folder> SOURCES ... [LIBS ...])
# One static library per source folder, named kestravion_<folder>;
# includes are rooted at src/.
function(kestravion_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(kestravion_${name} STATIC ${ARG_SOURCES})
    target_include_directories(kestravion_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(kestravion_${name} PUBLIC ${ARG_LIBS})
    target_compile_options(kestravion_${name} PRIVATE -Wall -Wextra)
endfunction()

# kestravion_add_test(<name> SOURCES ... [LIBS ...])
# One QtTest executable per unit. Tests never see the real data folder,
# home configuration or time zone: CTest gives each a private root.
function(kestravion_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE kestravion_testsupport Qt6::Test ${ARG_LIBS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    add_test(NAME ${name} COMMAND ${name})
    set(root "${CMAKE_BINARY_DIR}/test-roots/${name}")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;KESTRAVION_DATA_ROOT=${root}/data;XDG_CONFIG_HOME=${root}/config;TZ=UTC")
endfunction()

# kestravion_add_benchmark(<name> SOURCES ... [LIBS ...])
# Built with the project, run by hand; never part of the test run.
function(kestravion_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT TARGET benchmark::benchmark)
        message(STATUS "Google Benchmark not found: skipping ${name}")
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
endfunction()
