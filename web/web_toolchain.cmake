# The web build (emscripten): what every layer's library needs, set before they are made.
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

# Built for size, as the web libraries are (scripts/web_deps.sh): the page's code is downloaded
# before the game starts. Optimised across all of it at the link; exceptions are WebAssembly's own
# (no JavaScript frame around every call that may throw).
set(WEB_COMMON_FLAGS -fwasm-exceptions -Oz -flto)
# The coroutine names are the library's experimental ones (web/compat/coroutine); rapidjson
# compares its iterators in a way this compiler questions.
add_compile_options(${WEB_COMMON_FLAGS} -Wno-deprecated-experimental-coroutine -Wno-ambiguous-reversed-operator)
add_link_options(${WEB_COMMON_FLAGS})
include_directories(BEFORE ${CMAKE_SOURCE_DIR}/web/compat)
include_directories(SYSTEM ${WEB_HOST_INCLUDE} ${LOMIRKA_WEB_DEPS}/include)
