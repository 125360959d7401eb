# The page's host: the program of app/ with the page's own main, over the SDL backend. The layers'
# libraries are made by the main CMakeLists.txt after web/web_toolchain.cmake.
add_executable(lomirka ${PROGRAM_SOURCES} app/web/main.cpp app/web/query_options.cpp)
target_link_libraries(lomirka PRIVATE lomirka_sdl)
target_compile_definitions(lomirka PRIVATE LOMIRKA_INSTALLED_RESOURCES="/resources")
set_target_properties(lomirka PROPERTIES SUFFIX ".js")
target_link_options(lomirka PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0 -sMAX_WEBGL_VERSION=2
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency']"
  --js-library ${CMAKE_CURRENT_SOURCE_DIR}/web/sdl_runtime.js
  --preload-file ${LOMIRKA_WEB_DATA}/resources@/resources)
set_property(TARGET lomirka APPEND PROPERTY LINK_DEPENDS ${LOMIRKA_WEB_DATA}/.stamp
  ${CMAKE_CURRENT_SOURCE_DIR}/web/sdl_runtime.js)

# The core unit tests, less those that need a window, a socket, the ads stand-in's threads or the
# program itself (./test --web leaves out the few such cases inside the files kept).
file(GLOB WEB_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
list(FILTER WEB_TEST_SOURCES EXCLUDE REGEX "/(sdl_|adsdk|ad_overlay|game_headless|prefs_shared_file|file_writer|disk_sync|online_)[^/]*$")
foreach(test_file ${WEB_TEST_SOURCES})
  file(STRINGS ${test_file} needs REGEX "screens_fixture|http_server|net_test_server|net_client_fixture|program_run|LOMIRKA_BINARY_DIR")
  if(needs)
    list(REMOVE_ITEM WEB_TEST_SOURCES ${test_file})
  endif()
endforeach()
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
add_executable(lomirka_node_tests EXCLUDE_FROM_ALL ${WEB_TEST_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/app/web/query_options.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/options.cpp)
target_link_libraries(lomirka_node_tests PRIVATE lomirka_core gtest gtest_main)
target_compile_definitions(lomirka_node_tests PRIVATE LOMIRKA_TOOLS_DIR="${CMAKE_SOURCE_DIR}/tools"
  LOMIRKA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data" LOMIRKA_BINARY_DIR="${CMAKE_BINARY_DIR}"
  LOMIRKA_RESOURCES="${CMAKE_CURRENT_SOURCE_DIR}/resources")
set_target_properties(lomirka_node_tests PROPERTIES SUFFIX ".js")
target_link_options(lomirka_node_tests PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sSINGLE_FILE=1
  -sEXIT_RUNTIME=1)
