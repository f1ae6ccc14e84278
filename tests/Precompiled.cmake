# Precompiled headers of the test programs: gtest and the standard headers that most tests
# include. A header is compiled once per set of compile flags and reused by every test program
# with those flags: the data layer's (ruv_testsupport first, so that no program's own
# definitions are in it), and Qt's, whose flags (-fPIC, its definitions) differ.
set(RUV_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <array> <cmath> <cstdlib> <cstring>
    <functional> <limits> <string> <vector>)
set(RUV_TEST_PCH_QT_HEADERS <QApplication> <QTest>)

# With ccache, gcc reads the header through the preprocessor and clang's header has no time
# stamps; ccache must be told not to check the header's definitions and time macros.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} --get-config sloppiness
        OUTPUT_VARIABLE _sloppiness OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX REPLACE "[ ,]+" ";" _sloppiness "${_sloppiness};pch_defines;time_macros")
    list(REMOVE_DUPLICATES _sloppiness)
    list(JOIN _sloppiness "," _sloppiness)
    set(RUV_TEST_PCH_LAUNCHER env "CCACHE_SLOPPINESS=${_sloppiness}" ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# The owner of the Qt flavour: a target of no code, so that no program's definitions are in it.
function(ruv_test_pch_qt_owner)
    if(NOT TARGET ruv_test_pch_qt)
        file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/PchQt.cpp "")
        add_library(ruv_test_pch_qt OBJECT ${CMAKE_CURRENT_BINARY_DIR}/PchQt.cpp)
        target_link_libraries(ruv_test_pch_qt PRIVATE ruvfrontend ruv_testsupport Qt6::Test
            GTest::gtest ruv_flags)
        target_precompile_headers(ruv_test_pch_qt PRIVATE ${RUV_TEST_PCH_HEADERS}
            ${RUV_TEST_PCH_QT_HEADERS})
        ruv_test_pch_tools(ruv_test_pch_qt)
    endif()
endfunction()

function(ruv_test_pch_tools target)
    if(RUV_TEST_PCH_LAUNCHER)
        set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER ${RUV_TEST_PCH_LAUNCHER})
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -fpch-preprocess)
        elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
            target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
        endif()
    endif()
endfunction()

# Gives a test program (or the test support library) the precompiled header of its flags.
# With the header first, GCC 12 at -O2 sees out-of-bounds copies in the inlined move of a
# temporary string that a concatenation returns (std::string(a) + "b", -Werror=array-bounds):
# the tests build such strings whole (a literal, test::Joined, append) instead. At -Os it is
# not used.
function(ruv_test_pch target)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
        return()
    endif()
    get_target_property(_libs ${target} LINK_LIBRARIES)
    if("${_libs}" MATCHES "Qt6::|ruvfrontend|zelvano_qt|ruv_guitest")
        ruv_test_pch_qt_owner()
        target_precompile_headers(${target} REUSE_FROM ruv_test_pch_qt)
    elseif(TARGET ruv_testsupport AND NOT target STREQUAL "ruv_testsupport")
        target_precompile_headers(${target} REUSE_FROM ruv_testsupport)
    else()
        target_precompile_headers(${target} PRIVATE ${RUV_TEST_PCH_HEADERS})
    endif()
    ruv_test_pch_tools(${target})
endfunction()
