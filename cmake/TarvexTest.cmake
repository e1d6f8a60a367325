# Test helpers shared by every folder.
#
# tarvex_add_test(NAME SOURCES... [LIBS libs...]) builds one GoogleTest
# executable and registers its cases with CTest. In the Windows cross build
# CTest runs them through CMAKE_CROSSCOMPILING_EMULATOR (Wine).
if(TARVEX_TESTS)
  enable_testing()
  if(WIN32)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # Newer googletest sources define these names themselves.
    if(NOT TARGET GTest::gtest_main)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
    if(NOT TARGET GTest::gmock)
      add_library(GTest::gmock ALIAS gmock)
    endif()
  else()
    find_package(GTest REQUIRED)
  endif()
  include(GoogleTest)
endif()

# The environment of the Windows cross build's programs under Wine: the
# private prefix in the build folder. The emulator (cmake/wine-run.sh) adds
# the rest of Wine's settings (wine_environment in
# tools/testing/wine_session.sh).
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(TARVEX_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix the Windows tests run in")
  set(TARVEX_WINE_ENV "WINEPREFIX=${TARVEX_WINEPREFIX}")
endif()

function(tarvex_add_test name)
  if(NOT TARVEX_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    # Under Wine every process start costs a second or more: run each suite as
    # one CTest test (GoogleTest still names every failing case).
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT "${TARVEX_WINE_ENV}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
