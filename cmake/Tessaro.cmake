# Helpers that keep the layering of the source tree: a *_core library sees Qt Core and the
# libraries it names, never Widgets; a *_ui library adds Widgets.
#
# Each library sees only the include folders of itself and of what it links (see tessaro_library).
# The layer check (tests/layers) reads the manifest that tessaro_write_layers writes and names any
# core library that includes a header of a library it does not link, or a screen header.

# The Qt modules each kind of library links.
set(TESSARO_QT_core Qt6::Core)
set(TESSARO_QT_ui Qt6::Core Qt6::Gui Qt6::Widgets)

include("${CMAKE_CURRENT_LIST_DIR}/Precompiled.cmake")

function(tessaro_library name kind)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    # The library's include folder holds only its own headers, linked under their path below src/;
    # a library and whoever links it see those folders and nothing else of the tree.
    set(include_dir "${CMAKE_BINARY_DIR}/include/${name}")
    file(REMOVE_RECURSE "${include_dir}")
    set(files "")
    foreach(source IN LISTS ARG_SOURCES)
        get_filename_component(path "${source}" ABSOLUTE)
        list(APPEND files "${path}")
        if(path MATCHES "\\.h$")
            file(RELATIVE_PATH header "${PROJECT_SOURCE_DIR}/src" "${path}")
            get_filename_component(folder "${include_dir}/${header}" DIRECTORY)
            file(MAKE_DIRECTORY "${folder}")
            file(CREATE_LINK "${path}" "${include_dir}/${header}" SYMBOLIC)
        endif()
    endforeach()
    file(MAKE_DIRECTORY "${include_dir}")
    target_include_directories(${name} PUBLIC "${include_dir}")
    target_link_libraries(${name} PUBLIC ${TESSARO_QT_${kind}} ${ARG_LIBS})
    tessaro_use_pch(${name} ${kind})
    set_property(GLOBAL APPEND PROPERTY TESSARO_LIBRARIES ${name})
    set_property(GLOBAL PROPERTY TESSARO_${name}_KIND ${kind})
    set_property(GLOBAL PROPERTY TESSARO_${name}_FILES "${files}")
    set_property(GLOBAL PROPERTY TESSARO_${name}_LIBS ${ARG_LIBS})
endfunction()

function(tessaro_core_library name)
    tessaro_library(${name} core ${ARGN})
endfunction()

function(tessaro_ui_library name)
    tessaro_library(${name} ui ${ARGN})
endfunction()

# The libraries a library reaches through its links, itself left out.
function(tessaro_reached name out)
    get_property(all GLOBAL PROPERTY TESSARO_LIBRARIES)
    set(reached "")
    get_property(pending GLOBAL PROPERTY TESSARO_${name}_LIBS)
    while(pending)
        list(POP_FRONT pending lib)
        if(lib IN_LIST all AND NOT lib IN_LIST reached)
            list(APPEND reached ${lib})
            get_property(more GLOBAL PROPERTY TESSARO_${lib}_LIBS)
            list(APPEND pending ${more})
        endif()
    endwhile()
    set(${out} "${reached}" PARENT_SCOPE)
endfunction()

# Writes what the layer check reads: every library, its kind, files and reached libraries, and the
# include folders of Qt's screen modules. Called once every library has been declared.
function(tessaro_write_layers file)
    get_property(all GLOBAL PROPERTY TESSARO_LIBRARIES)
    set(text "set(TESSARO_SOURCE_ROOT \"${PROJECT_SOURCE_DIR}/src\")\nset(TESSARO_LIBRARIES \"${all}\")\n")
    foreach(lib IN LISTS all)
        get_property(kind GLOBAL PROPERTY TESSARO_${lib}_KIND)
        get_property(files GLOBAL PROPERTY TESSARO_${lib}_FILES)
        tessaro_reached(${lib} reached)
        string(APPEND text "set(LIB_${lib}_KIND ${kind})\nset(LIB_${lib}_FILES \"${files}\")\n"
                           "set(LIB_${lib}_LINKS \"${reached}\")\n")
    endforeach()
    set(screens "")
    foreach(module Gui Widgets PrintSupport)
        get_target_property(dirs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
        foreach(dir IN LISTS dirs)
            if(dir MATCHES "/Qt${module}$")
                list(APPEND screens "${dir}")
            endif()
        endforeach()
    endforeach()
    string(APPEND text "set(SCREEN_INCLUDE_DIRS \"${screens}\")\n")
    file(GENERATE OUTPUT "${file}" CONTENT "${text}")
endfunction()

# One GoogleTest executable per subsystem test file group; discovered before the run so that the
# build never starts a Qt program.
function(tessaro_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
    target_link_libraries(${name} PRIVATE test_support GTest::gtest ${ARG_LIBS})
    tessaro_test_code(${name})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        # One variable only: a list here is split into separate properties and lost. The test
        # main sets QT_QPA_PLATFORM itself.
        PROPERTIES ENVIRONMENT "TESSARO_RESOURCES=${TESSARO_BIN_DIR}"
        DISCOVERY_TIMEOUT 60)
endfunction()
