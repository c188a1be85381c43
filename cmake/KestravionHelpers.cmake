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

# kestravion_moc_sources(<target>)
# Runs moc on the target's own sources in place of AUTOMOC, for test,
# benchmark and tool targets. AUTOMOC costs a few CPU seconds per target
# (a cmake process, and a moc that reads every Qt header the source
# includes); with a couple of hundred test executables that was a large
# part of a cold build. A .cpp with a Q_OBJECT class
# includes its "<name>.moc" at the end; a listed header with one gets a
# moc_<name>.cpp compiled into the target.
function(kestravion_moc_sources target)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_moc")
    # The project's own headers only: moc sees their Q_DECLARE_METATYPE
    # lines, and skips Qt's headers, which cost the time.
    set(project_includes -I "${PROJECT_SOURCE_DIR}/src" -I "${PROJECT_SOURCE_DIR}/tests/support"
        -I "${CMAKE_CURRENT_SOURCE_DIR}")
    get_target_property(sources ${target} SOURCES)
    set(outputs "")
    foreach(source IN LISTS sources)
        get_filename_component(path "${source}" ABSOLUTE)
        file(STRINGS "${path}" meta REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        if(NOT meta)
            continue()
        endif()
        get_filename_component(stem "${path}" NAME_WE)
        if(path MATCHES "\\.cpp$")
            set(output "${dir}/${stem}.moc")
        else()
            set(output "${dir}/moc_${stem}.cpp")
        endif()
        add_custom_command(OUTPUT "${output}"
            COMMAND Qt6::moc ${project_includes} "${path}" -o "${output}"
            DEPENDS "${path}" Qt6::moc
            VERBATIM)
        list(APPEND outputs "${output}")
    endforeach()
    if(outputs)
        # Listed as sources, the .moc files are generated before any compile
        # of the target; the moc_*.cpp files are compiled into it.
        target_sources(${target} PRIVATE ${outputs})
        target_include_directories(${target} PRIVATE "${dir}")
    endif()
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
    # A test's own source is driver code; what it tests lives in the
    # libraries, optimised as shipped. -O1 instead of -O3 cuts a fifth of
    # each test unit's compile time.
    target_compile_options(${name} PRIVATE -Wall -Wextra $<$<CONFIG:Release>:-O1>)
    kestravion_moc_sources(${name})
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
    kestravion_moc_sources(${name})
endfunction()
