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

# kestravion_add_test(<name> [XVFB] SOURCES ... [LIBS ...])
# One QtTest executable per unit. Tests never see the real data folder,
# home configuration, camera folder or time zone: CTest gives each a private
# root. Plain tests run offscreen; XVFB tests run in a real X server of their
# own (xcb platform) and may save screenshots under build/screenshots.
function(kestravion_add_test name)
    cmake_parse_arguments(ARG "XVFB" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE kestravion_testsupport Qt6::Test ${ARG_LIBS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    set(root "${CMAKE_BINARY_DIR}/test-roots/${name}")
    set(env
        "KESTRAVION_DATA_ROOT=${root}/data"
        "XDG_CONFIG_HOME=${root}/config"
        "KESTRAVION_CAMERA_DIR=${root}/camera"
        "KESTRAVION_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots"
        "TZ=UTC")
    if(ARG_XVFB)
        # Each X test starts looking for a free display at its own number, so
        # parallel runs do not race for the same one.
        get_property(count GLOBAL PROPERTY KESTRAVION_XVFB_COUNT)
        if(NOT count)
            set(count 0)
        endif()
        math(EXPR count "${count} + 1")
        set_property(GLOBAL PROPERTY KESTRAVION_XVFB_COUNT ${count})
        math(EXPR display "100 + ${count} * 7")
        add_test(NAME ${name} COMMAND xvfb-run -a -n ${display} -s "-screen 0 1600x1200x24"
            $<TARGET_FILE:${name}>)
        list(APPEND env "QT_QPA_PLATFORM=xcb")
    else()
        add_test(NAME ${name} COMMAND ${name})
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
endfunction()

# kestravion_add_gui_test(<name> SOURCES ... [LIBS ...]): a test under Xvfb.
function(kestravion_add_gui_test name)
    kestravion_add_test(${name} XVFB ${ARGN})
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
