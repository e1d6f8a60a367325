# The program's version, in one place: the project's VERSION, with the
# commit it is built from (read from git when the build is configured;
# "unknown" outside a git checkout). They reach the code through one
# generated header, written only when its text changes, so configuring the
# same commit again rebuilds and relinks nothing.
set(TARVEX_COMMIT unknown)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND commit MATCHES "^[0-9a-f]+$")
    set(TARVEX_COMMIT ${commit})
  endif()
endif()
set(TARVEX_VERSION_HEADER ${CMAKE_BINARY_DIR}/generated/tarvex_build_version.h)
file(CONFIGURE OUTPUT ${TARVEX_VERSION_HEADER}
     CONTENT "#pragma once\n#define TARVEX_BUILD_VERSION \"${PROJECT_VERSION}\"\n#define TARVEX_BUILD_COMMIT \"${TARVEX_COMMIT}\"\n")
