# Third-party packages, all from the distribution.

find_package(Qt6 6.2 REQUIRED COMPONENTS Core Gui Widgets Network PrintSupport Multimedia DBus LinguistTools Test)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)

find_package(SQLite3 REQUIRED)
find_package(Boost REQUIRED)   # header-only parts, needed by SOCI's headers

# SOCI ships no CMake package here: find its libraries and headers by hand.
find_path(SOCI_INCLUDE_DIR soci/soci.h REQUIRED)
find_library(SOCI_CORE_LIBRARY NAMES soci_core REQUIRED)
# The static archive: the shared library exports only the factory, and the
# program's own session backend derives from the sqlite3 backend classes.
find_library(SOCI_SQLITE3_LIBRARY NAMES libsoci_sqlite3.a soci_sqlite3 REQUIRED)

add_library(Soci::core UNKNOWN IMPORTED)
set_target_properties(Soci::core PROPERTIES
    IMPORTED_LOCATION "${SOCI_CORE_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${SOCI_INCLUDE_DIR}")
target_link_libraries(Soci::core INTERFACE Boost::headers ${CMAKE_DL_LIBS})

add_library(Soci::sqlite3 UNKNOWN IMPORTED)
set_target_properties(Soci::sqlite3 PROPERTIES
    IMPORTED_LOCATION "${SOCI_SQLITE3_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${SOCI_INCLUDE_DIR}/soci/sqlite3")
target_link_libraries(Soci::sqlite3 INTERFACE Soci::core SQLite::SQLite3)

find_package(benchmark QUIET)
