# Files the build writes with programs of its own (the package template,
# the program icon).
#
# tarvex_generate(OUTPUT file TOOL target HOST_OUTPUT path COMMENT text
#                 [ARGS arg...] [FOLDER])
# runs `target OUTPUT ARGS...`. A cross build cannot run its own programs on
# the build machine: given TARVEX_HOST_BUILD, a native build of the same
# sources that has written HOST_OUTPUT (a path inside it), it copies that
# file, or with FOLDER (a tool that writes more files beside OUTPUT) the
# whole folder that holds it, and leaves the cross-built tool out of the
# default build (nothing runs it); otherwise it runs the Windows program
# under the emulator (Wine).
set(TARVEX_HOST_BUILD "" CACHE PATH "Native build whose generated files a cross build takes")

function(tarvex_generate)
  cmake_parse_arguments(G "FOLDER" "OUTPUT;TOOL;HOST_OUTPUT;COMMENT" "ARGS" ${ARGN})
  if(CMAKE_CROSSCOMPILING AND TARVEX_HOST_BUILD)
    set(host_file ${TARVEX_HOST_BUILD}/${G_HOST_OUTPUT})
    if(G_FOLDER)
      get_filename_component(host_folder ${host_file} DIRECTORY)
      get_filename_component(folder ${G_OUTPUT} DIRECTORY)
      set(copy copy_directory ${host_folder} ${folder})
    else()
      set(copy copy ${host_file} ${G_OUTPUT})
    endif()
    add_custom_command(OUTPUT ${G_OUTPUT} COMMAND ${CMAKE_COMMAND} -E ${copy}
                       DEPENDS ${host_file} COMMENT "${G_COMMENT} (from the native build)")
    set_target_properties(${G_TOOL} PROPERTIES EXCLUDE_FROM_ALL ON)
  elseif(CMAKE_CROSSCOMPILING)
    add_custom_command(OUTPUT ${G_OUTPUT}
                       COMMAND ${CMAKE_COMMAND} -E env ${TARVEX_WINE_ENV} ${CMAKE_CROSSCOMPILING_EMULATOR}
                               $<TARGET_FILE:${G_TOOL}> ${G_OUTPUT} ${G_ARGS}
                       DEPENDS ${G_TOOL} COMMENT "${G_COMMENT} (under the emulator)")
  else()
    add_custom_command(OUTPUT ${G_OUTPUT} COMMAND ${G_TOOL} ${G_OUTPUT} ${G_ARGS} DEPENDS ${G_TOOL}
                       COMMENT "${G_COMMENT}")
  endif()
endfunction()
