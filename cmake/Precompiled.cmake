# Shared precompiled headers. Three carriers, one per kind of code, each compiles its headers once;
# every library and test reuses the carrier of its kind instead of parsing Qt again for each file.
#
#   core  Qt Core and the standard library: the *_core libraries
#   ui    core plus Qt Gui and Widgets: the *_ui libraries
#   test  ui plus GoogleTest: the tests and their helper libraries
#
# A file must still include what it uses: a build with -DTESSARO_PCH=OFF is the check. Qt Test stays
# out of the test carrier: each test executable defines its own QT_TESTCASE_BUILDDIR, and a header
# compiled under another definition of a macro is refused.
option(TESSARO_PCH "Compile with shared precompiled headers" ON)

set(TESSARO_PCH_CORE
    <algorithm> <array> <cmath> <functional> <memory> <optional> <utility> <vector>
    <QByteArray> <QChar> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash>
    <QList> <QLocale> <QObject> <QPointer> <QRegularExpression> <QString> <QStringList> <QVariant>)
set(TESSARO_PCH_UI
    ${TESSARO_PCH_CORE}
    <QApplication> <QComboBox> <QEvent> <QGridLayout> <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel>
    <QLineEdit> <QMdiArea> <QMdiSubWindow> <QPainter> <QTableView> <QVBoxLayout> <QWidget>)
set(TESSARO_PCH_TEST ${TESSARO_PCH_UI} <gtest/gtest.h>)

# Tests are compiled with little optimisation: they run once per build and mostly wait on Qt.
set(TESSARO_TEST_OPTIONS $<$<CONFIG:RelWithDebInfo,Release>:-O1>)

# Each carrier's compiled header has a checksum in build/pch/<kind>.sum, written once per build.
# The compiler cache hashes these small files with every file it compiles (CCACHE_EXTRAFILES) and
# leaves the compiled headers of 150-250 MB out of its per-file list (CCACHE_IGNOREHEADERS): see
# scripts/common.sh. Until a carrier is first built its sum reads "none".
set(TESSARO_PCH_SUMS "${CMAKE_BINARY_DIR}/pch")
foreach(kind core ui test)
    if(NOT EXISTS "${TESSARO_PCH_SUMS}/${kind}.sum")
        file(WRITE "${TESSARO_PCH_SUMS}/${kind}.sum" "none\n")
    endif()
endforeach()

# Declares the carrier of kind; called at the top of the tree, so that every compiled header lies
# in build/CMakeFiles/tessaro_pch_<kind>.dir.
function(tessaro_pch_carrier kind)
    set(carrier tessaro_pch_${kind})
    if(NOT TESSARO_PCH OR TARGET ${carrier})
        return()
    endif()
    set(source "${TESSARO_PCH_SUMS}/${kind}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled headers of the ${kind} code.\n")
    add_library(${carrier} OBJECT "${source}")
    set_target_properties(${carrier} PROPERTIES AUTOMOC OFF AUTORCC OFF)
    string(TOUPPER "${kind}" upper)
    target_precompile_headers(${carrier} PRIVATE ${TESSARO_PCH_${upper}})
    if(kind STREQUAL "test")
        target_link_libraries(${carrier} PRIVATE ${TESSARO_QT_ui} GTest::gtest)
        target_compile_options(${carrier} PRIVATE ${TESSARO_TEST_OPTIONS})
    else()
        target_link_libraries(${carrier} PRIVATE ${TESSARO_QT_${kind}})
    endif()
    set(compiled "${CMAKE_BINARY_DIR}/CMakeFiles/${carrier}.dir/cmake_pch.hxx.gch")
    add_custom_command(OUTPUT "${TESSARO_PCH_SUMS}/${kind}.sum"
        COMMAND ${CMAKE_COMMAND} "-DFILE=${compiled}" "-DSUM=${TESSARO_PCH_SUMS}/${kind}.sum"
                -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WriteChecksum.cmake"
        DEPENDS "${compiled}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WriteChecksum.cmake"
        VERBATIM)
    add_custom_target(${carrier}_sum DEPENDS "${TESSARO_PCH_SUMS}/${kind}.sum")
    # No sum is written before every carrier is compiled: a carrier's own cache key holds the sums,
    # and it must not depend on which other carrier happened to finish first.
    foreach(other core ui test)
        if(TARGET tessaro_pch_${other})
            add_dependencies(${carrier}_sum tessaro_pch_${other})
            add_dependencies(tessaro_pch_${other}_sum ${carrier})
        endif()
    endforeach()
endfunction()

# Lets target compile with the carrier of kind (core, ui or test), once it has been declared.
function(tessaro_use_pch target kind)
    if(NOT TESSARO_PCH)
        return()
    endif()
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM tessaro_pch_${kind})
    add_dependencies(${target} tessaro_pch_${kind}_sum)
    # The compiler cache needs the header named in the preprocessed text to cache such a file. CMake
    # adds -Winvalid-pch, which -Werror turns into an error: a header the compiler cannot take fails
    # the build instead of silently making it slow.
    target_compile_options(${target} PRIVATE -fpch-preprocess)
endfunction()

# A test executable or a library of test helpers; kind names the carrier when the code has no
# widgets (core).
function(tessaro_test_code target)
    set(kind test)
    if(ARGC GREATER 1)
        set(kind ${ARGV1})
    endif()
    target_compile_options(${target} PRIVATE ${TESSARO_TEST_OPTIONS})
    tessaro_use_pch(${target} ${kind})
    get_target_property(type ${target} TYPE)
    if(TESSARO_PCH AND type STREQUAL "EXECUTABLE")
        # A test's moc file is small: loading the compiled header would cost more than it saves.
        set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
            TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()
