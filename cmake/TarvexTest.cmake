# Test helpers shared by every folder.
#
# tarvex_add_test(NAME SOURCES... [LIBS libs...]) builds one GoogleTest
# executable and registers its cases with CTest. In the Windows cross build
# CTest runs them through CMAKE_CROSSCOMPILING_EMULATOR (Wine).
#
# TARVEX_TEST_FLAGS: compile options for the test code only (the suites,
# GoogleTest in the cross build, the corpus replays), after the build
# type's: ./run builds it at a lower optimisation than the code under test,
# which is the larger part of each build's compiling.
# TARVEX_TEST_PCH: the suites share one precompiled GoogleTest and GoogleMock
# header (off by default, so that a developer build still finds a suite
# that uses either without including it).
set(TARVEX_TEST_FLAGS "" CACHE STRING "Compile options of the test code only (e.g. -O1)")
option(TARVEX_TEST_PCH "Precompile the GoogleTest and GoogleMock headers once for every suite" OFF)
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
    foreach(lib gtest gtest_main gmock gmock_main)
      if(TARGET ${lib})
        target_compile_options(${lib} PRIVATE ${TARVEX_TEST_FLAGS})
      endif()
    endforeach()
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
  target_compile_options(${name} PRIVATE ${TARVEX_TEST_FLAGS})
  if(TARVEX_TEST_PCH)
    # Made on the first suite's call, so that it has the suites' flags (the
    # warnings come after this file).
    if(NOT TARGET tarvex_test_pch)
      file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/tarvex_test_pch.cpp CONTENT "")
      add_library(tarvex_test_pch OBJECT ${CMAKE_BINARY_DIR}/tarvex_test_pch.cpp)
      target_link_libraries(tarvex_test_pch PRIVATE GTest::gmock GTest::gtest)
      target_compile_options(tarvex_test_pch PRIVATE ${TARVEX_TEST_FLAGS})
      target_precompile_headers(tarvex_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    target_precompile_headers(${name} REUSE_FROM tarvex_test_pch)
  endif()
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    # Under Wine every process start costs a second or more: run each suite as
    # one CTest test (GoogleTest still names every failing case).
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT "${TARVEX_WINE_ENV}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
