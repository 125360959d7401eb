# The web build (emscripten): the game as a page, and the core unit tests under node.
# Configured by scripts/web.sh with LOMIRKA_WEB_DEPS (the SDL2 family built for WebAssembly) and
# LOMIRKA_WEB_DATA (the packed resources).

set(LOMIRKA_WEB_DEPS "" CACHE PATH "Prefix of the SDL2 libraries built for WebAssembly")
set(LOMIRKA_WEB_DATA "" CACHE PATH "Folder of the packed resources for the page")
if(NOT LOMIRKA_WEB_DEPS)
  message(FATAL_ERROR "LOMIRKA_WEB_DEPS is not set; build through ./play --web")
endif()

# Host headers the cross build needs, without the rest of /usr/include.
set(WEB_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${WEB_HOST_INCLUDE})
file(CREATE_LINK /usr/include/rapidjson ${WEB_HOST_INCLUDE}/rapidjson SYMBOLIC)

set(WEB_COMMON_FLAGS -fexceptions)
# The coroutine names are the library's experimental ones (web/compat/coroutine); rapidjson
# compares its iterators in a way this compiler questions.
add_compile_options(${WEB_COMMON_FLAGS} -Wno-deprecated-experimental-coroutine -Wno-ambiguous-reversed-operator)
add_link_options(${WEB_COMMON_FLAGS})

# Sockets and threads have no place in a page: the TCP test screen stays out, and the pieces
# that run on threads at home have main-loop forms here.
list(FILTER CORE_SOURCES EXCLUDE REGEX "/net/(game_tcp_client|sample_scene|register)\\.cpp$")
list(FILTER CORE_SOURCES EXCLUDE REGEX "/platform/(web_request|curl_library|storage|file_writer|adsdk/sdk_thread)\\.cpp$")

add_library(lomirka_core STATIC ${CORE_SOURCES} ${WEB_ONLY_SOURCES})
target_include_directories(lomirka_core BEFORE PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/web/compat)
target_include_directories(lomirka_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_include_directories(lomirka_core SYSTEM PUBLIC ${WEB_HOST_INCLUDE})
target_compile_definitions(lomirka_core PUBLIC RAPIDJSON_HAS_STDSTRING=1)

target_include_directories(lomirka_core SYSTEM PUBLIC ${LOMIRKA_WEB_DEPS}/include)
target_link_libraries(lomirka_core PUBLIC ${LOMIRKA_WEB_DEPS}/lib/libz.a)

set(WEB_SDL_LIBS SDL2_mixer SDL2_ttf freetype SDL2_image SDL2)
set(WEB_SDL_FILES)
foreach(lib ${WEB_SDL_LIBS})
  list(APPEND WEB_SDL_FILES ${LOMIRKA_WEB_DEPS}/lib/lib${lib}.a)
endforeach()
add_library(lomirka_sdl STATIC ${SDL_SOURCES})
target_include_directories(lomirka_sdl PUBLIC ${LOMIRKA_WEB_DEPS}/include/SDL2)
target_link_libraries(lomirka_sdl PUBLIC lomirka_core ${WEB_SDL_FILES})
target_compile_definitions(lomirka_sdl PUBLIC LOMIRKA_HAS_WINDOW=1)

file(GLOB WEB_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/web/*.cpp)
list(FILTER APP_SOURCES EXCLUDE REGEX "/app/main\\.cpp$")
add_executable(lomirka ${APP_SOURCES} ${WEB_APP_SOURCES})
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
list(FILTER WEB_TEST_SOURCES EXCLUDE REGEX "/(sdl_|adsdk|ad_overlay|game_headless|prefs_shared_file|file_writer)[^/]*$")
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
