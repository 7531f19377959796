# Functions for the Qt parts of the tree: one static QML module per feature area, and the Qt
# Test and Qt Quick Test executables that check them. Every file is listed by name: a file
# joins a module or a test by being written into its call, never by a folder scan.

# vellamor_unity_qml_cache(<target>)
#
# Each QML file's byte code is a generated C++ file that includes only Qt's QML headers, so a
# module's files compile as one translation unit (each file's symbols sit in a namespace named
# after the file). The module's own C++ sources still compile one by one.
function(vellamor_unity_qml_cache target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "/\\.rcc/qmlcache/.*_(qml|js|mjs)\\.cpp$")
  if(sources)
    set_source_files_properties(${sources} PROPERTIES UNITY_GROUP qmlcache)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  endif()
endfunction()

# vellamor_qml_module(<target> URI <uri>
#                     [SOURCES <C++ files>...] [QML_FILES <.qml files>...]
#                     [IMPORTS <modules>...] [LINKS <targets>...])
#
# A static library <target> that is also the QML module <uri>, with its static plugin
# <target>plugin. Linking the plugin is all a program or test needs: it registers the module
# at start. QML lives in the resources under qrc:/qt/qml/<uri as a path>; add "qrc:/qt/qml"
# to the engine's import path. IMPORTS are modules that every importer of <uri> gets too.
#
# C++ includes are rooted at the repository ("app/shell/AppModel.h"); the module's own
# folder is on its private include path only because Qt 6.4's generated type registration
# includes each header by its bare name.
function(vellamor_qml_module target)
  cmake_parse_arguments(ARG "" "URI" "SOURCES;QML_FILES;IMPORTS;LINKS" ${ARGN})
  if(NOT ARG_URI)
    message(FATAL_ERROR "vellamor_qml_module(${target}): URI is required")
  endif()
  string(REPLACE "." "/" uri_path ${ARG_URI})

  qt_add_library(${target} STATIC)
  # QML is compiled to byte code only: Qt 6.4's compilation to C++ mishandles enumerations
  # read from value types, and byte code also keeps build times down.
  set_target_properties(${target} PROPERTIES AUTOMOC ON QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
  qt_add_qml_module(${target}
    URI ${ARG_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${uri_path}
    SOURCES ${ARG_SOURCES}
    QML_FILES ${ARG_QML_FILES}
    IMPORTS QtQuick ${ARG_IMPORTS}
    # qmllint resolves C++ types derived from Qt Quick's through this.
    DEPENDENCIES QtQuick
  )
  vellamor_unity_qml_cache(${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS} Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick)
endfunction()

# The environment of every Qt test: no display (a desktop-sized offscreen screen, as the
# pictures' virtual display has), no GPU, fixed locale and time zone.
set(VELLAMOR_QT_TEST_ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/support/qt/screen-1920x1200.json"
  "QT_QUICK_BACKEND=software" "LANG=C" "LC_ALL=" "TZ=America/New_York")
# Pictures for people: the platform and renderer are with-display.sh's choice (a virtual X
# display with Mesa's OpenGL, else offscreen with the software renderer).
set(VELLAMOR_QT_DISPLAY_ENVIRONMENT "LANG=C" "LC_ALL=" "TZ=America/New_York")
set(VELLAMOR_WITH_DISPLAY ${PROJECT_SOURCE_DIR}/tests/support/qt/with-display.sh)

# vellamor_qt_tests(<executable> PREFIX <ctest prefix> TESTS <Name>Test.cpp...
#                   [SOURCES <helpers>...] [LINKS <targets>...] [DEFINES <definitions>...])
#
# One executable of Qt Test classes (each registers itself with VELLAMOR_REGISTER_TEST) and
# one CTest entry per class, "<prefix>.<Name>Test". A test file in a subfolder has the
# folder's name after the prefix ("<prefix>.<folder>.<Name>Test"), so an executable built
# on one fixture can hold the tests of several features, each named after its feature. A
# private configuration folder keeps the user's preferences out of every run.
function(vellamor_qt_tests executable)
  cmake_parse_arguments(ARG "" "PREFIX" "TESTS;SOURCES;LINKS;DEFINES" ${ARGN})
  add_executable(${executable} ${PROJECT_SOURCE_DIR}/tests/support/qt/UnitTestMain.cpp
    ${ARG_TESTS} ${ARG_SOURCES})
  set_target_properties(${executable} PROPERTIES AUTOMOC ON)
  target_include_directories(${executable} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${executable} PRIVATE ${ARG_LINKS} Qt6::Test Qt6::Gui)
  target_compile_definitions(${executable} PRIVATE ${ARG_DEFINES})
  foreach(source IN LISTS ARG_TESTS)
    get_filename_component(test_class ${source} NAME_WE)
    _vellamor_test_prefix(prefix ${ARG_PREFIX} ${source})
    add_test(NAME ${prefix}.${test_class} COMMAND ${executable} ${test_class})
    set_tests_properties(${prefix}.${test_class} PROPERTIES
      ENVIRONMENT "${VELLAMOR_QT_TEST_ENVIRONMENT}")
  endforeach()
endfunction()

# <prefix>, followed by the folders of <source> (a path relative to the current source
# folder), dot-separated.
function(_vellamor_test_prefix out prefix source)
  get_filename_component(folder ${source} DIRECTORY)
  if(folder)
    string(REPLACE "/" "." folder ${folder})
    set(prefix ${prefix}.${folder})
  endif()
  set(${out} ${prefix} PARENT_SCOPE)
endfunction()

# vellamor_quick_tests(<executable> PREFIX <ctest prefix> TESTS tst_<Name>.qml...
#                      SNAPSHOTS <folder> [SOURCES <fixture files>...] [LINKS <targets>...]
#                      [DEFINES <definitions>...])
#
# One executable running the shared Qt Quick Test runner, and one CTest entry per file:
# "<prefix>.quick.<Name>", or "<prefix>.snapshots" for a file whose name ends in
# "Snapshots" (it writes pictures into SNAPSHOTS for people to look at; nothing compares
# them); as in vellamor_qt_tests, a file in a subfolder has the folder's name after the
# prefix. SOURCES may hold the executable's fixture hook (VELLAMOR_QUICK_FIXTURE).
function(vellamor_quick_tests executable)
  cmake_parse_arguments(ARG "" "PREFIX;SNAPSHOTS" "TESTS;SOURCES;LINKS;DEFINES" ${ARGN})
  add_executable(${executable} ${PROJECT_SOURCE_DIR}/tests/support/qt/QuickTestMain.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/qt/QuickFixture.h
    ${PROJECT_SOURCE_DIR}/tests/support/qt/LookCheck.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/qt/LookCheck.h
    ${PROJECT_SOURCE_DIR}/tests/support/qt/FileChooser.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/qt/FileChooser.h ${ARG_SOURCES})
  set_target_properties(${executable} PROPERTIES AUTOMOC ON)
  target_include_directories(${executable} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${executable} PRIVATE ${ARG_LINKS} VellamorUI Qt6::QuickTest Qt6::Test
    Qt6::Quick Qt6::Qml Qt6::Widgets)
  target_compile_definitions(${executable} PRIVATE ${ARG_DEFINES}
    VELLAMOR_QUICK_TEST_NAME="${executable}"
    QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  foreach(source IN LISTS ARG_TESTS)
    get_filename_component(test_name ${source} NAME_WE)
    string(REGEX REPLACE "^tst_" "" test_name ${test_name})
    _vellamor_test_prefix(prefix ${ARG_PREFIX} ${source})
    if(test_name MATCHES "Snapshots$")
      # Pictures come through the real scene graph (see with-display.sh).
      set(ctest_name ${prefix}.snapshots)
      add_test(NAME ${ctest_name}
        COMMAND bash ${VELLAMOR_WITH_DISPLAY} $<TARGET_FILE:${executable}>
          -input ${CMAKE_CURRENT_SOURCE_DIR}/${source})
      set_tests_properties(${ctest_name} PROPERTIES ENVIRONMENT
        "${VELLAMOR_QT_DISPLAY_ENVIRONMENT};VELLAMOR_SNAPSHOT_DIR=${ARG_SNAPSHOTS}")
    else()
      set(ctest_name ${prefix}.quick.${test_name})
      add_test(NAME ${ctest_name}
        COMMAND ${executable} -input ${CMAKE_CURRENT_SOURCE_DIR}/${source})
      set_tests_properties(${ctest_name} PROPERTIES ENVIRONMENT
        "${VELLAMOR_QT_TEST_ENVIRONMENT};VELLAMOR_SNAPSHOT_DIR=${ARG_SNAPSHOTS}")
    endif()
  endforeach()
endfunction()
