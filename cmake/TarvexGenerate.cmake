# Files the build writes with programs of its own (the package template,
# the program icon).
#
# tarvex_generate(OUTPUT file TOOL target HOST_OUTPUT path COMMENT text)
# runs `target OUTPUT`. A cross build cannot run its own programs on the
# build machine: given TARVEX_HOST_BUILD, a native build of the same sources
# that has written HOST_OUTPUT (a path inside it), it copies that file;
# otherwise it runs the Windows program under the emulator (Wine).
set(TARVEX_HOST_BUILD "" CACHE PATH "Native build whose generated files a cross build takes")

function(tarvex_generate)
  cmake_parse_arguments(G "" "OUTPUT;TOOL;HOST_OUTPUT;COMMENT" "" ${ARGN})
  if(CMAKE_CROSSCOMPILING AND TARVEX_HOST_BUILD)
    set(host_file ${TARVEX_HOST_BUILD}/${G_HOST_OUTPUT})
    add_custom_command(OUTPUT ${G_OUTPUT} COMMAND ${CMAKE_COMMAND} -E copy ${host_file} ${G_OUTPUT}
                       DEPENDS ${host_file} COMMENT "${G_COMMENT} (from the native build)")
  elseif(CMAKE_CROSSCOMPILING)
    add_custom_command(OUTPUT ${G_OUTPUT}
                       COMMAND ${CMAKE_COMMAND} -E env WINEDEBUG=-all ${CMAKE_CROSSCOMPILING_EMULATOR}
                               $<TARGET_FILE:${G_TOOL}> ${G_OUTPUT}
                       DEPENDS ${G_TOOL} COMMENT "${G_COMMENT} (under the emulator)")
  else()
    add_custom_command(OUTPUT ${G_OUTPUT} COMMAND ${G_TOOL} ${G_OUTPUT} DEPENDS ${G_TOOL} COMMENT "${G_COMMENT}")
  endif()
endfunction()
