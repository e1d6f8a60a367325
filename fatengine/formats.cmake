# Game file formats the family tools and the command line share: RefPack,
# FSH texture packages, DXT block compression and in-place BIG archive
# updates. Included from fatengine/CMakeLists.txt.
find_path(TARVEX_STB_DIR stb_dxt.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)

add_library(tarvex_formats STATIC
  ${CMAKE_CURRENT_LIST_DIR}/refpack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fsh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dxt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/big_update.cpp)
target_include_directories(tarvex_formats PUBLIC ${PROJECT_SOURCE_DIR})
target_include_directories(tarvex_formats SYSTEM PUBLIC ${TARVEX_STB_DIR})
# The archive table is walked as the engine walks it.
target_link_libraries(tarvex_formats PUBLIC tarvex_fatengine)

tarvex_add_test(tarvex_formats_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/refpack_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fsh_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/big_update_test.cpp
  LIBS tarvex_formats)
