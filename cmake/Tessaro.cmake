# Helpers that keep the layering of the source tree: a *_core library sees Qt Core and the
# libraries it names, never Widgets; a *_ui library adds Widgets.

function(tessaro_core_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_LIBS})
endfunction()

function(tessaro_ui_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets ${ARG_LIBS})
endfunction()

# One GoogleTest executable per subsystem test file group; discovered before the run so that the
# build never starts a Qt program.
function(tessaro_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
    target_link_libraries(${name} PRIVATE test_support GTest::gtest ${ARG_LIBS})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        # One variable only: a list here is split into separate properties and lost. The test
        # main sets QT_QPA_PLATFORM itself.
        PROPERTIES ENVIRONMENT "TESSARO_RESOURCES=${TESSARO_BIN_DIR}"
        DISCOVERY_TIMEOUT 60)
endfunction()
